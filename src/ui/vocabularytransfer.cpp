#include "ui/vocabularytransfer.h"

#include "core/ankiexport.h"
#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/importpreview.h"
#include "core/testengine.h"
#include "core/vocabularyexport.h"
#include "platform/dialogs.h"
#include "ui/editorpanel.h"
#include "ui/form1.h"
#include "ui/importdialog.h"
#include "ui/restoredialog.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

VocabularyTransfer::VocabularyTransfer(Form1& window) : m_window(window) {}

std::function<int(QDialog&)>& VocabularyTransfer::dialogRunner() {
    static std::function<int(QDialog&)> runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

namespace {
// A vocabulary exists once Open, New or an import has run: "Apri" is then off for good.
bool vocabularyIsOpen(Form1& w) {
    return !w.menu(QStringLiteral("menuApri"))->isEnabled();
}

QString startFolder(Form1& w) {
    return w.lastFolder.isEmpty() ? QDir::currentPath() : w.lastFolder;
}

// As every panel command does: whatever panel is open closes, the small frames hide.
void closePanels(Form1& w) {
    w.beginPanelCommand(Form1::NoPanel);
}

// An import that ends without a word looks as if nothing happened: say what came in and what
// stayed out.
void tellImported(Dialogs& dialogs, const ImportPreview& preview,
                  const AnkiImportExtras& anki = {}) {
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
        if (!preview.ankiDeckNote().isEmpty())
            text += QStringLiteral("\r\n") + preview.ankiDeckNote().left(1).toUpper() +
                    preview.ankiDeckNote().mid(1) + QLatin1Char('.');
    }
    dialogs.Message(text, QStringLiteral("Importa vocaboli"), Dialogs::Icon::Information,
                    Dialogs::Buttons::Ok);
}
} // namespace

