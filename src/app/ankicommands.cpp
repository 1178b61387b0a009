/*
 * Carries what an Anki package holds besides its rows into the files that go with a vocabulary,
 * and writes a vocabulary out as such a package. On import, the extras filled by the first
 * function are handed to the second, which adds reviews to the memory and stores recordings. The
 * export reads entries and memory, builds the package as bytes and only then replaces the output.
 */
#include "app/ankicommands.h"

#include "app/terminal.h"
#include "core/filesystem.h"

#include <QDateTime>
#include <QFileInfo>

bool PrepareAnkiImport(ImportPreview& preview, const QString& fields, AnkiImportExtras& extras) {
    QString error;
    // An empty text skips the choice; a failed choice returns before extras is touched.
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
        // The memory is loaded before the reviews go in, so that the save writes both together. A
        // failed load skips the save and leaves the file alone.
        if (memory.load(out, problems, error)) {
            RecordAnkiReviews(extras, memory);
            ok = memory.save(out, error);
        } else {
            ok = false;
        }
        if (!ok)
            PrintError(error);
    }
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

int RunAnkiExportCommand(const QString& in, const QString& out) {
    EngReadResult read;
    if (!ReadCommandInput(in, out, read))
        return NothingDone;
    WordMemory memory;
    if (!LoadMemoryForCommand(in, memory))
        return NothingDone;
    AnkiExportInput input;
    input.entries = read.entries;
    // Only a pointer is handed over, so memory has to outlive the FormatAnkiPackage call.
    input.memory = &memory;
    input.vocabularyPath = in;
    input.deckName = QFileInfo(in).completeBaseName();
    input.now = QDateTime::currentSecsSinceEpoch();
    QByteArray package;
    AnkiExportReport report;
    QString error;
    // A package that cannot be built returns here, before any step that writes out.
    if (!FormatAnkiPackage(input, package, error, &report)) {
        PrintError(QStringLiteral("Il pacchetto %1 non è stato scritto: %2").arg(out, error));
        return NothingDone;
    }
    const bool written =
        ReplaceKeepingACopy(out, QStringLiteral("apkg"), [&](QString& reason, WriteReport& w) {
            return WriteWholeFile(out, package, reason, FileSystem::system(), &w,
                                  ModeForFilesOf(in));
        });
    if (!written)
        return NothingDone;
    PrintError(QStringLiteral("Voci esportate in %1: %2; righe rifiutate: %3; ripassi: %4; "
                              "registrazioni: %5")
                   .arg(out, QString::number(report.notes), QString::number(read.problemCount),
                        QString::number(report.reviews), QString::number(report.recordings)));
    return read.problemCount == 0 ? AllDone : SomeRefused;
}
