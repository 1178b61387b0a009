// The main window's file commands: "Apri", "Nuovo", "Salva" and the exit sequence. What
// happens to the files themselves (the lock, the check, the copies, the memory and the log) is
// StudyFiles's; here is what the window does around it.
#include "ui/form1.h"

#include "platform/dialogs.h"
#include "platform/sound.h"
#include "ui/browsepanel.h"
#include "ui/captions.h"
#include "ui/editorpanel.h"
#include "ui/historychart.h"
#include "ui/historymodel.h"
#include "ui/studentweights.h"
#include "ui/vocabularytransfer.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolBar>

using namespace Captions;

void Form1::OpenCommand() {
    if (m_files.isBusy() || !menu(QStringLiteral("menuApri"))->isEnabled())
        return;
    panelState = Opening;
    hideRulesAndCountry();
    if (lastFolder.isEmpty())
        lastFolder = QDir::currentPath();
    QDir::setCurrent(lastFolder);
    const QString chosen =
        m_services.dialogs.OpenFile(QStringLiteral("Scegli il file da aprire"), lastFolder,
                                    QStringLiteral("Files eng (*.eng)"));
    if (chosen.trimmed().isEmpty())
        return;
    OpenVocabularyFile(chosen);
}

bool Form1::OpenVocabularyFile(const QString& path) {
    return readVocabulary(path, path);
}

bool Form1::OpenVocabularyCopy(const QString& copyPath, const QString& originalPath) {
    return readVocabulary(copyPath, originalPath);
}

// Reads path into the list; heldPath is the file the vocabulary then stands for.
bool Form1::readVocabulary(const QString& path, const QString& heldPath) {
    if (m_files.isBusy())
        return false;
    panelState = Opening;
    hideRulesAndCountry();
    std::optional<EngReadResult> read =
        m_files.open(path, heldPath, [this] { processPendingEvents(); });
    if (!read) {
        panelState = NoPanel;
        return false;
    }
    setLastFolder(QFileInfo(path).absolutePath());
    m_list.setEntries(std::move(read->entries));
    m_editor->forgetHistory();
    if (read->countryCode)
        countryCode = *read->countryCode;

    returnFlag = 0;
    startPracticePeriod();
    openedAt = QTime::currentTime();
    ApplyCountry();
    m_bottBar->update();
    BuildLessonBoxes();
    TallyLessons();
    EnableVocabularyCommands();
    ResetCommands();
    m_files.loadMemory();
    StudyForWeights(this, heldPath);       // its reviews teach the student's own weights
    m_transfer->ForgetPendingRecordings(); // they were another vocabulary's
    ShowTodaysWork();
    return true;
}

QString Form1::startFolder() const {
    return lastFolder.isEmpty() ? QDir::currentPath() : lastFolder;
}

void Form1::setLastFolder(const QString& folder) {
    lastFolder = folder;
    QDir::setCurrent(lastFolder);
}

// A vocabulary exists once Open, New or an import has run: "Apri" is then off for good.
bool Form1::isVocabularyOpen() const {
    return !menu(QStringLiteral("menuApri"))->isEnabled();
}

Form1::SaveOutcome Form1::SaveCommand() {
    if (!isSaveEnabled() || m_files.isBusy())
        return SaveOutcome::NotNeeded;
    panelState = Saving;
    hideRulesAndCountry();
    if (returnFlag == 1) {
        returnFlag = 0;
        return SaveOutcome::NotNeeded;
    }
    if (lastFolder.isEmpty())
        lastFolder = QDir::currentPath();
    QDir::setCurrent(lastFolder);
    const QString chosen = chooseFileToSave();
    if (chosen.trimmed().isEmpty())
        return SaveOutcome::Cancelled;

    const StudyFiles::SaveReport report =
        m_files.save(chosen, m_list.entries(), countryCode, [this] { return chooseFileToSave(); });
    // Nothing counts as saved unless it was, and "Salva" then stays on.
    if (report.outcome == StudyFiles::SaveReport::Outcome::Withheld)
        return SaveOutcome::Withheld;
    if (report.outcome == StudyFiles::SaveReport::Outcome::Failed)
        return SaveOutcome::Failed;
    followLogInHistory();
    StudyForWeights(this, chosen); // the reviews just written count towards the next fitting
    m_transfer->SavePendingRecordings(m_files.path()); // an imported package's, if any
    panelState = NoPanel;
    // Reviews that reached no file keep "Salva" on, so that the end asks about them too.
    if (report.reviewsUnsaved)
        return SaveOutcome::Incomplete;
    setSaveEnabled(false);
    return SaveOutcome::Saved;
}

