#include "ui/form1.h"

#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/testengine.h"
#include "core/wordmemory.h"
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
#include "ui/narrowcolumndelegate.h"
#include "ui/narrowheaderview.h"
#include "ui/optionspanel.h"
#include "ui/pictures.h"
#include "ui/rulesframe.h"
#include "ui/testlook.h"
#include "ui/testwindow.h"
#include "ui/units.h"
#include "ui/vocabularytransfer.h"
#include "ui/windowkeys.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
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

QTableView* makeTable(QWidget* parent, const QString& name, const QString& spokenName) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setAccessibleName(spokenName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // Tab goes on to the next control, as everywhere else; the arrows move between rows.
    WindowKeys::LeaveByTab(view);
    view->verticalHeader()->hide();
    // Rows of one height keep a list of thousands of entries fast to scroll.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->hide();
    return view;
}
} // namespace

Form1::Form1(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_list(this),
      m_memory(std::make_unique<WordMemory>()),
      m_engine(std::make_unique<TestEngine>(m_list, services.dialogs)),
      m_transfer(std::make_unique<VocabularyTransfer>(*this)), m_fileGuard(services.dialogs) {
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

void Form1::buildCentralArea() {
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("Area"));
    setCentralWidget(m_area);

    m_sfondo = new BackgroundPicture(Pictures::path(QStringLiteral("background")), m_area);
    m_sfondo->setObjectName(QStringLiteral("Sfondo"));
    m_sfondo->resize(Units::fromPoints(682.5), Units::fromPoints(450));

    m_label0 = new QLabel(m_area);
    m_label0->setObjectName(QStringLiteral("Label0"));
    QFont bold = m_label0->font();
    bold.setBold(true);
    m_label0->setFont(bold);
    m_label0->setAlignment(Qt::AlignCenter);
    m_label0->resize(Units::fromPoints(260), Units::fromPoints(12));
    m_label0->hide();

    m_label1 = new QLabel(m_area);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "Totale voci = 32767" in the user's font; the text keeps to the right edge.
    const int totalWidth =
        m_label1->fontMetrics().horizontalAdvance(QStringLiteral("Totale voci = 32767")) + 8;
    m_label1->resize(std::max(Units::fromPoints(66.75), totalWidth), Units::fromPoints(12.75));
    m_label1->hide();

    m_chkCri = new QCheckBox(m_area);
    m_chkCri->setObjectName(QStringLiteral("ChkCri"));
    m_chkCri->setAccessibleName(QStringLiteral("Solo i Critici"));
    m_chkCri->resize(Units::fromPoints(10.5) + 6, Units::fromPoints(9.75) + 4);
    m_chkCri->hide();
    connect(m_chkCri, &QCheckBox::clicked, this, &Form1::CriticalOnlyClicked);
    m_label8 = new QLabel(m_area);
    m_label8->setObjectName(QStringLiteral("Label8"));
    m_label8->setBuddy(m_chkCri);
    m_label8->resize(
        m_label8->fontMetrics().horizontalAdvance(QStringLiteral("Solo i Critici (32767)")) + 8,
        Units::fromPoints(12.75));
    m_label8->hide();
    m_chkCri->move(Units::fromPoints(5), 0);
    m_label8->move(Units::fromPoints(21), 0);

    m_listaVoci = makeTable(m_area, QStringLiteral("ListaVoci"), QStringLiteral("Lista vocaboli"));
    m_listaVoci->setModel(&m_list);
    m_listaCri =
        makeTable(m_area, QStringLiteral("ListaCri"), QStringLiteral("Lista voci Critiche"));
    m_listaCri->setModel(&m_browse->criticalList());
    m_laStoria =
        makeTable(m_area, QStringLiteral("laStoria"), QStringLiteral("Storia delle prove"));
    m_laStoria->setModel(m_browse->historyModel());

    m_editor = new EditorPanel(*this, m_area);
    connect(m_editor->command1(), &QPushButton::clicked, this, &Form1::EditorInstructionsOkClicked);
    connect(m_editor, &EditorPanel::historyChanged, this, &Form1::refreshUndoCommands);

    // A header click sorts its own list by that column and empties the editor's work area.
    const auto sortOnHeaderClick = [this](QTableView* table, VocabularyList& list) {
        table->setHorizontalHeader(new NarrowHeaderView(Qt::Horizontal, table));
        table->horizontalHeader()->setHighlightSections(false);
        table->horizontalHeader()->setSectionsClickable(true);
        // The style's minimum would hold the narrow lesson and flag columns near 20 points.
        table->horizontalHeader()->setMinimumSectionSize(1);
        auto* narrow = new NarrowColumnDelegate(table);
        table->setItemDelegateForColumn(VocabularyList::LessonColumn, narrow);
        table->setItemDelegateForColumn(VocabularyList::FlagColumn, narrow);
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, &list](int section) {
                    list.HeaderClicked(section);
                    m_editor->ClearWorkArea();
                });
    };
    sortOnHeaderClick(m_listaVoci, m_list);
    sortOnHeaderClick(m_listaCri, m_browse->criticalList());

    m_options = new OptionsPanel(*this, m_area);
    m_options->hide();
    connect(m_options, &OptionsPanel::choiceTouched, this, [this] { choiceTouched(); });

    m_rules = new RulesFrame(m_area);
    m_rules->hide();
    connect(m_rules->command6(), &QPushButton::clicked, this, &Form1::RulesOkClicked);

    m_country = new CountryFrame(m_area);
    m_country->hide();
    connect(m_country->command2(), &QPushButton::clicked, this, &Form1::CountryOkClicked);
    connect(m_country, &CountryFrame::countryChosen, this, [this](int code) {
        countryCode = code;
        ApplyCountry();
    });
}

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

