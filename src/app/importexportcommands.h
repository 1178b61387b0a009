#pragma once

#include <QString>
#include <optional>

// Bringing a word list into a vocabulary file, and writing a vocabulary for other programs,
// without opening a window:
//   quarvelo --import [--header|--no-header] IN OUT.eng [--fields ENGLISH,TRANSLATION]
//                                     IN is CSV, TSV, KVTML or an Anki package; OUT is
//                                     created, or added to when it exists (its English texts
//                                     are not doubled); --fields picks a package's fields
//   quarvelo --export [--csv-semicolon] IN.eng OUT
//                                     OUT ends in .csv, .tsv or .kvtml
// Exit status: 0 every row taken, 1 some refused (each on stderr as "riga N: reason"),
// 2 nothing written.

// header: whether the first row of a CSV or TSV file names the columns; unset, the program
// decides by its names and says so on stderr when it takes the row as names.
// fields: for an Anki package, "ENGLISH,TRANSLATION" by name or number from 1; empty for the
// program's guess.
int RunImportCommand(const QString& in, const QString& out, std::optional<bool> header = {},
                     const QString& fields = {});
// semicolon: a CSV file for a spreadsheet in an Italian locale (";" and a byte-order mark).
int RunExportCommand(const QString& in, const QString& out, bool semicolon = false);
