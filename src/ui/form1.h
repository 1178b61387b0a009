#pragma once

#include "core/engformat.h"
#include "core/studyfiles.h"
#include "core/testlog.h"
#include "core/vocabularylist.h"
#include "ui/fileshell.h"
#include "ui/panelshell.h"
#include "ui/services.h"
#include "ui/testwindowhost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTime>
#include <memory>

class QToolBar;
class OptionsPanel;
class CountryFrame;
class RulesFrame;
class EditorPanel;
class BackgroundPicture;
class BrowsePanel;
class TestEngine;
class TestWindow;
class VocabularyTransfer;
class HistoryChart;
class WordMemory;
class WordStatisticsWindow;
class GuideWindow;

// The main window: menus, toolbar, the panel state and the commands that move between
// panels. Each panel is its own widget; this class only tells them when to open and close.
class Form1 : public QMainWindow, public PanelShell, public FileShell, public TestWindowHost {
    Q_OBJECT
    // First, for what is declared after it: the files outlive the engine that records into
    // their memory, and vocabularyPath stands for their path.
    Services m_services;
    VocabularyList m_list;
    StudyFiles m_files;

public:
    // Withheld: the file was changed by another program since it was read, and the student
    // chose not to replace it; nothing was written, and the work is still unsaved.
    // Incomplete: the vocabulary was written, the reviews of the run were not.
    enum class SaveOutcome { Saved, Cancelled, Failed, NotNeeded, Withheld, Incomplete };

    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // The state of the main window beside what it shares with the panels (PanelShell).
    int soundsOn = 0; // -1 on, 0 off
    int countryCode = 0;
    // The file the vocabulary stands for (StudyFiles::path()); empty for one of no file yet.
    const QString& vocabularyPath = m_files.path();
    QString lastFolder;
    QString saveDefaultName;
    int returnFlag = 0;
    QTime openedAt;

    VocabularyList& vocabulary() override { return m_list; }
    Services& services() override { return m_services; }

    QAction* menu(const QString& name) const override { return m_actions.value(name); }
    QAction* button(int index) const override;
    bool isSaveEnabled() const override;
    void setSaveEnabled(bool enabled) override;

    OptionsPanel* optionsPanel() const { return m_options; }
    CountryFrame* countryFrame() const { return m_country; }
    RulesFrame* rulesFrame() const { return m_rules; }
    EditorPanel* editorPanel() const { return m_editor; }
    BrowsePanel* browsePanel() const { return m_browse; }
    QTableView* listaVoci() const override { return m_listaVoci; }
    QTableView* listaCri() const override { return m_listaCri; }
    QTableView* laStoria() const override { return m_laStoria; }
    QLabel* label0() const override { return m_label0; }
    QLabel* label1() const override { return m_label1; }
    QLabel* label8() const override { return m_label8; }
    QCheckBox* chkCri() const override { return m_chkCri; }
    QWidget* sfondo() const override;

    // The test window open now, if any.
    TestWindow* testWindow() const;
    // The history of tests of the current vocabulary.
    TestLog& testLog() override { return m_files.log(); }
    // The line the closing of a test window adds to the log now.
    TestLogRecord CurrentLogRecord() const;

    // What the test windows ask of the main window.
    void CloseTestWindow() override;
    void ReturnFromTest() override;

    // Opens a vocabulary file as "Apri" does, without the dialog.
    bool OpenVocabularyFile(const QString& path);
    // What the commands of files need of the window (FileShell).
    bool OpenVocabularyCopy(const QString& copyPath, const QString& originalPath) override;
    void StartImportedVocabulary(std::optional<int> countryCode) override;
    StudyFiles& files() override { return m_files; }
    QWidget* dialogParent() override { return this; }
    QString startFolder() const override;
    void setLastFolder(const QString& folder) override;
    int country() const override { return countryCode; }
    bool isVocabularyOpen() const override;
    // The vocabulary is a new one, of no file yet: the first save asks for a name, tests go to
    // no log until then, and no file is held.
    void DetachFromFile();
    // The lock and the check of the open vocabulary's file, with the rest of its files.
    const StudyFiles& fileGuard() const { return m_files; }

