#pragma once

#include "core/engformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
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
};

struct ImportSource {
    QStringList header;            // column names; from the file's header row when it has one
    QVector<ImportSourceRow> rows; // the data rows, the header row not among them
    // Column roles the file itself reveals (a header, KVTML's structure); -1 when unknown.
    int englishColumn = -1;
    int translationColumn = -1;
    int lessonColumn = -1;
    int criticalColumn = -1;
    std::optional<int> countryCode; // the translation's language, when the file names it
    int columnCount() const;
};

// ---- CSV and TSV ----

// Splits text into records by RFC 4180: fields separated by `separator`, a field in double
// quotes may hold separators, line ends and doubled quotes. Records end at CR LF, LF or a lone
// CR; an empty line gives no record. Each record carries the line it starts on.
QVector<ImportSourceRow> SplitDelimited(const QString& text, QChar separator);

// The separator that splits the first lines most consistently into more than one field:
// tab, then ";", then "," on a tie. `fallback` when none splits them.
QChar DetectSeparator(const QString& text, QChar fallback);

// True when the first row reads as column names rather than as a word pair: it names an
// English and a translation column, or one of them by a name no word list would start with
// ("english;mine"), or `always` is set. Takes that row out and sets the roles it names on
// source; the unnamed one of English and translation is the first column left.
bool TakeHeaderRow(ImportSource& source, bool always = false);

// Reads delimited text; the first row becomes the header when headerRow is set and it names
// its columns, or whenever headerAlways is set.
ImportSource ReadDelimited(const QString& text, QChar separator, bool headerRow,
                           bool headerAlways = false);

// ---- KVTML 2 ----

// Reads a KVTML 2 document: per entry the first two translations (in the order of the
// document's identifiers), its lesson and whether it is marked critical. Lessons are numbered
// 1, 2, 3... in document order, nested ones included; an entry whose lesson number would pass
// 20 carries a refusal. Returns false with an Italian reason when the document cannot be read.
bool ReadKvtml(const QByteArray& bytes, ImportSource& source, QString& error);

// The name of the leitner-box container that carries the critical mark in KVTML files: it is
// independent of the lessons, and KDE's trainers keep the boxes they do not use.
inline const QString kKvtmlCriticalBox = QStringLiteral("Critiche");