bool VocabularyTransfer::replacingIsAccepted(const QString& what) {
    if (!vocabularyIsOpen(m_window) || !m_window.isSaveEnabled())
        return true;
    const auto answer = m_window.services().dialogs.Message(
        QStringLiteral("%1 sostituisce il vocabolario aperto: le modifiche non salvate andranno "
                       "perse.\r\nContinuare?")
            .arg(what),
        QStringLiteral("Attenzione !"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    return answer == Dialogs::Button::Yes;
}

// The reviews join the memory, saved with the vocabulary; the recordings wait for its save.
void VocabularyTransfer::keepAnkiExtras(Form1& w, AnkiImportExtras& anki) {
    RecordAnkiReviews(anki, w.wordMemory());
    for (AnkiImportExtras::Word& word : anki.words)
        word.reviews.clear();
    if (anki.recordingCount > 0)
        m_pendingRecordings = anki;
}

void VocabularyTransfer::SavePendingRecordings(const QString& vocabularyPath) {
    if (m_pendingRecordings.words.isEmpty() || vocabularyPath.isEmpty())
        return;
    QString error;
    if (!SaveAnkiRecordings(m_pendingRecordings, vocabularyPath, error))
        m_window.services().dialogs.Message(
            QStringLiteral("Le registrazioni importate non sono state salvate: %1").arg(error),
            QStringLiteral("Salvataggio"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    m_pendingRecordings = {};
}

// The vocabulary with its memory and recordings, for Anki.
void VocabularyTransfer::exportAnkiPackage(const QString& path) {
    Form1& w = m_window;
    Dialogs& dialogs = w.services().dialogs;
    const QString title = QStringLiteral("Esportazione non riuscita");
    if (!ReplacingFileIsAccepted(dialogs, path, QStringLiteral("Esporta")))
        return;
    AnkiExportInput input;
    input.entries = w.vocabulary().entries();
    input.memory = &w.wordMemory();
    input.vocabularyPath = w.vocabularyPath;
    input.deckName = w.vocabularyPath.isEmpty() ? QStringLiteral("vocaboli")
                                                : QFileInfo(w.vocabularyPath).completeBaseName();
    input.now = QDateTime::currentSecsSinceEpoch();
    QByteArray package;
    QString error;
    AnkiExportReport report;
    WriteReport written;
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
    if (!written.warning.isEmpty())
        done += QStringLiteral("\r\n\r\n") + written.warning;
    dialogs.Message(done, QStringLiteral("Esporta"),
                    written.warning.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                    Dialogs::Buttons::Ok);
}

void VocabularyTransfer::ImportCommand() {
    Form1& w = m_window;
    Dialogs& dialogs = w.services().dialogs;
    closePanels(w);
    const QString path = dialogs.OpenFile(
        QStringLiteral("Scegli il file da importare"), startFolder(w),
        QStringLiteral("Elenchi di vocaboli (*.csv *.tsv *.txt *.kvtml *.apkg *.colpkg);;Tutti i "
                       "file (*)"));
    if (path.trimmed().isEmpty())
        return;
    ImportPreview preview;
    QString error;
    if (!preview.loadFile(path, error)) {
        dialogs.Message(error, QStringLiteral("Importazione non riuscita"), Dialogs::Icon::Error,
                        Dialogs::Buttons::Ok);
        return;
    }
    const bool open = vocabularyIsOpen(w);
    ImportDialog dialog(preview, QFileInfo(path).fileName(), open,
                        open ? w.vocabulary().entries() : QVector<VocabularyEntry>(), &w);
    // A No to replacing the open vocabulary takes the student back to the choices made, not
    // out of the import: only Annulla leaves it.
    for (;;) {
        if (dialogRunner()(dialog) != QDialog::Accepted || preview.rows().isEmpty())
            return;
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
        QVector<VocabularyEntry> entries = list.entries();
        entries += preview.entries();
        list.setEntries(std::move(entries));
        w.TallyLessons();
        w.setSaveEnabled(true);
        keepAnkiExtras(w, anki);
        tellImported(dialogs, preview, anki);
        return;
    }
    // A new vocabulary, as Open would leave it: no file yet, so the first save asks for a name.
    list.setEntries(preview.entries());
    // As after "Nuovo": tests go to no log until the first save names the file, and the
    // editor's steps, which belong to the vocabulary that was open, cannot be taken back here.
    w.DetachFromFile();
    w.editorPanel()->forgetHistory();
    if (preview.countryCode())
        w.countryCode = *preview.countryCode();
    w.fileEncoding = EngEncoding::Windows1252;
    w.returnFlag = 0;
    w.engine().StartPracticePeriod();
    w.openedAt = QTime::currentTime();
    w.ApplyCountry();
    w.BuildLessonBoxes();
    w.TallyLessons();
    w.EnableVocabularyCommands();
    w.ResetCommands();
    keepAnkiExtras(w, anki);
    tellImported(dialogs, preview, anki);
}

void VocabularyTransfer::ExportCommand() {
    Form1& w = m_window;
    Dialogs& dialogs = w.services().dialogs;
    if (!vocabularyIsOpen(w))
        return;
    closePanels(w);
    const QString title = QStringLiteral("Esportazione non riuscita");
    const QString base = w.vocabularyPath.isEmpty()
                             ? QStringLiteral("vocaboli")
                             : QFileInfo(w.vocabularyPath).completeBaseName();
    const QString spreadsheet =
        QStringLiteral("CSV con punto e virgola, per foglio di calcolo italiano (*.csv)");
    QString filter;
    QString path = dialogs.SaveFile(
        QStringLiteral("Scegli il file da esportare"), startFolder(w),
        base + QStringLiteral(".csv"),
        {QStringLiteral("File CSV (*.csv)"), spreadsheet, QStringLiteral("File TSV (*.tsv)"),
         QStringLiteral("File KVTML (*.kvtml)"), QStringLiteral("Pacchetto Anki (*.apkg)")},
        &filter);
    if (path.trimmed().isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.contains(QLatin1String("*.apkg")) ? QStringLiteral(".apkg")
                                                         : QStringLiteral(".csv");
    if (path.endsWith(QLatin1String(".apkg"), Qt::CaseInsensitive)) {
        exportAnkiPackage(path);
        return;
    }
    auto format = ExportFormatOf(path);
    // The name decides the format; of a .csv name the filter decides the dialect.
    if (format == ExportFormat::Csv && filter == spreadsheet)
        format = ExportFormat::CsvSemicolon;
    if (!format) {
        dialogs.Message(
            QStringLiteral("Il nome del file deve finire con .csv, .tsv o .kvtml:\r\n%1")
                .arg(QDir::toNativeSeparators(path)),
            title, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    if (!ReplacingFileIsAccepted(dialogs, path, QStringLiteral("Esporta")))
        return;
    QString error;
    WriteReport report;
    if (!WriteExportFile(path, w.vocabulary().entries(), w.countryCode, *format, error, &report)) {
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
    Form1& w = m_window;
    Dialogs& dialogs = w.services().dialogs;
    closePanels(w);
    const QVector<BackupStore::Copy> copies = m_backups.allCopies();
    if (copies.isEmpty()) {
        dialogs.Message(QStringLiteral("Non c'è ancora nessuna copia: il programma ne conserva "
                                       "una ogni volta che un salvataggio sostituisce un file."),
                        QStringLiteral("Ripristina copia"), Dialogs::Icon::Information,
                        Dialogs::Buttons::Ok);
        return;
    }
    RestoreDialog dialog(copies, &w);
    if (dialogRunner()(dialog) != QDialog::Accepted || dialog.chosen() < 0)
        return;
    const BackupStore::Copy& copy = copies.at(dialog.chosen());
    if (!replacingIsAccepted(QStringLiteral("La copia")))
        return;
    // The copy stands in for its vocabulary: the next save goes back to the original file, and
    // the tests to its log; that file is the one held. A copy that does not say where it came
    // from is never saved over itself: the save asks for a name.
    const QFileInfo original(copy.originalPath);
    if (!w.OpenVocabularyCopy(copy.path, copy.originalPath.isEmpty() ? QString()
                                                                     : original.absoluteFilePath()))
        return;
    w.vocabularyPath = copy.originalPath.isEmpty() ? QString() : original.absoluteFilePath();
    w.testLog().setVocabularyPath(w.vocabularyPath);
    w.MergeWordMemoryOf(w.vocabularyPath);
    // The dialogs start beside the original, or at home when its folder is gone: never in the
    // folder of copies, where a save would sit among them.
    w.lastFolder = !copy.originalPath.isEmpty() && original.absoluteDir().exists()
                       ? original.absolutePath()
                       : QDir::homePath();
    QDir::setCurrent(w.lastFolder);
    w.setSaveEnabled(true);
}

QString VocabularyTransfer::KeepBackup(const QString& path) {
    QString error;
    const QString copy = m_backups.keepPrevious(path, error);
    if (!error.isEmpty() && !m_backupProblemTold) {
        m_backupProblemTold = true;
        m_window.services().dialogs.Message(
            error + QStringLiteral("\r\nIl salvataggio continua; questo avviso non sarà ripetuto."),
            QStringLiteral("Copia di sicurezza"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    }
    return copy;
}

void VocabularyTransfer::ConfirmBackup(const QString& copy) {
    m_backups.confirm(copy);
}

void VocabularyTransfer::DropBackup(const QString& copy) {
    m_backups.discard(copy);
}
