#pragma once

#include "core/engformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// A word list brought in from another program, read into plain rows of text cells before any
// of the vocabulary's rules are applied. CSV and TSV files and KVTML documents all end up in
// this shape, so the preview treats them alike.
struct ImportSourceRow {
    int line = 0;      // where the row starts in the file, counting from 1
    QStringList cells; // as read, untrimmed
    QString refusal;   // set when the reader already knows the row cannot be taken
    // How the file itself lets the student find the row, when a line number would not: a KVTML
    // entry is "voce «its English text»" (or its id), never the line of the XML it starts on.
    QString name;
    bool notAWord = false; // refused as a note no word pair can come from (an Anki cloze)
};

// One row as a pass over the source hands it over; the views last for that call only.
struct ImportRowView {
    int line = 0;
    const QStringView* cells = nullptr;
    qsizetype cellCount = 0;
    QStringView refusal;
    const QString* name = nullptr; // as ImportSourceRow::name; none for delimited text
    bool tooWide = false;          // a record of more columns than are read, cut; refusal says so
    bool notAWord = false;

    QStringView cell(int column) const {
        return column >= 0 && column < cellCount ? cells[column] : QStringView();
    }
};

// How many of the first rows are kept as rows of their own to guess the columns from.
inline constexpr int kSampleRows = 50;

struct ImportSource {
    QStringList header; // column names; from the file's header row when it has one
    // KVTML: the data rows. Delimited text: the first kSampleRows data rows only, their cells
    // trimmed and cut to their start; the text is kept whole and split again for each pass,
    // since one row object per record of a long file would take many times the file's size.
    QVector<ImportSourceRow> rows;
    // Column roles the file itself reveals (a header, KVTML's structure); -1 when unknown.
    int englishColumn = -1;
    int translationColumn = -1;
    int lessonColumn = -1;
    int criticalColumn = -1;
    std::optional<int> countryCode; // the translation's language, when the file names it

    int columnCount() const;
    int rowCount() const;
    // Rows of delimited text with only blank fields (";;"): no rows of their own, only counted.
    int blankRowCount() const { return m_blankRows; }
    // Calls take for every data row, in file order.
    void forEachRow(const std::function<void(const ImportRowView&)>& take) const;

private:
    friend ImportSource ReadDelimited(QString text, QChar separator, bool headerRow,
                                      bool headerAlways);
    bool m_delimited = false;
    QString m_text;
    QChar m_separator;
    bool m_headerTaken = false; // the first record is the header row
    int m_records = 0;          // data rows of delimited text, the header row not among them
    int m_widest = 0;
    int m_blankRows = 0;
};

// ---- CSV and TSV ----

// The separator that splits the first lines most consistently into more than one field:
// tab, then ";", then "," on a tie. `fallback` when none splits them.
QChar DetectSeparator(QStringView text, QChar fallback);

// True when the first row reads as column names rather than as a word pair: it names an
// English and a translation column, or one of them by a name no word list would start with
// ("english;mine"), or `always` is set. Takes that row out and sets the roles it names on
// source; the unnamed one of English and translation is the first column left.
bool TakeHeaderRow(ImportSource& source, bool always = false);

// Reads delimited text; the first row becomes the header when headerRow is set and it names
// its columns, or whenever headerAlways is set. Records are split by RFC 4180: fields
// separated by `separator`, a field in double quotes may hold separators, line ends and
// doubled quotes. Records end at CR LF, LF or a lone CR; an empty line gives no record. Each
// record carries the line it starts on.
ImportSource ReadDelimited(QString text, QChar separator, bool headerRow,
                           bool headerAlways = false);

// ---- KVTML 2 ----

// Reads a KVTML 2 document: per entry the first two translations (in the order of the
// document's identifiers), its lesson and whether it is marked critical. Lessons are numbered
// 1, 2, 3... in document order, nested ones included; an entry whose lesson number would pass
// 20 carries a refusal. Returns false with an Italian reason when the document cannot be read.
bool ReadKvtml(const QByteArray& bytes, ImportSource& source, QString& error);

// The name of the leitner-box container that carries the critical mark in KVTML files: it is
// independent of the lessons, and the trainers that write KVTML keep the boxes they do not use.
inline const QString kKvtmlCriticalBox = QStringLiteral("Critiche");
