/*
 * Brings word lists into the open vocabulary or a new one, writes them out to a file, and puts an
 * earlier copy back. The word list and its memory belong to the panel shell, the path and the open
 * state to the file shell; the commands work on both. An import reads and checks the whole file
 * before it changes the list. Recordings from an Anki package take a longer way: they wait in the
 * object until SavePendingRecordings is called with the path of a saved vocabulary. The "save
 * enabled" flag also serves here as the sign of unsaved changes, so the commands that change the
 * vocabulary set it with care.
 */
#include "ui/vocabularytransfer.h"

#include "core/ankiexport.h"
#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/importpreview.h"
#include "core/studyfiles.h"
#include "core/vocabularyexport.h"
#include "core/vocabularylist.h"
#include "platform/dialogs.h"
#include "ui/fileshell.h"
#include "ui/importdialog.h"
#include "ui/panelshell.h"
#include "ui/restoredialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// Both shells are kept by reference, so they must outlive this object.
VocabularyTransfer::VocabularyTransfer(PanelShell& panels, FileShell& shell)
    : m_panels(panels), m_shell(shell) {}

// The runner is one static object handed out by reference: a function assigned to it serves every
// VocabularyTransfer until another is assigned. It must not be left empty, since the commands call
// it without a check.
std::function<int(QDialog&)>& VocabularyTransfer::dialogRunner() {
    static std::function<int(QDialog&)> runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

namespace {
// As every panel command does: whatever panel is open closes, the small frames hide.
void closePanels(PanelShell& w) {
    w.beginPanelCommand(PanelShell::NoPanel);
}

// An import that ends without a word looks as if nothing happened: say what came in and what
// stayed out.
void tellImported(Dialogs& dialogs, const ImportPreview& preview,
                  const AnkiImportExtras& anki = {}) {
    // Duplicates that were let in are already among the rows, so none count as left out: with 3
    // duplicates the message says 0 if they were included, 3 if not.
    const int leftOut = preview.options().includeDuplicates ? 0 : preview.duplicateCount();
    QString text = QStringLiteral("Voci aggiunte: %1\r\nGià nel vocabolario, lasciate fuori: "
                                  "%2\r\nRighe rifiutate: %3")
                       .arg(preview.rows().size())
                       .arg(leftOut)
                       .arg(preview.refusalCount());
    if (preview.blankCount() > 0)
        text += QStringLiteral("\r\nRighe vuote, saltate: %1").arg(preview.blankCount());
    if (preview.ankiPackage()) {
        text += QStringLiteral("\r\nRipassi: %1\r\nRegistrazioni: %2")
                    .arg(anki.reviewCount)
                    .arg(anki.recordingCount);
        if (anki.recordingCount > 0)
            text += QStringLiteral(" (salvate accanto al vocabolario al prossimo salvataggio)");
        // The note starts a line of its own here, so its first letter is raised and a full stop
        // added. Without the check an empty note would leave a line with only the full stop.
        if (!preview.ankiDeckNote().isEmpty())
            text += QStringLiteral("\r\n") + preview.ankiDeckNote().left(1).toUpper() +
                    preview.ankiDeckNote().mid(1) + QLatin1Char('.');
    }
    dialogs.Message(text, QStringLiteral("Importa vocaboli"), Dialogs::Icon::Information,
                    Dialogs::Buttons::Ok);
}
} // namespace

bool VocabularyTransfer::replacingIsAccepted(const QString& what) {
    // With nothing open, or nothing left to save, no work can be lost, so there is no question.
    if (!m_shell.isVocabularyOpen() || !m_shell.isSaveEnabled())
        return true;
    const auto answer = m_panels.services().dialogs.Message(
        QStringLiteral("%1 sostituisce il vocabolario aperto: le modifiche non salvate andranno "
                       "perse.\r\nContinuare?")
            .arg(what),
        QStringLiteral("Attenzione !"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    // An answer other than Yes keeps the open vocabulary.
    return answer == Dialogs::Button::Yes;
}

// The reviews join the memory, saved with the vocabulary; the recordings wait for its save.
void VocabularyTransfer::keepAnkiExtras(AnkiImportExtras& anki) {
    // The reviews must reach the memory before the loop clears them. Clearing them keeps the set
    // that waits for the save down to what is still to be written; the counts in the extras are
    // separate fields, which tellImported reads afterwards.
    RecordAnkiReviews(anki, m_panels.wordMemory());
    for (AnkiImportExtras::Word& word : anki.words)
        word.reviews.clear();
    if (anki.recordingCount > 0)
        m_pendingRecordings = anki;
}

void VocabularyTransfer::SavePendingRecordings(const QString& vocabularyPath) {
    // Without a path the recordings stay pending, so a later call that has one can still write
    // them.
    if (m_pendingRecordings.words.isEmpty() || vocabularyPath.isEmpty())
        return;
    QString error;
    if (!SaveAnkiRecordings(m_pendingRecordings, vocabularyPath, error))
        m_panels.services().dialogs.Message(
            QStringLiteral("Le registrazioni importate non sono state salvate: %1").arg(error),
            QStringLiteral("Salvataggio"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    // Emptied whether or not the writing worked, so a failure is told once and not again at each
    // later save.
    m_pendingRecordings = {};
}

// The vocabulary with its memory and recordings, for Anki.
void VocabularyTransfer::exportAnkiPackage(const QString& path) {
    Dialogs& dialogs = m_panels.services().dialogs;
    const QString title = QStringLiteral("Esportazione non riuscita");
    // Asked before the package is built, so that a No costs no work and leaves the file as it is.
    if (!ReplacingFileIsAccepted(dialogs, path, QStringLiteral("Esporta")))
        return;
    const QString vocabularyPath = m_shell.files().path();
    AnkiExportInput input;
    input.entries = m_panels.vocabulary().entries();
    input.memory = &m_panels.wordMemory();
    input.vocabularyPath = vocabularyPath;
    // Only the last suffix is dropped: a file named "corso.1.eng" gives the deck "corso.1".
    input.deckName = vocabularyPath.isEmpty() ? QStringLiteral("vocaboli")
                                              : QFileInfo(vocabularyPath).completeBaseName();
    input.now = QDateTime::currentSecsSinceEpoch();
    QByteArray package;
    QString error;
    AnkiExportReport report;
    WriteReport written;
    // The package is built whole in memory first, and the file is touched only if that succeeded.
    // Both steps put their reason in the same string, so one message serves either failure.
    if (!FormatAnkiPackage(input, package, error, &report) ||
        !WriteWholeFile(path, package, error, FileSystem::system(), &written)) {
        dialogs.Message(error, title, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    QString done = QStringLiteral("Voci esportate: %1\r\nRipassi: %2\r\nRegistrazioni: %3\r\n%4")
                       .arg(report.notes)
                       .arg(report.reviews)
                       .arg(report.recordings)
                       .arg(QDir::toNativeSeparators(path));
    // A warning comes with a file that was written: it is added to the report and changes its
    // icon, but the export still counts as done.
    if (!written.warning.isEmpty())
        done += QStringLiteral("\r\n\r\n") + written.warning;
    dialogs.Message(done, QStringLiteral("Esporta"),
                    written.warning.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                    Dialogs::Buttons::Ok);
}

void VocabularyTransfer::ImportCommand() {
    PanelShell& w = m_panels;
    Dialogs& dialogs = w.services().dialogs;
    closePanels(w);
    const QString path = dialogs.OpenFile(
        QStringLiteral("Scegli il file da importare"), m_shell.startFolder(),
        QStringLiteral("Elenchi di vocaboli (*.csv *.tsv *.txt *.kvtml *.apkg *.colpkg);;Tutti i "
                       "file (*)"));
    // A path of blanks alone counts as a cancelled choice.
    if (path.trimmed().isEmpty())
        return;
    ImportPreview preview;
    QString error;
    if (!preview.loadFile(path, error)) {
        dialogs.Message(error, QStringLiteral("Importazione non riuscita"), Dialogs::Icon::Error,
                        Dialogs::Buttons::Ok);
        return;
    }
    const bool open = m_shell.isVocabularyOpen();
    ImportDialog dialog(preview, QFileInfo(path).fileName(), open,
                        open ? w.vocabulary().entries() : QVector<VocabularyEntry>(),
                        m_shell.dialogParent());
    // A No to replacing the open vocabulary takes the student back to the choices made, not
    // out of the import: only Annulla leaves it.
    for (;;) {
        // The same dialog object runs on each turn, which is what keeps the choices after a No.
        // Accepting with no rows left to import also ends the command, without a message.
        if (dialogRunner()(dialog) != QDialog::Accepted || preview.rows().isEmpty())
            return;
        // Adding replaces nothing, so the question is skipped.
        if (dialog.addToOpenVocabulary() ||
            replacingIsAccepted(QStringLiteral("Il nuovo vocabolario")))
            break;
    }
    // A package's reviews and sounds are read whole before anything changes.
    AnkiImportExtras anki;
    if (!CollectAnkiExtras(preview, anki, error)) {
        dialogs.Message(QStringLiteral("Impossibile importare il file\r\n%1\r\n%2")
                            .arg(QDir::toNativeSeparators(path), error),
                        QStringLiteral("Importazione non riuscita"), Dialogs::Icon::Error,
                        Dialogs::Buttons::Ok);
        return;
    }

    VocabularyList& list = w.vocabulary();
    if (dialog.addToOpenVocabulary()) {
        // The new entries are appended to a local list and handed back in one call, old ones
        // first: 200 words and 30 imported give 230, with the first 200 in their old order. The
        // lessons are tallied only after that, when the list holds them all.
        QVector<VocabularyEntry> entries = list.entries();
        entries += preview.entries();
        list.setEntries(std::move(entries));
        w.TallyLessons();
        // From here on replacingIsAccepted asks before this vocabulary is replaced.
        w.setSaveEnabled(true);
        keepAnkiExtras(anki);
        tellImported(dialogs, preview, anki);
        return;
    }
    // A new vocabulary, as Open would leave it: no file yet, so the first save asks for a name.
    list.setEntries(preview.entries());
    m_shell.StartImportedVocabulary(preview.countryCode());
    // Done only once the new vocabulary stands, so that the reviews and recordings are kept for it
    // and not for the one it replaced.
    keepAnkiExtras(anki);
    tellImported(dialogs, preview, anki);
}

void VocabularyTransfer::ExportCommand() {
    PanelShell& w = m_panels;
    Dialogs& dialogs = w.services().dialogs;
    // Tested before the panels are closed, so without a vocabulary the command changes nothing on
    // screen.
    if (!m_shell.isVocabularyOpen())
        return;
    closePanels(w);
    const QString title = QStringLiteral("Esportazione non riuscita");
    const QString vocabularyPath = m_shell.files().path();
    const QString base = vocabularyPath.isEmpty() ? QStringLiteral("vocaboli")
                                                  : QFileInfo(vocabularyPath).completeBaseName();
    // The same string is offered to the dialog and compared with the filter it returns, which is
    // how the semicolon dialect is recognised below.
    const QString& spreadsheet = kSpreadsheetCsvFilter;
    QString filter;
    QString path = dialogs.SaveFile(QStringLiteral("Scegli il file da esportare"),
                                    m_shell.startFolder(), base + QStringLiteral(".csv"),
                                    {kCsvFilter, spreadsheet, QStringLiteral("File TSV (*.tsv)"),
                                     QStringLiteral("File KVTML (*.kvtml)"),
                                     QStringLiteral("Pacchetto Anki (*.apkg)")},
                                    &filter);
    if (path.trimmed().isEmpty())
        return;
    // "parole" under the Anki filter becomes "parole.apkg". A name such as "parole.1" already has
    // a suffix, so nothing is added and the format check below decides on it.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.contains(QLatin1String("*.apkg")) ? QStringLiteral(".apkg")
                                                         : QStringLiteral(".csv");
    // A package has its own writer, which asks about replacing and reports the outcome itself;
    // returning here keeps both from happening twice.
    if (path.endsWith(QLatin1String(".apkg"), Qt::CaseInsensitive)) {
        exportAnkiPackage(path);
        return;
    }
    // The format is optional, and an empty one never equals Csv, so the test that follows needs no
    // check of its own. Under the spreadsheet filter "parole.csv" becomes CsvSemicolon, while
    // "parole.tsv" keeps the format of its name.
    auto format = ExportFormatOf(path);
    // The name decides the format; of a .csv name the filter decides the dialect.
    if (format == ExportFormat::Csv && filter == spreadsheet)
        format = ExportFormat::CsvSemicolon;
    // The format is dereferenced further down, so an empty one must stop here.
    if (!format) {
        dialogs.Message(
            QStringLiteral("Il nome del file deve finire con .csv, .tsv o .kvtml:\r\n%1")
                .arg(QDir::toNativeSeparators(path)),
            title, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    // Asked about the final path: a suffix added above may make it name an existing file other
    // than the one typed.
    if (!ReplacingFileIsAccepted(dialogs, path, QStringLiteral("Esporta")))
        return;
    QString error;
    WriteReport report;
    if (!WriteExportFile(path, w.vocabulary().entries(), m_shell.country(), *format, error,
                         &report)) {
        dialogs.Message(error, title, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    // Written, but maybe without the replaced file's owner or permissions: that is said too.
    QString done = QStringLiteral("Voci esportate: %1\r\n%2")
                       .arg(w.vocabulary().count())
                       .arg(QDir::toNativeSeparators(path));
    if (!report.warning.isEmpty())
        done += QStringLiteral("\r\n\r\n") + report.warning;
    dialogs.Message(done, QStringLiteral("Esporta"),
                    report.warning.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                    Dialogs::Buttons::Ok);
}

void VocabularyTransfer::RestoreCommand() {
    PanelShell& w = m_panels;
    Dialogs& dialogs = w.services().dialogs;
    closePanels(w);
    StudyFiles& files = m_shell.files();
    // This list is held for the whole command: the dialog's choice is an index into it, and the
    // chosen copy is a reference into it.
    const QVector<BackupStore::Copy> copies = files.backups().allCopies();
    if (copies.isEmpty()) {
        dialogs.Message(QStringLiteral("Non c'è ancora nessuna copia: il programma ne conserva "
                                       "una ogni volta che un salvataggio sostituisce un file."),
                        QStringLiteral("Ripristina copia"), Dialogs::Icon::Information,
                        Dialogs::Buttons::Ok);
        return;
    }
    RestoreDialog dialog(copies, m_shell.dialogParent());
    // An accepted dialog may still have no row chosen; the negative index must not reach at().
    if (dialogRunner()(dialog) != QDialog::Accepted || dialog.chosen() < 0)
        return;
    const BackupStore::Copy& copy = copies.at(dialog.chosen());
    // Unlike in an import, a No ends the command here.
    if (!replacingIsAccepted(QStringLiteral("La copia")))
        return;
    // The copy stands in for its vocabulary: the next save goes back to the original file, and
    // the tests to its log; that file is the one held. A copy that does not say where it came
    // from is never saved over itself: the save asks for a name.
    const QFileInfo original(copy.originalPath);
    // The file info is made even from an empty original path, so its uses here and below first
    // check that the path is there. If the opening fails, the study files, the last folder and the
    // save flag are left alone.
    if (!m_shell.OpenVocabularyCopy(
            copy.path, copy.originalPath.isEmpty() ? QString() : original.absoluteFilePath()))
        return;
    files.restoredFrom(copy.originalPath);
    // The dialogs start beside the original, or at home when its folder is gone: never in the
    // folder of copies, where a save would sit among them.
    m_shell.setLastFolder(!copy.originalPath.isEmpty() && original.absoluteDir().exists()
                              ? original.absolutePath()
                              : QDir::homePath());
    // Nothing has been edited yet, but the restored words are not in the original file until a
    // save puts them there. With the flag set they can be saved at once, and replacing them asks
    // first.
    w.setSaveEnabled(true);
}