    // Helpers every command shares.
    void CloseCurrentPanel();
    void ResetCommands();
    void ApplyCountry();
    void BuildLessonBoxes();
    void EnableVocabularyCommands();
    void TallyLessons() override;
    void LayoutMainWindow() override;
    void placeTotalLabel() override;
    // Never smaller, and not while maximised.
    void growToFit(QWidget* frame) override;
    void setButtonPressed(int index, bool pressed) override;
    void setMenuEnabled(const QString& name, bool enabled) override;
    void hideRulesAndCountry();
    void beginPanelCommand(int ownState) override;
    void rebuildCriticalKeys() override;
    int criticalKeyCount() const override;
    // The selection of test words follows the options panel; rebuilt after every change.
    void PrepareSelection() override;
    int testOrder() const override;
    int candidateCount() const override;
    // The one test engine of the run, shared by the three test windows.
    TestEngine& engine();
    // What the program remembers of each word, beside the vocabulary file (form1memory.cpp).
    WordMemory& wordMemory() override { return m_files.memory(); }
    // What the review order asks today, on the status line, when the vocabulary has a memory
    // (form1today.cpp); hidden for one without.
    void ShowTodaysWork();
    QLabel* todaysWork() const { return m_todaysWork; }
    // Import, export and the copies of earlier versions.
    VocabularyTransfer& transfer() { return *m_transfer; }
    // Inner size in pixels, the toolbar included.
    int clientHeight() const;
    int clientWidth() const;

public slots:
    void OpenCommand();
    SaveOutcome SaveCommand();
    void NewCommand();
    void ExitCommand();
    // At the end: false to stay in the program with lines of the history still unwritten.
    bool LeaveUnwrittenLog();
    void HistoryCommand();
    // "Grafico delle prove": the history, shown if it is not, drawn as a chart in its own window.
    void ChartCommand();
    HistoryChart* historyChart() const { return m_chart; }
    // "Statistiche delle parole": every word with its memory, in a window of its own.
    void WordStatisticsCommand();
    WordStatisticsWindow* wordStatistics() const { return m_statistics; }
    void ReadingCommand();
    void ListeningCommand();
    void EditorCommand();
    void LessonsCommand();
    void CountryCommand();
    void SoundsCommand();
    void RulesCommand();
    void InstructionsCommand();
    // The guide in a window of the program's own, or why it cannot be shown (form1guide.cpp).
    void ShowGuideHere(const QString& address);
    GuideWindow* guideWindow() const;
    void AboutCommand();
    void ResetResultsCommand();
    void StartTest(int kind);
    void CriticalOnlyClicked();
    // The "OK" buttons of the country, rules and editor-instructions frames.
    void CountryOkClicked();
    void RulesOkClicked();
    void EditorInstructionsOkClicked();
    // "Modifica > Annulla" and "Ripeti": the editor's changes, one step back or forward.
    void UndoCommand();
    void RedoCommand();

signals:
    // The exit sequence is over: the program must end now.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the list or the history shown, as its command does (form1keys.cpp).
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The menu bar and the toolbar, built in form1menus.cpp.
    void buildMenus();
    void buildToolBar();
    void buildCentralArea();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption);
    void processPendingEvents();
    void placeBeside(QWidget* window) const;
    // Closes the panel panelState names and any other panel still open, but not ownState.
    void closeOpenPanel(int ownState);
    // The panel shown now, whatever panelState says.
    int openPanel() const;
    void choiceTouched();
    void startPracticePeriod();
    bool readVocabulary(const QString& path, const QString& heldPath);
    QString chooseFileToSave();
    void refreshUndoCommands();
    void followLogInHistory();
    void focusUnderTheFrames();
    // The memory of the words (form1memory.cpp), wired once to the engine and the options
    // panel; StudyFiles reads and writes it with the vocabulary.
    void setUpWordMemory();
    // The charts of the reviews, under those of the tests in the chart window.
    void attachReviewCharts(QWidget* chartWindow);
    // The review order has nothing to ask today: says so, and when the next reviews fall.
    bool tellNothingToReviewToday();

    std::unique_ptr<TestEngine> m_engine;
    std::unique_ptr<VocabularyTransfer> m_transfer;
    QHash<QString, QAction*> m_actions;
    QVector<QAction*> m_buttons; // index 0 unused
    QToolBar* m_bottBar = nullptr;
    QWidget* m_area = nullptr;
    BackgroundPicture* m_sfondo = nullptr;
    QLabel* m_label0 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label8 = nullptr;
    QCheckBox* m_chkCri = nullptr;
    QTableView* m_listaVoci = nullptr;
    QTableView* m_listaCri = nullptr;
    QTableView* m_laStoria = nullptr;
    BrowsePanel* m_browse = nullptr;
    OptionsPanel* m_options = nullptr;
    CountryFrame* m_country = nullptr;
    RulesFrame* m_rules = nullptr;
    EditorPanel* m_editor = nullptr;
    QPointer<TestWindow> m_testWindow;
    HistoryChart* m_chart = nullptr;
    WordStatisticsWindow* m_statistics = nullptr;
    QLabel* m_todaysWork = nullptr;
    QPointer<GuideWindow> m_guide;
    bool m_ended = false; // the exit sequence has run to its end
};
