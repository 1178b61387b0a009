#pragma once

#include "core/ankipackage.h"
#include "core/engformat.h"
#include "core/importsource.h"
#include "core/reportlines.h"
#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>
#include <array>
#include <memory>
#include <optional>

enum class ImportFormat { Delimited, Kvtml, Anki };

// Which fields of one Anki note type are the English and the translation, counted from 0.
struct AnkiFieldChoice {
    int english = 0;
    int translation = 1;
    friend bool operator==(const AnkiFieldChoice&, const AnkiFieldChoice&) = default;
};

// How the rows of the file are read and what each column means. Columns count from 0;
// -1 means the file has no such column.
struct ImportOptions {
    QChar separator = u',';
    EngEncoding encoding = EngEncoding::Utf8;
    bool headerRow = true;     // a first row that names its columns is not data
    bool headerAlways = false; // the first row is not data even when it names nothing known
    int englishColumn = 0;
    int translationColumn = 1;
    int lessonColumn = -1;
    int criticalColumn = -1;
    int defaultLesson = 1; // for the rows that give no lesson
    bool includeDuplicates = false;

    friend bool operator==(const ImportOptions&, const ImportOptions&) = default;
};

// How a message points at a row of the file: "riga N", or the name the file gives it.
QString RowPlace(int line, const QString& name);

struct ImportRow {
    int line = 0;
    VocabularyEntry entry;
    QString name; // as ImportSourceRow::name

    QString place() const { return RowPlace(line, name); }
};

struct ImportRefusal {
    enum class Kind {
        TooLong,
        Empty,
        Brackets,
        Lesson,
        LineBreak,
        TooManyLessons,
        TooWide,
        Full,
        NotAWord
    };
    static constexpr int kKinds = int(Kind::NotAWord) + 1;
    Kind kind = Kind::Empty;
    int line = 0;
    QString reason;
    QString name; // as ImportSourceRow::name

    // "riga N: reason" (or "voce «dog»: reason"), as the command line reports it.
    QString text() const { return RowPlace(line, name) + QStringLiteral(": ") + reason; }
    // What rows of this kind have in common, for a summary.
    static QString kindName(Kind kind);
};

// A word list from another program as the vocabulary would take it, before anything changes:
// every row after the text rules, the rows that would be refused and why, and the rows whose
// English text the vocabulary already holds. Changing an option computes it all again.
class ImportPreview {
public:
    // Reads a CSV, TSV or KVTML file and guesses how to read it. False, with an Italian
    // message naming the file, when it cannot be read at all.
    bool loadFile(const QString& path, QString& error);
    bool loadBytes(const QByteArray& bytes, ImportFormat format, QString& error,
                   const QString& fileName = {});

    // The vocabulary the rows would join: its English texts make duplicates and its size
    // limits how many rows fit. Empty for a new vocabulary.
    void setExisting(const QVector<VocabularyEntry>& entries);

    ImportFormat format() const { return m_format; }
    const ImportOptions& options() const { return m_options; }
    // A new separator, encoding or header choice reads the file again and guesses the column
    // roles afresh; other changes only recompute the rows.
    void setOptions(const ImportOptions& options);

    int columnCount() const { return m_source.columnCount(); }
    // "Colonna 1: <name>" for each column, the name from the header row or the first row.
    QStringList columnNames() const;
    int sourceRowCount() const { return m_source.rowCount(); }
    // The first row of a CSV or TSV file, when it was taken as the names of the columns.
    QStringList headerRowTaken() const;

    // The entries as they will be stored, in file order (duplicates left out unless included).
    const QVector<ImportRow>& rows() const { return m_rows; }
    // The first kListedLines refused rows; the others are only counted.
    const QVector<ImportRefusal>& refusals() const { return m_refusals; }
    int refusalCount() const { return m_refusalCount; }
    int refusalCount(ImportRefusal::Kind kind) const { return m_kindCounts[int(kind)]; }
    // The first kListedLines rows whose English text is already in the vocabulary, and how
    // many there are.
    const QVector<ImportRow>& duplicates() const { return m_duplicates; }
    int duplicateCount() const { return m_duplicateCount; }
    // Rows with neither text, as a trainer saves the empty rows of its table: left out without
    // counting as refused.
    int blankCount() const { return m_blankCount; }
    QVector<VocabularyEntry> entries() const;
    // The language the file names for its translations, if any (1 Italian ... 4 Spanish).
    std::optional<int> countryCode() const { return m_source.countryCode; }

    // ---- Anki packages ----
    // The package read, or none for another format.
    const AnkiPackage* ankiPackage() const { return m_anki.get(); }
    // Per note type of the package (in its order), the fields taken; set from the names and
    // texts of the fields when the package is read. A new choice recomputes the rows.
    const QVector<AnkiFieldChoice>& ankiFields() const { return m_ankiFields; }
    void setAnkiFields(const QVector<AnkiFieldChoice>& fields);
    // The decks of the notes taken, in the order of their lessons; more than 20 go into the
    // default lesson together.
    const QStringList& ankiDecks() const { return m_ankiDecks; }
    bool ankiDecksAsLessons() const { return m_ankiDecks.size() <= 20; }
    // The note an imported row came from.
    const AnkiNote* ankiNoteOf(const ImportRow& row) const;
    // What the summary adds for a package: the decks put together, when there were too many.
    QString ankiDeckNote() const;

    QString separatorName() const;
    QString encodingName() const;
    static QString separatorName(QChar separator);
    static QString encodingName(EngEncoding encoding);

private:
    void readSource();
    void guessRoles();
    void compute();
    void readAnki();
    void guessAnkiFields();

    ImportFormat m_format = ImportFormat::Delimited;
    QByteArray m_bytes;
    ImportSource m_source;
    ImportOptions m_options;
    QSet<QString> m_existingEnglish;
    int m_existingCount = 0;
    QVector<ImportRow> m_rows;
    QVector<ImportRefusal> m_refusals;
    int m_refusalCount = 0;
    std::array<int, ImportRefusal::kKinds> m_kindCounts{};
    QVector<ImportRow> m_duplicates;
    int m_duplicateCount = 0;
    int m_blankCount = 0;
    std::shared_ptr<const AnkiPackage> m_anki;
    QVector<AnkiFieldChoice> m_ankiFields;
    QStringList m_ankiDecks;
};

// The entries a refused row could not give, as "riga N: reason" lines: those listed, then
// how many more there are when `count` passes them.
QStringList RefusalLines(const QVector<ImportRefusal>& refusals, qsizetype count = 0);
