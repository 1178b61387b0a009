/*
 * Handles the part of an import that only an Anki package has. The first function has to succeed
 * before the second is called, because the extras it collects are the only source of the reviews
 * and recordings stored later. Both report failures through PrintError and return false.
 */
#include "app/ankiimportcommand.h"

#include "app/terminal.h"

bool PrepareAnkiImport(ImportPreview& preview, const QString& fields, AnkiImportExtras& extras) {
    QString error;
    if (!fields.isEmpty() && !ChooseAnkiFields(preview, fields, error)) {
        PrintError(error);
        return false;
    }
    if (!CollectAnkiExtras(preview, extras, error)) {
        PrintError(QStringLiteral("Impossibile importare il pacchetto: %1").arg(error));
        return false;
    }
    return true;
}

bool FinishAnkiImport(const ImportPreview& preview, const AnkiImportExtras& extras,
                      const QString& out) {
    if (!preview.ankiPackage())
        return true;
    QString error;
    bool ok = true;
    if (extras.reviewCount > 0) {
        WordMemory memory;
        QStringList problems;
        if (memory.load(out, problems, error)) {
            RecordAnkiReviews(extras, memory);
            ok = memory.save(out, error);
        } else {
            ok = false;
        }
        if (!ok)
            PrintError(error);
    }
    // Recordings are tried only if the reviews were saved or there were none, so error holds one
    // failure at a time.
    if (ok && !SaveAnkiRecordings(extras, out, error)) {
        PrintError(error);
        ok = false;
    }
    QString line = QStringLiteral("Dal pacchetto: ripassi %1, registrazioni %2")
                       .arg(extras.reviewCount)
                       .arg(extras.recordingCount);
    if (!preview.ankiDeckNote().isEmpty())
        line += QStringLiteral("; ") + preview.ankiDeckNote();
    PrintError(line);
    return ok;
}
