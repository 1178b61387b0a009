/*
 * Builds Anki packages wholly in memory from plain structs, so a test can hand a reader bytes
 * whose contents it knows. A Collection goes through database(), which fills an in-memory SQLite
 * database and returns its image; latestPackage() or legacyPackage() then adds the media and its
 * list, and zipOf() packs the lot. entryOf() goes the other way and takes one entry back out of a
 * package. The functions share no state, and the small encoders for protobuf, zstd and SQL
 * literals serve the larger ones.
 */
#pragma once

// Packages of Anki made by the tests themselves: a collection of schema 11 or 18 written with
// SQLite, compressed with zstd as the newest version keeps it, and zipped.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

namespace anki_fixture {

// A note type. Its position in fields gives each field its ord, from 0, and a Note of this type
// lists its values in that same order.
struct Type {
    qint64 id = 0;
    QString name;
    QStringList fields;
    bool cloze = false;
};
struct Note {
    // The constructor lets a note be written in braces with just id, type and fields; it then
    // lands in deck 1, the Default deck of a Collection, without tags.
    Note(qint64 id, qint64 type, QStringList fields, qint64 deck = 1, QString tags = {})
        : id(id), type(type), fields(std::move(fields)), deck(deck), tags(std::move(tags)) {}
    qint64 id = 0;
    qint64 type = 0;
    QStringList fields;
    qint64 deck = 1;
    QString tags;
};
// A review of the first card of a note; its card id is the note's id times 10.
struct Answer {
    // Becomes the primary key of revlog, so no two answers of a collection may share a time, even
    // for different notes.
    qint64 whenMs = 0;
    qint64 note = 0;
    int ease = 3;
    int timeMs = 5000;
    // Added to the note's id times 10 to find the card: note 7 with ord 1 means card 71. Notes get
    // cards for ord 0 and 1 only.
    int ord = 0;
};
// Filled by position in latestPackage(), so the order of the members matters. Nothing checks that
// notes name existing types or decks, or that answers name existing notes.
struct Collection {
    QVector<Type> types;
    QVector<std::pair<qint64, QString>> decks{{1, QStringLiteral("Default")}};
    QVector<Note> notes;
    QVector<Answer> answers;
};

// Collation callback for SQLite, which passes lengths in bytes and text without a closing zero,
// hence the comparison with both lengths. Names that differ only in ASCII case are equal, so the
// unique indexes of schema 18 refuse "basic" beside "Basic".
inline int unicase(void*, int n1, const void* a, int n2, const void* b) {
    const int c = qstrnicmp(static_cast<const char*>(a), n1, static_cast<const char*>(b), n2);
    return c;
}

// Protobuf's variable-length integer: seven bits a byte, lowest first, the top bit set while more
// follow. 300 leaves 0x2C with 2 still to come, giving AC 02. The loop tests at its end so that 0
// still yields one byte.
inline QByteArray varint(quint64 v) {
    QByteArray out;
    do {
        quint8 b = v & 0x7f;
        v >>= 7;
        if (v)
            b |= 0x80;
        out += char(b);
    } while (v);
    return out;
}
// The key is the field number shifted by three, its low bits 0 for a varint: field 1 with value 3
// gives 08 03. A value of 0 is written out too, not omitted.
inline QByteArray pbVarint(int field, quint64 v) {
    return varint(quint64(field) << 3) + varint(v);
}
// Wire type 2: key, length in bytes, then the bytes, which may themselves be an encoded message.
// Field 3 holding "b{}" gives 1A 03 and the three characters.
inline QByteArray pbBytes(int field, const QByteArray& bytes) {
    return varint(quint64(field) << 3 | 2) + varint(quint64(bytes.size())) + bytes;
}

// The buffer starts at the largest size zstd can need for this input, then shrinks to what was
// really written.
inline QByteArray zstd(const QByteArray& in, int level = 3) {
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(in.size()))), Qt::Uninitialized);
    const size_t n =
        ZSTD_compress(out.data(), size_t(out.size()), in.constData(), size_t(in.size()), level);
    out.resize(qsizetype(n));
    return out;
}

// Runs every statement in the text, stopping at the first that fails. A failure is only logged and
// the caller carries on, so a fixture lacking rows shows its cause as a warning in the test
// output.
inline void exec(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        qWarning("fixture SQL failed: %s", message);
        sqlite3_free(message);
    }
}

