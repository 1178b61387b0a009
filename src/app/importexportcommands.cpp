#include "app/importexportcommands.h"

#include "core/backupstore.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/importpreview.h"
#include "core/vocabularyexport.h"

#include <QFileInfo>
#include <cstdio>

namespace {
enum ExitStatus { AllTaken = 0, SomeRefused = 1, NothingWritten = 2 };

void printLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Reads a vocabulary that will be written again; false (after saying why) when writing it back
// would lose something or it cannot be read.
bool readVocabulary(const QString& path, EngReadResult& result, bool forRewrite) {
    QString error;
    if (!ReadEngFile(path, result, error)) {
        printLines(error);
        return false;
    }
    if (result.tooManyEntries) {
        printLines(TooManyEntriesMessage(path));
        return false;
    }
    if (forRewrite && !result.problems.isEmpty()) {
        QString text;
        for (const EngLineProblem& p : result.problems)
            text += QStringLiteral("%1: riga %2: %3\n")
                        .arg(path, QString::number(p.lineNumber), p.reason());
        printLines(text + QStringLiteral("Il file %1 ha righe che il programma non legge: "
                                         "riscriverlo le perderebbe. Correggerle prima.")
                              .arg(path));
        return false;
    }
    return true;
}
} // namespace

int RunImportCommand(const QString& in, const QString& out) {
    ImportPreview preview;
    QString error;
    if (!preview.loadFile(in, error)) {
        printLines(error);
        return NothingWritten;
    }

    // An existing vocabulary is added to, as "Importa" adds to the open one.
    EngReadResult target;
    const bool adding = QFileInfo::exists(out);
    if (adding && !readVocabulary(out, target, true))
        return NothingWritten;
    preview.setExisting(target.entries);

    QStringList report = RefusalLines(preview.refusals());
    for (const ImportRow& d : preview.duplicates())
        report << QStringLiteral("riga %1: «%2» è già nel vocabolario")
                      .arg(d.line)
                      .arg(d.entry.english);
    if (!report.isEmpty())
        printLines(report.join(QLatin1Char('\n')));
    if (preview.rows().isEmpty()) {
        printLines(QStringLiteral("Nessuna voce da importare: %1 non è stato scritto.").arg(out));
        return NothingWritten;
    }

    QVector<VocabularyEntry> entries = target.entries;
    entries += preview.entries();
    const int country = adding ? target.countryCode.value_or(0) : preview.countryCode().value_or(0);
    const EngEncoding encoding =
        ChooseWriteEncoding(entries, adding ? target.encoding : EngEncoding::Windows1252);
    BackupStore backups;
    QString backupError;
    const QString copy = adding ? backups.keepPrevious(out, backupError) : QString();
    if (!backupError.isEmpty())
        printLines(backupError + QStringLiteral("\nIl file viene scritto comunque."));
    if (!WriteEngFile(out, entries, country, encoding, error)) {
        backups.discard(copy);
        printLines(error);
        return NothingWritten;
    }
    backups.confirm(copy);
    // One arg() call for all: a name such as "lista%2.eng" must not take a number's place.
    printLines(QStringLiteral("Voci importate in %1: %2; righe rifiutate: %3; già presenti: %4; "
                              "separatore: %5; codifica: %6")
                   .arg(out, QString::number(preview.rows().size()),
                        QString::number(preview.refusals().size()),
                        QString::number(preview.duplicates().size()), preview.separatorName(),
                        preview.encodingName()));
    return report.isEmpty() ? AllTaken : SomeRefused;
}

int RunExportCommand(const QString& in, const QString& out) {
    const auto format = ExportFormatOf(out);
    if (!format) {
        printLines(QStringLiteral("Il file %1 deve finire con .csv, .tsv o .kvtml.").arg(out));
        return NothingWritten;
    }
    EngReadResult read;
    if (!readVocabulary(in, read, false))
        return NothingWritten;
    QString error;
    if (!WriteExportFile(out, read.entries, read.countryCode.value_or(0), *format, error)) {
        printLines(error);
        return NothingWritten;
    }
    QStringList report;
    for (const EngLineProblem& p : read.problems)
        report << QStringLiteral("riga %1: %2").arg(p.lineNumber).arg(p.reason());
    if (!report.isEmpty())
        printLines(report.join(QLatin1Char('\n')));
    printLines(
        QStringLiteral("Voci esportate in %1: %2; righe rifiutate: %3")
            .arg(out, QString::number(read.entries.size()), QString::number(read.problems.size())));
    return report.isEmpty() ? AllTaken : SomeRefused;
}
