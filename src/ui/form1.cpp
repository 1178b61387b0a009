#include "ui/form1.h"

#include "core/testengine.h"
#include "platform/datafiles.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/webopener.h"
#include "ui/backgroundpicture.h"
#include "ui/browsepanel.h"
#include "ui/captions.h"
#include "ui/countryframe.h"
#include "ui/editorpanel.h"
#include "ui/form5.h"
#include "ui/historychart.h"
#include "ui/historymodel.h"
#include "ui/mnemonickeeper.h"
#include "ui/optionspanel.h"
#include "ui/pictures.h"
#include "ui/rulesframe.h"
#include "ui/testlook.h"
#include "ui/testwindow.h"
#include "ui/units.h"
#include "ui/vocabularytransfer.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>

using namespace Captions;

namespace {
const QString kCaption = QStringLiteral("   Quarvelo v.9.1");
// Where "Istruzioni generali" leads: the guide installed with the program;
// QUARVELO_ISTRUZIONI names another page or address.
QString instructionsAddress() {
    const QString chosen = qEnvironmentVariable("QUARVELO_ISTRUZIONI");
    if (!chosen.isEmpty())
        return chosen;
    const QString guide = FindDataFile(QStringLiteral("istruzioni.html"));
    if (!guide.isEmpty())
        return QUrl::fromLocalFile(guide).toString();
    return QStringLiteral("istruzioni.html");
}

struct CountryLook {
    const char* flag;
    const char* header;
};
CountryLook lookOf(int code) {
    switch (code) {
    case 1:
        return {"flag-italy", "ITALIANO"};
    case 2:
        return {"flag-france", "FRANCESE"};
    case 3:
        return {"flag-germany", "TEDESCO"};
    case 4:
        return {"flag-spain", "SPAGNOLO"};
    default:
        return {"flag-none", "MIA LINGUA"};
    }
}

} // namespace