QString Form1::chooseFileToSave() {
    saveDefaultName = vocabularyPath;
    return m_services.dialogs.SaveFile(
        QStringLiteral("Scegli il file da salvare"), lastFolder, saveDefaultName,
        {QStringLiteral("Files eng (*.eng)"), QStringLiteral("Tutti i file (*.*)")});
}

void Form1::DetachFromFile() {
    m_files.detach(); // a vocabulary with no file starts with no memory
    m_transfer->ForgetPendingRecordings();
    ShowTodaysWork();
}

void Form1::StartImportedVocabulary(std::optional<int> code) {
    // As after "Nuovo": tests go to no log until the first save names the file, and the
    // editor's steps, which belong to the vocabulary that was open, cannot be taken back here.
    DetachFromFile();
    m_editor->forgetHistory();
    if (code)
        countryCode = *code;
    m_files.setEncoding(EngEncoding::Windows1252);
    returnFlag = 0;
    startPracticePeriod();
    openedAt = QTime::currentTime();
    ApplyCountry();
    BuildLessonBoxes();
    TallyLessons();
    EnableVocabularyCommands();
    ResetCommands();
}

void Form1::NewCommand() {
    if (m_files.isBusy())
        return;
    panelState = Opening;
    hideRulesAndCountry();
    if (lastFolder.isEmpty())
        lastFolder = QDir::currentPath();
    DetachFromFile();
    m_editor->forgetHistory();
    returnFlag = 0;
    startPracticePeriod();
    openedAt = QTime::currentTime();
    m_bottBar->update();
    BuildLessonBoxes();
    EnableVocabularyCommands();
    setButtonPressed(6, true);
    button(6)->setEnabled(true);
    menu(QStringLiteral("menuAggiorna"))->setText(kEditorOpen);
    EditorCommand();
    CountryCommand();
    // The words come first: typing starts in the lesson field, the language is a click away.
    m_editor->field(QStringLiteral("LEZ"))->setFocus();
}

// The rows of the history and their marks of unwritten lines follow the log; rows of
// another log are read afresh where they are seen.
void Form1::followLogInHistory() {
    const bool seen = button(History)->isChecked() || (m_chart && m_chart->isVisible());
    if (!m_browse->historyModel()->FollowLog(m_files.log()) && seen)
        m_browse->ReloadHistory();
}

namespace {
bool mayEndAfter(Form1::SaveOutcome outcome) {
    return outcome != Form1::SaveOutcome::Failed && outcome != Form1::SaveOutcome::Withheld &&
           outcome != Form1::SaveOutcome::Incomplete;
}
} // namespace

void Form1::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    event->ignore();
    // While a file is being read or written the program cannot end; the request is dropped.
    if (m_files.isBusy())
        return;
    const auto answer =
        m_services.dialogs.Message(QStringLiteral("Finire davvero ?"), windowTitle(),
                                   Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Button::Yes)
        return;
    ExitCommand();
}

void Form1::ExitCommand() {
    if (m_files.isBusy())
        return;
    if (isSaveEnabled()) {
        const auto answer = m_services.dialogs.Message(
            QStringLiteral("Salvare il file e l'esito delle prove ?"),
            QStringLiteral("Attenzione !"), Dialogs::Icon::None, Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Button::Yes) {
            // A save that went wrong, or that would have replaced another program's changes,
            // keeps the student in the program with the work unsaved.
            if (!mayEndAfter(SaveCommand()))
                return;
        } else if (answer == Dialogs::Button::No) {
            setSaveEnabled(false);
        } else {
            return; // the question was dismissed, not answered: back to work
        }
    }
    if (!LeaveUnwrittenLog())
        return;
    if (soundsOn == -1)
        m_services.sound.PlaySoundFile(QStringLiteral("clap.wav"));
    if (isSaveEnabled() && !mayEndAfter(SaveCommand()))
        return;
    m_files.close();
    m_ended = true;
    emit programEnded();
}

// Lines of the history that the log refused would end with the program: the student is told
// once how many and where they belong. Lines of a vocabulary that never had a file went with
// the No to the save question, which names the results of the tests.
bool Form1::LeaveUnwrittenLog() {
    return m_files.leaveUnwrittenLog();
}
