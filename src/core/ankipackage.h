#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// What a package of the flashcard program Anki holds that a word list can use: its note types
// with their field names, its notes, the deck of each note, the review history and the names
// of its media. Every version of the package is read: "collection.anki2" and
// "collection.anki21" (an SQLite database of schema 11, the note types and decks as JSON in
// the col table) and "collection.anki21b" (zstd-compressed, schema 18, note types and decks in
// tables of their own, a protobuf media list).
struct AnkiNoteType {
    qint64 id = 0;
    QString name;
    QStringList fields; // in their order on the note
    bool cloze = false; // its notes are texts with gaps, not pairs of words
};

struct AnkiNote {
    qint64 id = 0;
    int type = -1;     // index into AnkiPackage::types
    int deck = -1;     // index into AnkiPackage::decks of its first card; -1 without cards
    QByteArray fields; // the fields' HTML, UTF-8, separated by 0x1f, as the database keeps them
    QStringList tags;
};

struct AnkiReview {
    qint64 whenMs = 0; // milliseconds since 1970, UTC
    int ease = 0;      // 1 again, 2 hard, 3 good, 4 easy
    int type = 0;      // 0 learning, 1 review, 2 relearning, 3 in a filtered deck
    int timeMs = 0;    // how long the answer took
    int cardOrd = 0;   // which card of the note: 0 its first template
};

struct AnkiPackage {
    int schema = 0;         // 11 or 18
    QString collectionName; // the database the package was read from
    QVector<AnkiNoteType> types;
    QStringList decks;       // full names, the levels joined with "::"
    QVector<AnkiNote> notes; // in the order of their ids
    // The reviews of each note, oldest first; a note without reviews has none here.
    QHash<qint64, QVector<AnkiReview>> reviews;
    int reviewCount = 0;
    QStringList mediaNames;   // the names the notes use, in the package's order
    qint64 databaseBytes = 0; // the unpacked database

    QStringList fieldsOf(const AnkiNote& note) const; // each field's HTML
    bool hasMedia(const QString& name) const { return m_media.contains(name); }
    // The bytes of one media file, unpacked; false with an Italian reason when it cannot be.
    bool readMedia(const QString& name, QByteArray& bytes, QString& error) const;

    // Reads a package from a file or from its bytes. False with an Italian reason, and the
    // package left empty, when it is not a package this program can read.
    static bool Read(const QString& path, AnkiPackage& package, QString& error);
    static bool ReadBytes(const QByteArray& bytes, AnkiPackage& package, QString& error);

    // Limits on what one package may unpack: a package is outside input.
    static constexpr qint64 kMaxUnpacked = qint64(1) << 30; // 1 GiB, whatever the package
    static constexpr qint64 kUnpackRatio = 100;             // times the package's own size
    static constexpr int kMaxFields = 1000;                 // fields of one note type or note
    static constexpr qint64 kMaxFieldBytes = 4 << 20;       // one field's HTML

    struct Archive; // the open zip, kept for reading media later
private:
    bool readArchive(QString& error);

    std::shared_ptr<Archive> m_archive;
    QHash<QString, QString> m_media; // name -> entry in the zip
    bool m_mediaCompressed = false;  // zstd, as the newest version keeps them
};

// A small reader of protobuf wire format, bounded by its input: enough for the few fields of
// the package's meta, its media list and the config of a note type.
class ProtobufReader {
public:
    explicit ProtobufReader(QByteArrayView bytes) : m_bytes(bytes) {}
    // The next field: its number and wire type. False at the end or on bytes that do not read.
    bool next(quint32& field, int& wireType);
    bool varint(quint64& value);
    bool bytes(QByteArrayView& value);
    bool skip(int wireType);
    bool failed() const { return m_failed; }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};