Form1::Form1(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_list(this), m_files(services.dialogs),
      m_engine(std::make_unique<TestEngine>(m_list, services.dialogs)),
      m_transfer(std::make_unique<VocabularyTransfer>(*this, *this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowIcon(Pictures::icon(QStringLiteral("quarvelo")));
    m_browse = new BrowsePanel(*this, this);
    buildMenus();
    buildToolBar();
    buildCentralArea();
    setUpWordMemory();

    resize(Units::fromPoints(474), Units::fromPoints(297) + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    soundsOn = 0;
    qApp->installEventFilter(this);
}

Form1::~Form1() = default;

QAction* Form1::button(int index) const {
    return index >= 1 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QWidget* Form1::sfondo() const {
    return m_sfondo;
}

void Form1::setSaveEnabled(bool enabled) {
    setMenuEnabled(QStringLiteral("menuSalva"), enabled);
    button(2)->setEnabled(enabled);
}

bool Form1::isSaveEnabled() const {
    return menu(QStringLiteral("menuSalva"))->isEnabled();
}

void Form1::setButtonPressed(int index, bool pressed) {
    if (QAction* b = button(index); b && b->isCheckable())
        b->setChecked(pressed);
}

void Form1::setMenuEnabled(const QString& name, bool enabled) {
    if (QAction* a = menu(name))
        a->setEnabled(enabled);
    if (name == QLatin1String("menuEdit"))
        refreshUndoCommands();
}

// Undo and redo act only where the editor could: their shortcuts work even in a closed menu.
void Form1::refreshUndoCommands() {
    if (!m_editor)
        return;
    const bool editable = menu(QStringLiteral("menuEdit"))->isEnabled();
    menu(QStringLiteral("menuAnnulla"))->setEnabled(editable && m_editor->undoStack()->canUndo());
    menu(QStringLiteral("menuRipeti"))->setEnabled(editable && m_editor->undoStack()->canRedo());
}

void Form1::UndoCommand() {
    if (menu(QStringLiteral("menuAnnulla"))->isEnabled())
        m_editor->Undo();
}

void Form1::RedoCommand() {
    if (menu(QStringLiteral("menuRipeti"))->isEnabled())
        m_editor->Redo();
}

void Form1::hideRulesAndCountry() {
    m_rules->hide();
    m_country->hide();
}

void Form1::processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- panel protocol ----

void Form1::beginPanelCommand(int ownState) {
    closeOpenPanel(ownState);
    hideRulesAndCountry();
}

// The rules, the instructions page and the country frame take over panelState without
// closing the panel under them, and their OK leaves it at 0: the panel whose button is still
// pressed is closed too, so that two panels are never open at once.
void Form1::closeOpenPanel(int ownState) {
    const int named = panelState;
    const int stillOpen = openPanel();
    if (named != NoPanel && named != ownState)
        CloseCurrentPanel();
    if (stillOpen != NoPanel && stillOpen != ownState && stillOpen != named) {
        panelState = stillOpen;
        CloseCurrentPanel();
    }
}

int Form1::openPanel() const {
    for (int state : {History, Reading, Listening, Editor, Options})
        if (button(state)->isChecked())
            return state; // each of these panels presses the button of its own number
    return NoPanel;
}

void Form1::CloseCurrentPanel() {
    switch (panelState) {
    case History:
        HistoryCommand();
        break;
    case Reading:
        ReadingCommand();
        break;
    case Listening:
        ListeningCommand();
        break;
    case Editor:
        EditorCommand();
        EditorInstructionsOkClicked();
        break;
    case Options:
        LessonsCommand();
        break;
    case Rules:
        RulesOkClicked();
        break;
    case CountryApplied:
        CountryOkClicked();
        break;
    default:
        break;
    }
}

void Form1::ResetCommands() {
    panelState = NoPanel;
    for (int i = 2; i <= 10; ++i)
        setButtonPressed(i, false);
    setSaveEnabled(true);
    for (const char* name : {"menuStoria", "menuLeggi", "menuAscolta", "menuAggiorna",
                             "menuLezioni", "menuToEng", "menuToMine", "menuVoce"})
        setMenuEnabled(QString::fromLatin1(name), true);
}

void Form1::CountryOkClicked() {
    m_country->hide();
    panelState = NoPanel;
    focusUnderTheFrames();
}

void Form1::RulesOkClicked() {
    m_rules->hide();
    m_country->hide();
    panelState = NoPanel;
    focusUnderTheFrames();
}

void Form1::EditorInstructionsOkClicked() {
    m_editor->frameAggiorna()->hide();
    focusUnderTheFrames();
}

// A frame closed by its OK leaves the keyboard where the work goes on: the editor's first
// field, or the table shown, rather than wherever the chain of widgets happens to lead.
void Form1::focusUnderTheFrames() {
    if (m_options->isVisible())
        return m_options->ckles(0)->setFocus();
    QLineEdit* lesson = m_editor->field(QStringLiteral("LEZ"));
    for (QWidget* w : std::initializer_list<QWidget*>{lesson, m_listaVoci, m_listaCri, m_laStoria})
        if (w->isVisible())
            return w->setFocus();
    m_area->setFocus(); // only the background is left: the keys go nowhere
}

// A panel or frame that closes while it holds the keyboard leaves it on a hidden widget when
// nothing else on the window can take it (the background alone is shown): a Space would then
// untick the hidden "Tutte" or press a hidden "OK". Such a key only brings the keyboard back
// to what is shown.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (!target->isVisible() && target->window() == this && isVisible()) {
            focusUnderTheFrames();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- vocabulary (opening and saving are in form1files.cpp) ----

void Form1::ApplyCountry() {
    panelState = CountryApplied;
    const CountryLook look = lookOf(countryCode);
    button(9)->setIcon(Pictures::icon(QString::fromLatin1(look.flag)));
    m_country->showCountry(countryCode);
    m_list.setMyLanguageHeader(QString::fromLatin1(look.header));
    m_browse->criticalList().setMyLanguageHeader(m_list.myLanguageHeader());
}

void Form1::BuildLessonBoxes() {
    m_options->BuildLessonBoxes();
}

void Form1::EnableVocabularyCommands() {
    setMenuEnabled(QStringLiteral("menuApri"), false);
    button(1)->setEnabled(false);
    for (const char* name : {"menuSalva", "menuView", "menuLeggi", "menuAscolta", "menuEdit",
                             "menuOptions", "menuTest", "menuEsporta"})
        setMenuEnabled(QString::fromLatin1(name), true);
    for (int i = 2; i <= 10; ++i)
        button(i)->setEnabled(true);
}

void Form1::TallyLessons() {
    for (int i = 1; i <= 20; ++i)
        lessonState[i] = 0;
    for (const VocabularyEntry& e : m_list.entries()) {
        const int n = e.lessonNumber();
        if (n >= 1 && n <= 20)
            lessonState[n] = 1;
    }
    m_options->tallyBoxes(lessonState);
    lessonClickLive = 1;
    PrepareSelection();
}

// ---- panels ----

void Form1::ReadingCommand() {
    m_browse->ReadingCommand();
}

void Form1::ListeningCommand() {
    m_browse->ListeningCommand();
}

void Form1::CriticalOnlyClicked() {
    m_browse->CriticalOnlyClicked();
}

void Form1::HistoryCommand() {
    m_browse->HistoryCommand();
}

void Form1::ChartCommand() {
    // The history's own button says whether it is shown: the rules or the guide opened over
    // it take panelState without closing it.
    const auto historyShown = [this] { return button(History)->isChecked(); };
    if (!historyShown())
        HistoryCommand();
    if (!historyShown())
        return;
    if (!m_chart) {
        m_chart = new HistoryChart(m_browse->historyModel(), this);
        attachReviewCharts(m_chart);
        placeBeside(m_chart);
    }
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

void Form1::EditorCommand() {
    m_editor->Command();
}

void Form1::LessonsCommand() {
    if (panelState == Options) {
        m_options->Confirm();
        return;
    }
    closeOpenPanel(Options);
    if (button(7)->isChecked()) {
        setButtonPressed(7, false);
        m_options->Confirm();
        return;
    }
    panelState = Options;
    hideRulesAndCountry();
    m_options->Open();
}

void Form1::CountryCommand() {
    m_country->showWithFocus();
}

void Form1::SoundsCommand() {
    QAction* item = menu(QStringLiteral("menuSuoni"));
    if (MnemonicKeeper::Plain(item->text()) == QLatin1String("SI suoni")) {
        soundsOn = 0;
        item->setText(QStringLiteral("NO suoni"));
        m_engine->setSoundsOn(false);
    } else {
        soundsOn = -1;
        item->setText(QStringLiteral("SI suoni"));
        m_engine->setSoundsOn(true);
    }
}

void Form1::RulesCommand() {
    if (m_options->isVisible())
        m_options->Confirm();
    panelState = Rules;
    m_rules->show();
    m_rules->raise();
    m_rules->label7()->setText(RulesFrame::rulesText());
    growToFit(m_rules);
    m_rules->command6()->setFocus();
}

void Form1::InstructionsCommand() {
    panelState = Rules;
    const QString address = instructionsAddress();
    if (!m_services.web.ShellOpen(address))
        ShowGuideHere(address);
}

void Form1::AboutCommand() {
    auto* about = new Form5(this);
    about->exec();
}

void Form1::ResetResultsCommand() {
    m_engine->ResetResults(m_options->choice());
}

void Form1::StartTest(int kind) {
    if (m_files.isBusy() || tellNothingToReviewToday())
        return;
    closeOpenPanel(NoPanel);
    ResetCommands();
    panelState = kind;
    hideRulesAndCountry();
    const Direction direction = kind == TestToMine      ? Direction::ToMine
                                : kind == TestToEnglish ? Direction::ToEnglish
                                                        : Direction::Listening;
    m_testWindow = new TestWindow(TestLook::forTest(direction, countryCode), *m_engine, m_services,
                                  *this, this);
    hide();
    m_testWindow->show();
    m_testWindow->activateWindow();
}

TestWindow* Form1::testWindow() const {
    return m_testWindow;
}

TestLogRecord Form1::CurrentLogRecord() const {
    const TestState& st = m_engine->state();
    const QDateTime now = QDateTime::currentDateTime();
    TestLogRecord record;
    record.date = LogDate(now.date());
    record.startTime = LogTime(openedAt);
    record.endTime = LogTime(now.time());
    record.entryCount = m_list.count();
    record.criticalInVocabulary = int(st.memoC.size());
    record.lessonsTested = LessonsTested(lessonState);
    record.wordsDone = st.wordsDone;
    record.points = st.points;
    record.criticalInSelection = st.criticalCount - st.criticalDelta;
    return record;
}

void Form1::CloseTestWindow() {
    // Once a word has been completed in the run, every closing adds the running totals.
    if (m_engine->state().wordsDone != 0) {
        const QString line = CurrentLogRecord().toLine();
        m_files.log().AppendTestLog(line);
        // The history's rows take the one line, and an open chart with them; rows of another
        // log are read afresh only where the chart shows them.
        if (!m_browse->historyModel()->AppendLine(m_files.log(), line) && m_chart &&
            m_chart->isVisible())
            m_browse->ReloadHistory();
    }
    show();
    m_editor->clearFields();
    panelState = NoPanel;
    ShowTodaysWork();
}

void Form1::ReturnFromTest() {
    returnFlag = 1;
    SaveCommand();
}

// ---- test engine ----

TestEngine& Form1::engine() {
    return *m_engine;
}

int Form1::testOrder() const {
    return m_engine->state().testOrder;
}

void Form1::PrepareSelection() {
    m_engine->PrepareSelection(m_options->choice());
    ShowTodaysWork();
}

int Form1::candidateCount() const {
    return int(m_engine->state().VAlidi.size());
}

void Form1::choiceTouched() {
    m_engine->ChoiceTouched();
}

void Form1::startPracticePeriod() {
    m_engine->StartPracticePeriod();
}

void Form1::rebuildCriticalKeys() {
    m_engine->RebuildCriticalKeys();
}

int Form1::criticalKeyCount() const {
    return int(m_engine->state().memoC.size());
}
