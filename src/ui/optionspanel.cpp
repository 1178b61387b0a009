/*
 * Lets the student choose which lessons to test, in what order, and how reviews are dosed, and
 * hands that choice to the shell. The boxes and buttons are the source: choice() and
 * selectedOrder() read them directly, while lessonBoxChanged() mirrors the user's clicks into the
 * shell's lessonState. The flag lessonClickLive, also in the shell, separates those clicks from
 * changes made by code. BuildLessonBoxes() has to run before tallyBoxes() can enable any lesson.
 * Open() locks the menus and prepares a selection, and Confirm() prepares it again, unlocks them
 * and hides the panel.
 */
#include "ui/optionspanel.h"

#include "core/fsrsscheduler.h"
#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "platform/dialogs.h"
#include "ui/framelook.h"
#include "ui/panelshell.h"
#include "ui/programsettings.h"
#include "ui/units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {
QRect twips(int left, int top, int width, int height) {
    return {Units::fromTwips(left), Units::fromTwips(top), Units::fromTwips(width),
            Units::fromTwips(height)};
}
constexpr int kBoxStep = 250; // twips between one lesson box and the next
// These keys find the values saved by earlier runs; under a changed key the field would start
// again from its fallback.
const QString kRetentionKey = QStringLiteral("ripasso/ricordo");
const QString kNewWordsKey = QStringLiteral("ripasso/nuove_al_giorno");
} // namespace

OptionsPanel::OptionsPanel(PanelShell& shell, QWidget* parent) : QFrame(parent), m_shell(shell) {
    FrameLook::SetUp(this, QStringLiteral("FrameOpzioni"), QStringLiteral("OPZIONI"), 150.75,
                     312.75);

    m_lessons = new QGroupBox(QStringLiteral("Lezioni"), this);
    m_lessons->setObjectName(QStringLiteral("FrameLezioni"));
    m_lessons->setGeometry(twips(90, 360, 1350, 5800));
    // Slot 0 is "Tutte" and slots 1 to 20 are the lessons, null until BuildLessonBoxes() fills
    // them, so readers check for null.
    m_ckles.resize(21, nullptr);
    auto* all = new QCheckBox(QStringLiteral("Tutte"), m_lessons);
    all->setObjectName(QStringLiteral("Ckles0"));
    all->setChecked(true);
    all->setGeometry(twips(120, kBoxStep, 1150, kBoxStep));
    all->installEventFilter(this);
    // This fires for changes made by code too. lessonBoxChanged() ignores those unless a click is
    // live, but the counts are refreshed either way.
    connect(all, &QCheckBox::toggled, this, [this](bool on) {
        lessonBoxChanged(0, on);
        showReviewCounts();
    });
    m_ckles[0] = all;

    auto* order = new QGroupBox(QStringLiteral("Sequenza"), this);
    order->setObjectName(QStringLiteral("FrameOrdine"));
    order->setGeometry(twips(1530, 360, 1395, 1560));
    auto* group = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("A caso"), QStringLiteral("Avanti"),
                                  QStringLiteral("Indietro"), QStringLiteral("Critici")};
    // The empty slot 0 makes a button's index equal to its order number, from 1 for "A caso" to 4
    // for "Critici".
    m_options.append(nullptr);
    for (int i = 1; i <= 4; ++i) {
        auto* button = new QRadioButton(captions.at(i - 1), order);
        button->setObjectName(QStringLiteral("Option%1").arg(i));
        button->setGeometry(twips(120, 300 * i, 1200, 280));
        group->addButton(button, i);
        m_options.append(button);
        // Uses clicked, not toggled, so that selectOrder() can set a button without disabling
        // "Ricomincia" or announcing a new choice.
        connect(button, &QRadioButton::clicked, this, [this] {
            m_restart->setEnabled(false);
            emit choiceTouched();
        });
    }
    m_options[2]->setChecked(true);
    buildReviewBox(group);

    m_ok = FrameLook::AddOkButton(this, QStringLiteral("Command5"));
    m_ok->setGeometry(twips(1700, 4800, 1100, 420));
    connect(m_ok, &QPushButton::clicked, this, [this] { Confirm(); });

    m_restart = new QPushButton(QStringLiteral("Ricomincia"), this);
    m_restart->setObjectName(QStringLiteral("Command4"));
    m_restart->setToolTip(QStringLiteral("Ricomincia con le stesse Opzioni"));
    m_restart->setEnabled(false);
    m_restart->setGeometry(twips(1700, 5350, 1100, 420));
}