// Quotes inside are doubled before the outer ones go on; the other order would double the
// delimiters too. l'acqua becomes 'l''acqua'.
inline QString quoted(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

inline QString blob(const QByteArray& b) {
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(b.toHex()));
}

// The collection as a database of schema 11 (note types and decks as JSON) or 18 (tables).
inline QByteArray database(const Collection& c, int schema) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // A collation belongs to the connection and is not stored in the database, so it must be
    // registered before the schema 18 tables use it, and whoever opens the result needs a unicase
    // of their own.
    sqlite3_create_collation(db, "unicase", SQLITE_UTF8, nullptr, unicase);
    exec(db, QStringLiteral(
                 "CREATE TABLE col (id integer PRIMARY KEY, crt integer NOT NULL, mod integer "
                 "NOT NULL, scm integer NOT NULL, ver integer NOT NULL, dty integer NOT NULL, "
                 "usn integer NOT NULL, ls integer NOT NULL, conf text NOT NULL, models text NOT "
                 "NULL, decks text NOT NULL, dconf text NOT NULL, tags text NOT NULL);"
                 "CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer "
                 "NOT NULL, mod integer NOT NULL, usn integer NOT NULL, tags text NOT NULL, flds "
                 "text NOT NULL, sfld integer NOT NULL, csum integer NOT NULL, flags integer NOT "
                 "NULL, data text NOT NULL);"
                 "CREATE TABLE cards (id integer PRIMARY KEY, nid integer NOT NULL, did integer "
                 "NOT NULL, ord integer NOT NULL, mod integer NOT NULL, usn integer NOT NULL, "
                 "type integer NOT NULL, queue integer NOT NULL, due integer NOT NULL, ivl "
                 "integer NOT NULL, factor integer NOT NULL, reps integer NOT NULL, lapses "
                 "integer NOT NULL, left integer NOT NULL, odue integer NOT NULL, odid integer "
                 "NOT NULL, flags integer NOT NULL, data text NOT NULL);"
                 "CREATE TABLE revlog (id integer PRIMARY KEY, cid integer NOT NULL, usn integer "
                 "NOT NULL, ease integer NOT NULL, ivl integer NOT NULL, lastIvl integer NOT "
                 "NULL, factor integer NOT NULL, time integer NOT NULL, type integer NOT NULL);"
                 "CREATE TABLE graves (oid integer NOT NULL, type integer NOT NULL, usn integer "
                 "NOT NULL, PRIMARY KEY (oid, type)) WITHOUT ROWID;"));
    QString models = QStringLiteral("{}"), decks = QStringLiteral("{}");
    // Any schema other than 11 takes the table branch, while its number goes into col.ver
    // unchanged.
    if (schema == 11) {
        QJsonObject m, d;
        for (const Type& t : c.types) {
            QJsonArray flds;
            for (int i = 0; i < t.fields.size(); ++i)
                flds.append(QJsonObject{{"name", t.fields[i]}, {"ord", i}});
            // Keyed by id as text, so a repeated id replaces the earlier type here, whereas the
            // schema 18 tables refuse the second row.
            m.insert(QString::number(t.id), QJsonObject{{"id", t.id},
                                                        {"name", t.name},
                                                        {"type", t.cloze ? 1 : 0},
                                                        {"flds", flds}});
        }
        for (const auto& [id, name] : c.decks)
            d.insert(QString::number(id), QJsonObject{{"id", id}, {"name", name}});
        models = QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact));
        decks = QString::fromUtf8(QJsonDocument(d).toJson(QJsonDocument::Compact));
    } else {
        // The tables hold this data now. The columns in col are NOT NULL, which quoted() satisfies
        // by turning a null string into an empty SQL literal.
        models = decks = QString();
        exec(db, QStringLiteral(
                     "CREATE TABLE notetypes (id integer NOT NULL PRIMARY KEY, name text NOT "
                     "NULL COLLATE unicase, mtime_secs integer NOT NULL, usn integer NOT NULL, "
                     "config blob NOT NULL);"
                     "CREATE UNIQUE INDEX idx_notetypes_name ON notetypes (name);"
                     "CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL, name "
                     "text NOT NULL COLLATE unicase, config blob NOT NULL, PRIMARY KEY (ntid, "
                     "ord)) without rowid;"
                     "CREATE TABLE templates (ntid integer NOT NULL, ord integer NOT NULL, name "
                     "text NOT NULL COLLATE unicase, mtime_secs integer NOT NULL, usn integer "
                     "NOT NULL, config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;"
                     "CREATE TABLE decks (id integer PRIMARY KEY NOT NULL, name text NOT NULL "
                     "COLLATE unicase, mtime_secs integer NOT NULL, usn integer NOT NULL, "
                     "common blob NOT NULL, kind blob NOT NULL);"
                     "CREATE UNIQUE INDEX idx_decks_name ON decks (name);"
                     "CREATE TABLE deck_config (id integer PRIMARY KEY NOT NULL, name text NOT "
                     "NULL COLLATE unicase, mtime_secs integer NOT NULL, usn integer NOT NULL, "
                     "config blob NOT NULL);"
                     "CREATE TABLE config (KEY text NOT NULL PRIMARY KEY, usn integer NOT NULL, "
                     "mtime_secs integer NOT NULL, val blob NOT NULL) without rowid;"
                     "CREATE TABLE tags (tag text NOT NULL PRIMARY KEY COLLATE unicase, usn "
                     "integer NOT NULL, collapsed boolean NOT NULL, config blob NULL) without "
                     "rowid;"));
        for (const Type& t : c.types) {
            // The config's kind, then a css the reader must skip.
            const QByteArray config = pbVarint(1, t.cloze ? 1 : 0) + pbBytes(3, "b{}");
            exec(db, QStringLiteral("INSERT INTO notetypes VALUES (%1, %2, 0, 0, %3)")
                         .arg(t.id)
                         .arg(quoted(t.name), blob(config)));
            for (int i = 0; i < t.fields.size(); ++i)
                exec(db, QStringLiteral("INSERT INTO fields VALUES (%1, %2, %3, X'')")
                             .arg(t.id)
                             .arg(i)
                             .arg(quoted(t.fields[i])));
        }
        for (const auto& [id, name] : c.decks) {
            QString stored = name;
            // Schema 18 separates the levels of a deck name with the character 0x1f, so
            // "Lingue::Inglese" is stored with that in place of the colons. The JSON of schema 11
            // keeps "::".
            stored.replace(QLatin1String("::"), QString(QChar(0x1f)));
            exec(db, QStringLiteral("INSERT INTO decks VALUES (%1, %2, 0, 0, X'', X'')")
                         .arg(id)
                         .arg(quoted(stored)));
        }
    }
    exec(db, QStringLiteral("INSERT INTO col VALUES (1, 0, 0, 0, %1, 0, 0, 0, '{}', %2, %3, "
                            "'{}', '{}')")
                 .arg(schema)
                 .arg(quoted(models), quoted(decks)));
    for (const Note& n : c.notes) {
        // Tags and fields go into one arg() call, which replaces both places at once; in separate
        // calls, a "%4" within the tags would be taken for a placeholder. The fields form a single
        // text joined by 0x1f, so a value must not contain that character.
        exec(db, QStringLiteral("INSERT INTO notes VALUES (%1, 'g%1', %2, 0, 0, %3, %4, '', 0, "
                                "0, '')")
                     .arg(n.id)
                     .arg(n.type)
                     .arg(quoted(n.tags), quoted(n.fields.join(QChar(0x1f)))));
        // Two cards for every note, whatever its type: note 7 gets cards 70 and 71, both in the
        // note's deck.
        for (int ord : {0, 1})
            exec(db, QStringLiteral("INSERT INTO cards VALUES (%1, %2, %3, %4, 0, 0, 0, 0, 0, 0, "
                                    "0, 0, 0, 0, 0, 0, 0, '')")
                         .arg(n.id * 10 + ord)
                         .arg(n.id)
                         .arg(n.deck)
                         .arg(ord));
    }
    for (const Answer& a : c.answers)
        exec(db, QStringLiteral("INSERT INTO revlog VALUES (%1, %2, 0, %3, 1, 0, 2500, %4, 1)")
                     .arg(a.whenMs)
                     .arg(a.note * 10 + a.ord)
                     .arg(a.ease)
                     .arg(a.timeMs));
    sqlite3_int64 size = 0;
    // With no flags SQLite returns a copy of the database that the caller owns, so it is copied
    // into the QByteArray and then released with sqlite3_free.
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

