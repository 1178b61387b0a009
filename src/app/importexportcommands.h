#pragma once

#include <QString>

// Bringing a word list into a vocabulary file, and writing a vocabulary for other programs,
// without opening a window:
//   quarvelo --import IN OUT.eng      IN is CSV, TSV or KVTML; OUT is created, or added to
//                                     when it exists (its English texts are not doubled)
//   quarvelo --export IN.eng OUT      OUT ends in .csv, .tsv or .kvtml
// Exit status: 0 every row taken, 1 some refused (each on stderr as "riga N: reason"),
// 2 nothing written.

int RunImportCommand(const QString& in, const QString& out);
int RunExportCommand(const QString& in, const QString& out);