QCheckBox* OptionsPanel::ckles(int index) const {
    return index >= 0 && index < m_ckles.size() ? m_ckles.at(index) : nullptr;
}

QRadioButton* OptionsPanel::option(int order) const {
    return order >= 1 && order < m_options.size() ? m_options.at(order) : nullptr;
}

// Replaces all twenty lesson boxes with fresh ones, unticked and disabled; tallyBoxes() then
// enables those in use. "Tutte" is kept, and the tab order is chained again because the old boxes
// were part of it.
void OptionsPanel::BuildLessonBoxes() {
    for (int i = 1; i <= 20; ++i) {
        delete m_ckles[i];
        m_ckles[i] = nullptr;
    }
    QWidget* previous = m_ckles[0];
    for (int i = 1; i <= 20; ++i) {
        auto* box = new QCheckBox(QStringLiteral("N.%1").arg(i), m_lessons);
        box->setObjectName(QStringLiteral("Ckles%1").arg(i));
        // "Tutte" takes the first step, so lesson 1 starts at 500 twips and lesson 20 at 5250,
        // ending at 5500 inside the 5800 of the group.
        box->setGeometry(twips(120, kBoxStep * (i + 1), 1150, kBoxStep));
        box->setEnabled(false);
        box->installEventFilter(this);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            lessonBoxChanged(i, on);
            showReviewCounts();
        });
        // A child added to a parent already on screen stays hidden until it is shown explicitly.
        box->show();
        // Tab goes down the lessons before it reaches the order buttons.
        setTabOrder(previous, box);
        m_ckles[i] = box;
        previous = box;
    }
    for (int order = 1; order < m_options.size(); ++order) {
        setTabOrder(previous, m_options[order]);
        previous = m_options[order];
    }
    setTabOrder(previous, m_retention);
    setTabOrder(m_retention, m_newWords);
    setTabOrder(m_newWords, m_ok);
}

// Enables the boxes of lessons whose state is above 0. It never disables one, so a lesson that has
// dropped out needs BuildLessonBoxes() first.
void OptionsPanel::tallyBoxes(const std::array<int, 21>& lessonState) {
    m_ckles[0]->setChecked(true);
    for (int i = 1; i <= 20; ++i)
        if (lessonState[i] > 0 && m_ckles[i])
            m_ckles[i]->setEnabled(true);
}

// Reads the boxes themselves, not lessonState, so it matches what is on screen even after a change
// made by code. A lesson without a box counts as not chosen.
LessonChoice OptionsPanel::choice() const {
    LessonChoice c;
    c.all = m_ckles[0]->isChecked();
    for (int i = 1; i <= 20; ++i)
        c.lesson[i] = m_ckles[i] && m_ckles[i]->isChecked();
    c.order = selectedOrder();
    return c;
}

int OptionsPanel::selectedOrder() const {
    for (int i = 1; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            return i;
    return 0;
}

// A number outside the buttons' range is ignored and the current order stays selected.
void OptionsPanel::selectOrder(int order) {
    if (order >= 1 && order < m_options.size())
        m_options[order]->setChecked(true);
}

bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The boxes act only on the user's own changes, which start with a press on a box
    // (by mouse, or by the space bar for keyboard users).
    if (event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::KeyPress &&
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space))
        m_shell.lessonClickLive = 1;
    // The event is passed on, so the box still toggles; the flag is already set when its toggled
    // signal arrives.
    return QFrame::eventFilter(watched, event);
}