// A zip of the entries, in their order, deflated.
inline QByteArray zipOf(const QVector<std::pair<QString, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    // zip_close() gives up the archive's reference to the buffer; this extra one keeps it alive to
    // be read back, and zip_source_free() below drops it.
    zip_source_keep(out);
    // The vector may move its elements as it grows, but the bytes they point to stay where they
    // are, so the pointers given to libzip remain valid.
    QVector<QByteArray> keep; // libzip reads the buffers only when it closes
    for (const auto& [name, bytes] : entries) {
        keep << bytes;
        zip_source_t* src =
            zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    }
    // The entries are compressed and written into the buffer here, so this must come before the
    // reading and while keep still exists.
    zip_close(zip);
    QByteArray result;
    zip_source_open(out);
    char chunk[65536];
    zip_int64_t got;
    while ((got = zip_source_read(out, chunk, sizeof chunk)) > 0)
        result.append(chunk, qsizetype(got));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return result;
}

// One entry of a zip, whole; empty when there is none of that name.
inline QByteArray entryOf(const QByteArray& package, const char* name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(package.constData(), package.size(), 0, &error);
    zip_t* zip = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    QByteArray bytes;
    // A null archive or a missing name skips the reading and leaves the result empty, just as an
    // entry without content does. Only the zip's own compression is undone: an entry stored as
    // zstd comes out still compressed.
    if (zip_file_t* f = zip ? zip_fopen(zip, name, 0) : nullptr) {
        char chunk[65536];
        zip_int64_t got;
        while ((got = zip_fread(f, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(got));
        zip_fclose(f);
    }
    // Once opened, the archive owns the source and discarding it frees both. If opening failed,
    // the source is still ours to free.
    if (zip)
        zip_discard(zip);
    else if (src)
        zip_source_free(src);
    zip_error_fini(&error);
    return bytes;
}

// The newest kind of package: meta says so, the database and the media are zstd, the media
// list is protobuf.
inline QByteArray latestPackage(const Collection& c,
                                const QVector<std::pair<QString, QByteArray>>& media = {},
                                bool stub = true) {
    QVector<std::pair<QString, QByteArray>> entries;
    if (stub) // what old versions are shown: a collection of one note saying to update
        entries.append(
            {QStringLiteral("collection.anki2"),
             database(
                 Collection{{{1,
                              QStringLiteral("Basic"),
                              {QStringLiteral("Front"), QStringLiteral("Back")}}},
                            {{1, QStringLiteral("Default")}},
                            {{1, 1, {QStringLiteral("Please update"), QStringLiteral("Aggiorna")}}},
                            {}},
                 11)});
    entries.append({QStringLiteral("collection.anki21b"), zstd(database(c, 18))});
    QByteArray list;
    for (int i = 0; i < media.size(); ++i) {
        // One message per file: name, size before compression, and twenty letters h as a filler
        // not computed from the bytes. The message holds no entry number, so its position in the
        // list must match the entry's name: the first file is entry "0".
        list += pbBytes(1, pbBytes(1, media[i].first.toUtf8()) +
                               pbVarint(2, quint64(media[i].second.size())) +
                               pbBytes(3, QByteArray(20, 'h')));
        entries.append({QString::number(i), zstd(media[i].second)});
    }
    entries.append({QStringLiteral("media"), zstd(list)});
    // The bytes 08 03, stored without zstd, unlike the list and the media.
    entries.append({QStringLiteral("meta"), pbVarint(1, 3)});
    return zipOf(entries);
}

// A legacy package: the database as collection.anki2 or .anki21, the media list JSON.
inline QByteArray legacyPackage(const Collection& c, const QString& collectionName,
                                const QVector<std::pair<QString, QByteArray>>& media = {}) {
    // The database is of schema 11 under either name, and neither it nor the media goes through
    // zstd.
    QVector<std::pair<QString, QByteArray>> entries{{collectionName, database(c, 11)}};
    QJsonObject list;
    for (int i = 0; i < media.size(); ++i) {
        // Here each key names its entry, as in "0": "casa.mp3", so the order of the keys in the
        // JSON does not matter.
        list.insert(QString::number(i), media[i].first);
        entries.append({QString::number(i), media[i].second});
    }
    entries.append({QStringLiteral("media"), QJsonDocument(list).toJson(QJsonDocument::Compact)});
    return zipOf(entries);
}

} // namespace anki_fixture
