#include "app/importexportcommands.h"

#include "app/ankicommands.h"
#include "app/terminal.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/importpreview.h"
#include "core/vocabularyexport.h"

#include <QFileInfo>

int RunImportCommand(const QString& in, const QString& out, std::optional<bool> header,
                     const QString& fields) {
    if (!CheckOutputIsNotInput(in, out))
        return NothingDone;
    ImportPreview preview;
    QString error;
    if (!preview.loadFile(in, error)) {
        PrintError(error);
        return NothingDone;
    }
    if (header) {
        ImportOptions o = preview.options();
        o.headerRow = *header;
        o.headerAlways = *header;
        preview.setOptions(o);
    }
    // A row taken as names is a row not imported: the student must be able to tell.
    const QStringList names = preview.headerRowTaken();
    if (!names.isEmpty())
        PrintError(QStringLiteral("La prima riga dà i nomi delle colonne e non è importata: «%1»%2")
                       .arg(names.join(QStringLiteral("», «")),
                            header ? QStringLiteral(".")
                                   : QStringLiteral(" (--no-header la importa come voce).")));

    // An existing vocabulary is added to, as "Importa" adds to the open one.
    EngReadResult target;
    const bool adding = QFileInfo::exists(out);
    if (adding && !ReadVocabularyForCommand(out, target, true))
        return NothingDone;
    preview.setExisting(target.entries);

    QStringList report = RefusalLines(preview.refusals(), preview.refusalCount());
    for (const ImportRow& d : preview.duplicates())
        report << (d.name.isEmpty() ? QStringLiteral("riga %1: «%2» è già nel vocabolario")
                                          .arg(d.line)
                                          .arg(d.entry.english)
                                    : QStringLiteral("%1 è già nel vocabolario").arg(d.name));
    if (preview.duplicateCount() > preview.duplicates().size())
        report << MoreLinesText(preview.duplicateCount() - preview.duplicates().size());
    if (!report.isEmpty())
        PrintError(report.join(QLatin1Char('\n')));
    if (preview.rows().isEmpty()) {
        PrintError(QStringLiteral("Nessuna voce da importare: %1 non è stato scritto.").arg(out));
        return NothingDone;
    }

    AnkiImportExtras anki;
    if (!PrepareAnkiImport(preview, fields, anki))
        return NothingDone;
    QVector<VocabularyEntry> entries = target.entries;
    entries += preview.entries();
    const int country = adding ? target.countryCode.value_or(0) : preview.countryCode().value_or(0);
    const EngEncoding encoding =
        ChooseWriteEncoding(entries, adding ? target.encoding : EngEncoding::Windows1252);
    if (!WriteVocabularyForCommand(out, entries, country, encoding))
        return NothingDone;
    const bool extrasSaved = FinishAnkiImport(preview, anki, out);
    // One arg() call for all: a name such as "lista%2.eng" must not take a number's place.
    // Blank rows are no fault of the file: they are counted, and the status stays.
    const QString blank =
        preview.blankCount() > 0
            ? QStringLiteral("; righe vuote saltate: %1").arg(preview.blankCount())
            : QString();
    PrintError(QStringLiteral("Voci importate in %1: %2; righe rifiutate: %3; già presenti: %4%5; "
                              "separatore: %6; codifica: %7")
                   .arg(out, QString::number(preview.rows().size()),
                        QString::number(preview.refusalCount()),
                        QString::number(preview.duplicateCount()), blank, preview.separatorName(),
                        preview.encodingName()));
    return report.isEmpty() && extrasSaved ? AllDone : SomeRefused;
}

namespace {
// Whether an exported file holds any row (taken or refused) that an export with no entries
// would lose; one that cannot be read as a word list is taken to hold some.
bool exportHasEntries(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return false;
    ImportPreview preview;
    QString error;
    if (!preview.loadFile(path, error))
        return true;
    return !preview.rows().isEmpty() || preview.refusalCount() > 0;
}
} // namespace

int RunExportCommand(const QString& in, const QString& out, bool semicolon) {
    if (out.endsWith(QLatin1String(".apkg"), Qt::CaseInsensitive) && !semicolon)
        return RunAnkiExportCommand(in, out); // a package, with the memory and recordings
    auto format = ExportFormatOf(out);
    if (!format && !semicolon) {
        PrintError(
            QStringLiteral("Il file %1 deve finire con .csv, .tsv, .kvtml o .apkg.").arg(out));
        return NothingDone;
    }
    if (semicolon) {
        if (format != ExportFormat::Csv) {
            PrintError(
                QStringLiteral("--csv-semicolon vale solo per un file .csv, non per %1.").arg(out));
            return NothingDone;
        }
        format = ExportFormat::CsvSemicolon;
    }
    if (!CheckOutputIsNotInput(in, out))
        return NothingDone;
    EngReadResult read;
    if (!ReadVocabularyForCommand(in, read))
        return NothingDone;
    if (read.entries.isEmpty() && !CheckEmptyResultKeepsOutput(out, exportHasEntries(out))) {
        PrintProblems(read);
        return NothingDone;
    }
    // A list that was there may be somebody's own: it is kept as a copy too, under its own
    // extension, so that it is never offered as a vocabulary to restore.
    PrintProblems(read);
    const bool written = ReplaceKeepingACopy(
        out, QFileInfo(out).suffix().toLower(), [&](QString& error, WriteReport& report) {
            return WriteExportFile(out, read.entries, read.countryCode.value_or(0), *format, error,
                                   &report);
        });
    if (!written)
        return NothingDone;
    PrintError(
        QStringLiteral("Voci esportate in %1: %2; righe rifiutate: %3")
            .arg(out, QString::number(read.entries.size()), QString::number(read.problemCount)));
    return read.problemCount == 0 ? AllDone : SomeRefused;
}