int Form1::clientHeight() const {
    return m_bottBar->height() + m_area->height();
}

int Form1::clientWidth() const {
    return m_area->width();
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

// ---- vocabulary ----

void Form1::OpenCommand() {
    if (m_busy || !menu(QStringLiteral("menuApri"))->isEnabled())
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
    if (m_busy)
        return false;
    panelState = Opening;
    hideRulesAndCountry();

    std::optional<VocabularyFileGuard::Claim> claim;
    if (!heldPath.isEmpty()) {
        claim = m_fileGuard.claim(heldPath);
        if (!claim) {
            panelState = NoPanel;
            return false;
        }
    }
    EngReadResult read;
    QString error;
    m_busy = true;
    const bool ok = ReadEngFile(path, read, error, [this] { processPendingEvents(); });
    m_busy = false;
    if (!ok || read.tooManyEntries) {
        m_services.dialogs.Message(ok ? TooManyEntriesMessage(path) : error, QString(),
                                   Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        panelState = NoPanel;
        return false;
    }
    // Kept whole: the current folder moves to the file's folder, and a name given relative to
    // the old one (from the command line) would then point elsewhere.
    const QFileInfo file(path);
    vocabularyPath = file.absoluteFilePath();
    m_testLog.setVocabularyPath(vocabularyPath);
    if (claim)
        m_fileGuard.adopt(std::move(*claim));
    else
        m_fileGuard.forget();
    lastFolder = file.absolutePath();
    QDir::setCurrent(lastFolder);

    // The first refused lines are reported one by one, in file order, the others together;
    // the rest is kept.
    for (qsizetype i = 0; i < read.problems.size() && i < kLineMessages; ++i)
        m_services.dialogs.Message(read.problems.at(i).messageText(),
                                   EngLineProblem::messageTitle(), Dialogs::Icon::Error,
                                   Dialogs::Buttons::Ok);
    if (read.problemCount > kLineMessages)
        m_services.dialogs.Message(SkippedLinesMessage(read.problemCount - kLineMessages, path),
                                   SkippedLinesTitle(), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    m_list.setEntries(std::move(read.entries));
    m_editor->forgetHistory();
    if (read.countryCode)
        countryCode = *read.countryCode;
    fileEncoding = read.encoding;

    returnFlag = 0;
    startPracticePeriod();
    openedAt = QTime::currentTime();
    ApplyCountry();
    m_bottBar->update();
    BuildLessonBoxes();
    TallyLessons();
    EnableVocabularyCommands();
    ResetCommands();
    LoadWordMemory();
    ShowTodaysWork();
    return true;
}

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

Form1::SaveOutcome Form1::SaveCommand() {
    if (!isSaveEnabled() || m_busy)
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

    QString path = AppendEngExtension(chosen);
    // What another program wrote to the file since it was read is never replaced unasked. A
    // cancel here is not a cancelled dialog: the student saw that saving would cost someone's
    // words, so even the exit keeps the work open rather than ending without it.
    for (;;) {
        const VocabularyFileGuard::Answer answer = m_fileGuard.beforeSave(path);
        if (answer == VocabularyFileGuard::Answer::Write)
            break;
        if (answer == VocabularyFileGuard::Answer::Cancel)
            return SaveOutcome::Withheld;
        const QString other = chooseFileToSave();
        if (other.trimmed().isEmpty())
            return SaveOutcome::Withheld;
        path = AppendEngExtension(other);
    }
    const EngEncoding encoding = ChooseWriteEncoding(m_list.entries(), fileEncoding);
    QString error;
    m_busy = true;
    const QString backup = m_transfer->KeepBackup(path);
    WriteReport report;
    const bool written = WriteEngFile(path, m_list.entries(), countryCode, encoding, error,
                                      FileSystem::system(), &report);
    m_busy = false;
    if (!written) {
        // Once the old file has been replaced (a folder sync that failed), its copy is the only
        // previous version left and stays.
        if (report.oldFileKept) {
            m_transfer->DropBackup(backup);
        } else {
            m_transfer->ConfirmBackup(backup);
            // What the file holds now is this window's own writing, which the next save must
            // not take for another program's.
            if (QFileInfo(path).absoluteFilePath() == vocabularyPath)
                m_fileGuard.saved(vocabularyPath);
        }
        // Nothing counts as saved and "Salva" stays on; the message says what became of the file.
        m_services.dialogs.Message(error, QStringLiteral("Salvataggio non riuscito"),
                                   Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return SaveOutcome::Failed;
    }
    m_transfer->ConfirmBackup(backup);
    if (!report.warning.isEmpty())
        m_services.dialogs.Message(report.warning, QStringLiteral("Salvataggio"),
                                   Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    vocabularyPath = QFileInfo(path).absoluteFilePath();
    m_fileGuard.saved(vocabularyPath);
    // Lines of tests taken before the first save, or that the log refused, go to it now.
    m_testLog.vocabularySaved(vocabularyPath);
    followLogInHistory();
    fileEncoding = encoding;
    SaveWordMemory();
    setSaveEnabled(false);
    panelState = NoPanel;
    return SaveOutcome::Saved;
}

QString Form1::chooseFileToSave() {
    saveDefaultName = vocabularyPath;
    return m_services.dialogs.SaveFile(
        QStringLiteral("Scegli il file da salvare"), lastFolder, saveDefaultName,
        {QStringLiteral("Files eng (*.eng)"), QStringLiteral("Tutti i file (*.*)")});
}

void Form1::DetachFromFile() {
    vocabularyPath.clear();
    m_testLog.setVocabularyPath(vocabularyPath);
    m_fileGuard.forget();
    LoadWordMemory(); // a vocabulary with no file starts with no memory
    ShowTodaysWork();
}

void Form1::NewCommand() {
    if (m_busy)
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
    if (!m_browse->historyModel()->FollowLog(m_testLog) && seen)
        m_browse->ReloadHistory();
}

// ---- exit ----

namespace {
bool mayEndAfter(Form1::SaveOutcome outcome) {
    return outcome != Form1::SaveOutcome::Failed && outcome != Form1::SaveOutcome::Withheld;
}
} // namespace

void Form1::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    event->ignore();
    // While a file is being read or written the program cannot end; the request is dropped.
    if (m_busy)
        return;
    const auto answer =
        m_services.dialogs.Message(QStringLiteral("Finire davvero ?"), windowTitle(),
                                   Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Button::Yes)
        return;
    ExitCommand();
}

void Form1::ExitCommand() {
    if (m_busy)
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
    m_testLog.writeKept();
    m_fileGuard.forget();
    m_ended = true;
    emit programEnded();
}

// Lines of the history that the log refused would end with the program: the student is told
// once how many and where they belong, and may try again (a folder made writable meanwhile),
// leave without them, or, dismissing the question, go back to the program. Lines of a
// vocabulary that never had a file went with the No to the save question, which names the
// results of the tests.
bool Form1::LeaveUnwrittenLog() {
    while (!m_testLog.path().isEmpty() && !m_testLog.writeKept()) {
        const qsizetype count = m_testLog.keptLines().size();
        const QString where = QDir::toNativeSeparators(m_testLog.path());
        const QString text =
            count == 1
                ? QStringLiteral("1 riga della storia delle prove non è stata scritta in %1.\n"
                                 "Riprovare? (No: uscire senza scriverla)")
                      .arg(where)
                : QStringLiteral("%1 righe della storia delle prove non sono state scritte in "
                                 "%2.\nRiprovare? (No: uscire senza scriverle)")
                      .arg(count)
                      .arg(where);
        const auto answer =
            m_services.dialogs.Message(text, QStringLiteral("Storia delle prove"),
                                       Dialogs::Icon::Warning, Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Button::No)
            return true;
        if (answer != Dialogs::Button::Yes)
            return false;
    }
    return true;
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

// Beside the main window, on whichever side the screen has room for it, so that the history
// table stays in view.
void Form1::placeBeside(QWidget* window) const {
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect main = frameGeometry();
    QSize size = window->frameGeometry().size();
    // A window not shown yet knows nothing of its frame; the main window's is a good guess.
    if (size == window->size())
        size += frameGeometry().size() - this->size();
    const int top =
        std::clamp(main.top(), area.top(), std::max(area.top(), area.bottom() - size.height()));
    if (main.right() + size.width() < area.right())
        window->move(main.right() + 1, top);
    else if (main.left() - size.width() > area.left())
        window->move(main.left() - size.width(), top);
    else // against the screen's right edge, leaving the history's first columns in view
        window->move(std::max(area.left(), area.right() - size.width()), top);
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
    if (m_busy || tellNothingToReviewToday())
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
        m_testLog.AppendTestLog(line);
        // The history's rows take the one line, and an open chart with them; rows of another
        // log are read afresh only where the chart shows them.
        if (!m_browse->historyModel()->AppendLine(m_testLog, line) && m_chart &&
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

// ---- geometry ----

void Form1::growToFit(QWidget* frame) {
    if (isMaximized() || isFullScreen())
        return;
    const int step = Units::fromTwips(100);
    for (int guard = 0; guard < 200 && clientHeight() - Units::fromPoints(30) < frame->height();
         ++guard) {
        const int before = height();
        resize(width(), height() + step);
        if (height() == before)
            break;
    }
    for (int guard = 0; guard < 200 && clientWidth() < frame->width(); ++guard) {
        const int before = width();
        resize(width() + step, height());
        if (width() == before)
            break;
    }
}

void Form1::placeTotalLabel() {
    m_label1->move(m_listaVoci->width() - m_label1->width(), Units::fromPoints(3));
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutMainWindow();
}

void Form1::LayoutMainWindow() {
    if (isMinimized() || !m_area)
        return;
    const int toolbar = m_bottBar->height();
    const int w = clientWidth();
    const int h = clientHeight();
    const auto pt = [](double points) { return Units::fromPoints(points); };

    // The picture and the tables; skipped in a window too small for them.
    m_sfondo->move((w - m_sfondo->width()) / 2, (toolbar + h - m_sfondo->height()) / 2 - toolbar);
    m_label0->move((w - m_label0->width()) / 2, pt(2));
    const int listTop = pt(2) + pt(15);
    const int listWidth = w - pt(15);
    const int bottomMargin = button(6)->isChecked() ? pt(40) : pt(10);
    const int listHeight = h - toolbar - listTop - bottomMargin;
    if (listWidth > 0 && listHeight > 0) {
        for (QTableView* table : {m_listaVoci, m_listaCri, m_laStoria})
            table->setGeometry(pt(5), listTop, listWidth, listHeight);
        const int first = pt(12);
        const int second = pt(10);
        for (QTableView* table : {m_listaVoci, m_listaCri}) {
            QHeaderView* header = table->horizontalHeader();
            header->resizeSection(0, first);
            header->resizeSection(1, second);
            header->resizeSection(2, (listWidth - pt(25)) * 2 / 5);
            header->resizeSection(3, listWidth - first - second);
        }
        placeTotalLabel();
        // Inside the frame of the table, clear of a scroll bar.
        m_browse->SizeHistoryColumns(m_laStoria->maximumViewportSize().width() -
                                     m_laStoria->verticalScrollBar()->sizeHint().width());
    }
    m_chkCri->move(pt(5), pt(4.5) - 2);
    m_label8->move(pt(21), pt(3));

    // The frames open flush under the toolbar at the left edge.
    for (QWidget* frame :
         std::initializer_list<QWidget*>{m_options, m_rules, m_editor->frameAggiorna(), m_country})
        frame->move(0, 0);
    m_editor->layoutWorkArea(h, toolbar);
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
