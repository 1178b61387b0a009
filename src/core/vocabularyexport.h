#pragma once

#include "core/engwriter.h"
#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// Writing the vocabulary for other programs: CSV (UTF-8, a header row, RFC 4180 quoting),
// the same CSV for a spreadsheet in an Italian locale (";" between fields, which such a
// spreadsheet expects, and a UTF-8 byte-order mark, without which it reads the bytes as
// Windows-1252), TSV (UTF-8, the same header, no quoting) and KVTML 2 for the trainers that
// read it. Each file gives back, when imported, the same entries, lessons and critical marks.
enum class ExportFormat { Csv, Tsv, Kvtml, CsvSemicolon };

// The format a file name asks for by its extension (.csv, .tsv, .kvtml, any letter case);
// a .csv name gives Csv, and CsvSemicolon is chosen apart.
std::optional<ExportFormat> ExportFormatOf(const QString& path);

// One field of a CSV row: quoted (quotes doubled) when it holds a separator, a quote or a line
// break.
QString CsvField(const QString& text);

// The names of the header row: English, translation (named after the country's language),
// lesson, critical. The importer recognises them.
QStringList ExportHeader(int countryCode);

// An Italian message naming the first entry the format cannot hold as it is (a tab or a line
// break in a TSV field, a character XML forbids in KVTML) or that an import would not take
// back (an empty text), or empty when all can be written.
QString FindUnexportable(const QVector<VocabularyEntry>& entries, ExportFormat format);

// The whole file. Critical entries carry "c" in the critical column of CSV and TSV; in KVTML
// they are the entries of the leitner box "Critiche", which does not depend on the lessons.
// KVTML lessons are containers "Lezione 01" up to the highest lesson used, empty ones
// included, so that reading them back in order gives each entry its own lesson number.
QByteArray FormatExport(const QVector<VocabularyEntry>& entries, int countryCode,
                        ExportFormat format, const QString& title = {});

// Writes the file whole or not at all, as WriteWholeFile does, with its refusals (a file that
// is not a plain one, a read-only file). Nothing is written when FindUnexportable reports an
// entry. On failure returns false with an Italian message.
bool WriteExportFile(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                     ExportFormat format, QString& error, WriteReport* report = nullptr);