// Beside the four orders, in a box of its own below them, so that none of them moves.
void OptionsPanel::buildReviewBox(QButtonGroup* group) {
    auto* box = new QGroupBox(QStringLiteral("Ripasso"), this);
    box->setObjectName(QStringLiteral("FrameRipasso"));
    box->setGeometry(twips(1530, 1980, 1395, 2790));
    auto* review = new QRadioButton(QStringLiteral("Ripasso"), box);
    review->setObjectName(QStringLiteral("Option5"));
    review->setGeometry(twips(120, 260, 1200, 280));
    // The shared group makes "Ripasso" exclusive with the four orders; radio buttons exclude each
    // other by themselves only within one parent, and this one sits in another box.
    group->addButton(review, TestEngine::kReviewOrder);
    // Has to come after the four orders, so that it lands at index 5, the number selectedOrder()
    // returns for it.
    m_options.append(review);
    connect(review, &QRadioButton::clicked, this, [this] {
        m_restart->setEnabled(false);
        emit choiceTouched();
    });

    m_reviewCounts = new QLabel(box);
    m_reviewCounts->setObjectName(QStringLiteral("LabRipasso"));
    m_reviewCounts->setWordWrap(true);
    m_reviewCounts->setGeometry(twips(120, 550, 1200, 720)); // three lines

    // Each caption over its field, in as many lines as it takes. The value is the one of the
    // last run, and is kept as soon as the student changes it.
    const auto spin = [box](const QString& name, const QString& key, const QString& caption,
                            const QString& tip, int top, int lines, int min, int max,
                            int fallback) {
        auto* label = new QLabel(caption, box);
        label->setWordWrap(true);
        label->setGeometry(twips(120, top, 1200, 240 * lines));
        auto* field = new QSpinBox(box);
        field->setObjectName(name);
        field->setRange(min, max);
        // Set before the connection below, so loading a value does not write it straight back.
        field->setValue(ProgramSettings().number(key, min, max, fallback));
        connect(field, &QSpinBox::valueChanged, field,
                [key](int v) { ProgramSettings().setValue(key, v); });
        field->setGeometry(twips(120, top + 240 * lines + 10, 540, 320));
        field->setAccessibleName(caption);
        field->setToolTip(tip);
        field->setAccessibleDescription(tip);
        label->setBuddy(field);
        return field;
    };
    // The default is a fraction. Adding 0.5 before the cut to int rounds it: a product of 89.99
    // gives 90 instead of 89.
    m_retention =
        spin(QStringLiteral("Ritenzione"), kRetentionKey, QStringLiteral("Ricordo %"),
             QStringLiteral("La probabilità di ricordare una parola a cui mirano i ripassi"), 1290,
             1, 70, 97, int(FsrsScheduler::kDefaultRetention * 100 + 0.5));
    m_newWords =
        spin(QStringLiteral("NuoveAlGiorno"), kNewWordsKey, QStringLiteral("Nuove al giorno"),
             QStringLiteral("Quante parole mai ripassate il Ripasso aggiunge ogni giorno"), 1880, 2,
             0, 999, TestEngine::kDefaultNewWordsPerDay);
    // Beside the field: the retention that, simulating this student's memory, gives the most
    // words remembered for each answer.
    m_recommendation = new QLabel(box);
    m_recommendation->setObjectName(QStringLiteral("RicordoConsigliato"));
    m_recommendation->setGeometry(twips(120 + 540 + 30, 1290 + 240 + 10, 1395 - 735, 320));
    QFont small = m_recommendation->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_recommendation->setFont(small);
    // Connected after the field's own saving slot, so the setting is stored before the signal goes
    // out. The counts come last, when directly connected listeners have already had the new
    // percentage.
    connect(m_retention, &QSpinBox::valueChanged, this, [this](int v) {
        emit retentionChanged(v);
        showReviewCounts();
    });
    connect(m_newWords, &QSpinBox::valueChanged, this, [this](int v) {
        emit newWordsPerDayChanged(v);
        showReviewCounts();
    });
}

void OptionsPanel::setRecommendedRetention(int percent) {
    m_recommendation->setText(QStringLiteral("cons. %1").arg(percent));
    const QString tip =
        QStringLiteral("Ricordo consigliato: %1 %, quello che dà più parole ricordate per "
                       "risposta secondo la tua memoria")
            .arg(percent);
    m_recommendation->setToolTip(tip);
    m_recommendation->setAccessibleName(tip);
    // Built from the field's unchanged tooltip each time, so a new recommendation replaces the
    // previous one instead of piling up behind it.
    m_retention->setAccessibleDescription(m_retention->toolTip() + QStringLiteral(". ") + tip);
}

// Only stores the function; the label changes at the next showReviewCounts(), for instance when
// the panel opens.
void OptionsPanel::setReviewCounter(std::function<ReviewCounts(const LessonChoice&)> counter) {
    m_counter = std::move(counter);
}

