#pragma once

#include "core/ankiexport.h"
#include "core/ankiimport.h"

// The part of "--import" that only a package of Anki has: the fields chosen with --fields, the
// reviews that go into the memory beside OUT and the recordings into OUT's folder of sounds.
// Prepare runs before OUT is written and reads everything it needs; Finish after it. Both say
// on stderr what went wrong.
bool PrepareAnkiImport(ImportPreview& preview, const QString& fields, AnkiImportExtras& extras);
bool FinishAnkiImport(const ImportPreview& preview, const AnkiImportExtras& extras,
                      const QString& out);

// "--export IN.eng OUT.apkg": the vocabulary, its memory and its recordings as a package for
// Anki. Exit status as every export.
int RunAnkiExportCommand(const QString& in, const QString& out);
