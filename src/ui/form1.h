#pragma once

#include "core/engformat.h"
#include "core/testlog.h"
#include "core/vocabularylist.h"
#include "ui/services.h"
#include "ui/testwindowhost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTime>
#include <array>
#include <functional>
#include <memory>

class Dialogs;
class Speech;
class Sound;
class WebOpener;
class QAction;
class QLabel;
class QCheckBox;
class QTableView;
class QToolBar;
class QStandardItemModel;
class OptionsPanel;
class CountryFrame;
class RulesFrame;
class EditorPanel;
class BackgroundPicture;
class BrowsePanel;
class TestEngine;
class TestWindow;

// The main window: menus, toolbar, the panel state and the commands that move between
// panels. Each panel is its own widget; this class only tells them when to open and close.
class Form1 : public QMainWindow, public TestWindowHost {
    Q_OBJECT
public:
    enum PanelState {
        NoPanel = 0,
        Opening = 1,
        Saving = 2,
        History = 3,
        Reading = 4,
        Listening = 5,
        Editor = 6,
        Options = 7,
        TestToMine = 8,
        TestToEnglish = 9,
        TestListening = 10,
        Rules = 11,
        CountryApplied = 12,
    };
    enum class SaveOutcome { Saved, Cancelled, Failed, NotNeeded };

    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // The shared state of the main window.
    int panelState = NoPanel;
    int soundsOn = 0; // -1 on, 0 off
    int countryCode = 0;
    QString vocabularyPath;
    QString lastFolder;
    QString saveDefaultName;
    int returnFlag = 0;
    std::array<int, 21> lessonState = {};
    int lessonClickLive = 0;
    QTime openedAt;
    EngEncoding fileEncoding = EngEncoding::Windows1252;

    VocabularyList& vocabulary() { return m_list; }
    Services& services() { return m_services; }

    // Menu items by object name ("menuSalva"), toolbar buttons by 1-based index.
    QAction* menu(const QString& name) const { return m_actions.value(name); }
    QAction* button(int index) const;
    // "Salva" on the menu and on the toolbar: the one mark of unsaved work.
    bool isSaveEnabled() const;
    void setSaveEnabled(bool enabled);

    OptionsPanel* optionsPanel() const { return m_options; }
    CountryFrame* countryFrame() const { return m_country; }
    RulesFrame* rulesFrame() const { return m_rules; }
    EditorPanel* editorPanel() const { return m_editor; }
    QTableView* listaVoci() const { return m_listaVoci; }
    QTableView* listaCri() const { return m_listaCri; }
    QTableView* laStoria() const { return m_laStoria; }
    QLabel* label0() const { return m_label0; }
    QLabel* label1() const { return m_label1; }
    QLabel* label8() const { return m_label8; }
    QCheckBox* chkCri() const { return m_chkCri; }
    QWidget* sfondo() const;

    // The test window open now, if any.
    TestWindow* testWindow() const;
    // The history of tests of the current vocabulary.
    TestLog& testLog() { return m_testLog; }
    // The line the closing of a test window adds to the log now.
    TestLogRecord CurrentLogRecord() const;

    // What the test windows ask of the main window.
    void CloseTestWindow() override;
    void ReturnFromTest() override;

    // Opens a vocabulary file as "Apri" does, without the dialog.
    bool OpenVocabularyFile(const QString& path);

    // Helpers every command shares.
    void CloseCurrentPanel();
    void ResetCommands();
    void ApplyCountry();
    void BuildLessonBoxes();
    void EnableVocabularyCommands();
    void TallyLessons();
    void LayoutMainWindow();
    // The total of entries, its right edge where the list's width ends.
    void placeTotalLabel();
    // Makes the window larger, 100 twips at a time, until a frame fits; never smaller, and
    // not while maximised.
    void growToFit(QWidget* frame);
    void setButtonPressed(int index, bool pressed);
    void setMenuEnabled(const QString& name, bool enabled);
    void hideRulesAndCountry();
    // What every panel command does first: close another open panel, hide the small frames.
    void beginPanelCommand(int ownState);
    // The critical keys of the whole vocabulary, as the lists show their number.
    void rebuildCriticalKeys();
    int criticalKeyCount() const;
    // The selection of test words follows the options panel; rebuilt after every change.
    void PrepareSelection() override;
    int testOrder() const;
    int candidateCount() const;
    // The one test engine of the run, shared by the three test windows.
    TestEngine& engine();
    // Inner size in pixels, the toolbar included.
    int clientHeight() const;
    int clientWidth() const;

public slots:
    void OpenCommand();
    SaveOutcome SaveCommand();
    void NewCommand();
    void ExitCommand();
    void HistoryCommand();
    void ReadingCommand();
    void ListeningCommand();
    void EditorCommand();
    void LessonsCommand();
    void CountryCommand();
    void SoundsCommand();
    void RulesCommand();
    void InstructionsCommand();
    void AboutCommand();
    void ResetResultsCommand();
    void StartTest(int kind);
    void CriticalOnlyClicked();
    // The "OK" buttons of the country, rules and editor-instructions frames.
    void CountryOkClicked();
    void RulesOkClicked();
    void EditorInstructionsOkClicked();

signals:
    // The exit sequence is over: the program must end now.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentralArea();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption);
    void processPendingEvents();
    void choiceTouched();
    void startPracticePeriod();

    Services m_services;
    VocabularyList m_list;
    std::unique_ptr<TestEngine> m_engine;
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
    TestLog m_testLog;
    bool m_busy = false;  // a file is being read or written
    bool m_ended = false; // the exit sequence has run to its end
};