void OptionsPanel::showReviewCounts() {
    if (!m_counter)
        return;
    const ReviewCounts counts = m_counter(choice());
    m_reviewCounts->setText(
        QStringLiteral("Da ripassare oggi: %1, nuove: %2").arg(counts.due).arg(counts.newWords));
}

// In lessonState, 2 is a chosen lesson, 1 one that can be chosen but is not, and 0 leaves its box
// disabled. "Tutte" and the single lessons exclude each other, and keeping them so toggles other
// boxes, which calls this function again from within.
void OptionsPanel::lessonBoxChanged(int index, bool checked) {
    if (m_shell.lessonClickLive != 1)
        return;
    m_restart->setEnabled(false);
    emit choiceTouched();
    auto& state = m_shell.lessonState;
    if (index == 0) {
        for (int i = 1; i <= 20; ++i) {
            if (m_ckles[i] && m_ckles[i]->isEnabled()) {
                state[i] = 1;
                // Unticking a chosen box re-enters this function for that lesson, which writes the
                // same 1. When the last one goes, it ticks "Tutte"; if the user has just ticked
                // that, nothing changes and no further signal follows.
                m_ckles[i]->setChecked(false);
            }
        }
        return;
    }
    if (checked) {
        state[index] = 2;
        // Must come before "Tutte" is unticked. With the flag still 1, that change would run the
        // branch above, set every enabled lesson back to 1 and untick the box just chosen.
        m_shell.lessonClickLive = 0;
        m_ckles[0]->setChecked(false);
        return;
    }
    state[index] = 1;
    bool anyChosen = false;
    for (int i = 1; i <= 20; ++i)
        anyChosen = anyChosen || state[i] == 2;
    // With lessons 3 and 5 chosen, unticking 3 leaves state 2 on lesson 5 and "Tutte" off;
    // unticking 5 as well brings "Tutte" back.
    if (!anyChosen)
        m_ckles[0]->setChecked(true);
}

void OptionsPanel::Open() {
    for (const char* name : {"menuFile", "menuView", "menuEdit", "menuTest", "menuOptions"})
        m_shell.setMenuEnabled(QString::fromLatin1(name), false);
    m_shell.setButtonPressed(7, true);
    // The list is shown by lesson and, within a lesson, alphabetically; it no longer keeps
    // itself sorted by a clicked column, so entries added later go at its end.
    m_shell.vocabulary().setAutoSort(false);
    m_shell.vocabulary().sortByColumn(VocabularyList::EnglishColumn, Qt::AscendingOrder);
    // The lesson sort comes second because the last sort decides the main order; the alphabetical
    // order within a lesson relies on equal rows keeping their places.
    m_shell.vocabulary().sortByColumn(VocabularyList::LessonColumn, Qt::AscendingOrder);
    show();
    raise();
    // Has to precede PrepareSelection(), which takes the order from the selected button.
    selectOrder(m_shell.testOrder());
    m_shell.PrepareSelection();
    showReviewCounts();
    m_shell.growToFit(this);
    // Keyboard users start at the lessons, as the panel opens with F2.
    m_ckles[0]->setFocus();
}

// Returns false when the selection is empty and the student does not accept "Avanti" instead; the
// panel then stays open with the menus still disabled.
bool OptionsPanel::Confirm() {
    m_shell.PrepareSelection(); // takes the order from the selected button
    if (m_shell.candidateCount() == 0) {
        const auto answer = m_shell.services().dialogs.Message(
            QStringLiteral("Scelta vuota ... asunto 'Avanti'"),
            QStringLiteral("Rifare la scelta..."), Dialogs::Icon::None, Dialogs::Buttons::OkCancel);
        if (answer != Dialogs::Button::Ok)
            return false;
        selectOrder(2);
        m_shell.PrepareSelection();
    }
    // Ends the live click, so that boxes changed by code after the panel closes do not alter
    // lessonState.
    m_shell.lessonClickLive = 0;
    // The same five menus that Open() disables; a name missing here would leave its menu disabled
    // after closing.
    for (const char* name : {"menuFile", "menuView", "menuEdit", "menuTest", "menuOptions"})
        m_shell.setMenuEnabled(QString::fromLatin1(name), true);
    hide();
    m_shell.setButtonPressed(7, false);
    m_shell.panelState = PanelShell::NoPanel;
    return true;
}
