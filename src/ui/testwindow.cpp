/*
 * Runs one test on the screen: it shows or speaks a word, passes what is typed to the TestEngine
 * and displays the score, faces, help and messages that the engine hands back. A click on the main
 * button draws a word and starts the answer timer; each change in the answer box goes through
 * answerChanged(), which on completion stops that timer, starts the waiting timer and gives the
 * focus back to the button. The rules of the test stay in the engine, while this class keeps only
 * what the display needs, such as the last announcement and the hidden word. Once m_closed is set,
 * the click and replay handlers do nothing.
 */
#include "ui/testwindow.h"

#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "ui/backgroundpicture.h"
#include "ui/pictures.h"
#include "ui/showntext.h"
#include "ui/testwindowhost.h"
#include "ui/units.h"
#include "ui/windowkeys.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {

const QString kVai = QStringLiteral("Vai!");

// Without a default case a compiler that checks switches can point out a Face added later; until
// it has a picture it falls through to the neutral one.
QString facePicture(Face face) {
    switch (face) {
    case Face::Smiling:
        return QStringLiteral("face-smiling");
    case Face::Laughing:
        return QStringLiteral("face-laughing");
    case Face::Sad:
        return QStringLiteral("face-sad");
    case Face::Neutral:
        break;
    }
    return QStringLiteral("face-neutral");
}

// Width and height are converted, not the right and bottom edges, because QRect puts those one
// unit short of x + width and y + height.
QRect fromTwips(const QRect& r) {
    return {Units::fromTwips(r.x()), Units::fromTwips(r.y()), Units::fromTwips(r.width()),
            Units::fromTwips(r.height())};
}

QFont headingFont() {
    QFont f(QStringLiteral("serif"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(12);
    f.setBold(true);
    return f;
}

// The hourglass while a word is drawn, whatever way the drawing ends.
struct BusyPointer {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. A copy of
    // this object would restore twice, hence the deleted copy operations.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

TestWindow::TestWindow(const TestLook& look, TestEngine& engine, Services services,
                       TestWindowHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_look(look), m_engine(engine), m_services(services),
      m_host(host) {
    // Closing the window also deletes it, so it has to be created with new and must not be used
    // after close() by whoever holds a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(look.objectName);
    // Everything below reaches into the widgets, timers and labels made here, so this has to come
    // first.
    build();

    // Load: the caption, the pictures, empty boxes, the score as it stands.
    setWindowTitle(look.caption);
    setWindowIcon(Pictures::icon(look.icon));
    // The engine is opened before its state is read: the button, points and counts shown next are
    // those it has after opening.
    m_engine.OpenTestWindow();
    applyButton(m_engine.state().button);
    showCounts();
    hideBursts();

    resize(Units::fromTwips(look.clientWidth), Units::fromTwips(look.clientHeight));
    // Centred in the part of the screen that panels leave free: in an area 1920 wide starting at
    // 0, a window 600 wide starts at (1920 - 600) / 2 = 660. Without a screen the position is left
    // to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    m_command1->setFocus();
}

TestWindow::~TestWindow() = default;

// Every widget and timer gets this window as parent, so Qt deletes them with it. Positions are
// absolute and set once; resizeEvent() later adapts the background alone.
void TestWindow::build() {
    m_bandiera = new BackgroundPicture(Pictures::path(m_look.background), this);
    m_bandiera->setObjectName(QStringLiteral("bandiera"));
    m_bandiera->lower();

    for (const TestLook::Heading& h : m_look.headings) {
        auto* label = new QLabel(h.text, this);
        label->setObjectName(h.name);
        label->setFont(headingFont());
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(fromTwips(h.rect));
        // Black on the pale pictures, whatever the desktop's colours.
        label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        label->setAccessibleName(TestLook::Spoken(h.text));
    }

    // Only in the ToMine test is the student's language typed; the other two take English. The
    // flag must agree with answerBox(), otherwise the box that is connected and focused would be
    // the read-only one.
    const bool englishAnswers = m_look.direction != Direction::ToMine;
    m_textin = makeBox(QStringLiteral("Textin"), m_look.englishBox, englishAnswers);
    m_textit = makeBox(QStringLiteral("Textit"), m_look.mineBox, !englishAnswers);
    // The heading has to end above the box and start less than 500 twips over its top. In the
    // listening look the English box starts at 1800, so the heading at 1500 names it and the title
    // at 1000 does not.
    for (const TestLook::Heading& h : m_look.headings) {
        // A box is known to a screen reader by the heading over it.
        if (h.rect.bottom() < m_look.englishBox.top() &&
            h.rect.top() > m_look.englishBox.top() - 500)
            m_textin->setAccessibleName(TestLook::Spoken(h.text));
        if (h.rect.bottom() < m_look.mineBox.top() && h.rect.top() > m_look.mineBox.top() - 500)
            m_textit->setAccessibleName(TestLook::Spoken(h.text));
    }
    // Only the answer box is connected, so filling the other one with a word or its meaning is not
    // checked as an answer.
    connect(answerBox(), &QLineEdit::textChanged, this, &TestWindow::answerChanged);

    m_lablez = new QLabel(this);
    m_lablez->setObjectName(QStringLiteral("Lablez"));
    m_lablez->setGeometry(fromTwips(QRect(1800, 300, 3000, 300)));
    m_lablez->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_lablez->setVisible(m_look.showsLesson);

    // This text and that of Label4 last only until the constructor calls showCounts().
    m_labpunti = new QLabel(QStringLiteral("1000"), this);
    m_labpunti->setObjectName(QStringLiteral("labpunti"));
    m_labpunti->setGeometry(fromTwips(QRect(6825, 90, 1695, 585)));
    m_labpunti->setAlignment(Qt::AlignCenter);
    QFont pointsFont(QStringLiteral("serif"));
    pointsFont.setStyleHint(QFont::Serif);
    pointsFont.setBold(true);
    pointsFont.setPointSizeF(m_look.direction == Direction::Listening ? 26.25 : 25);
    m_labpunti->setFont(pointsFont);
    m_labpunti->setStyleSheet(QStringLiteral("color: white; background: black;"));

    m_label4 = new QLabel(QStringLiteral("Fatti = Critici ="), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setGeometry(fromTwips(QRect(5760, 750, 2775, 255)));
    m_label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label4->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    m_command1 = makeButton(QStringLiteral("Command1"), kVai, QStringLiteral("face-neutral"),
                            QPoint(240, 3495));
    m_command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("Soccorso"),
                            QStringLiteral("help-cross"), QPoint(3720, 3480));
    // Timer1Tick() shows it when the engine allows help, and hides it again when it does not.
    m_command2->hide();
    m_command3 = makeButton(QStringLiteral("Command3"), QStringLiteral("Ritorno"),
                            QStringLiteral("return-arrow"), QPoint(7080, 3480));
    // Disabled while a word is answered, its caption ("Sei lento!") must still be read.
    QPalette steady = m_command1->palette();
    steady.setColor(QPalette::Disabled, QPalette::ButtonText,
                    steady.color(QPalette::Active, QPalette::ButtonText));
    m_command1->setPalette(steady);
    connect(m_command1, &QToolButton::clicked, this, &TestWindow::Command1Click);
    connect(m_command2, &QToolButton::clicked, this, &TestWindow::Command2Click);
    connect(m_command3, &QToolButton::clicked, this, &TestWindow::Command3Click);

    // In the free corner right of the Ctrl label and the slow-replay hint, so that nothing
    // else moves.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LabParola"));
    m_progress->setGeometry(fromTwips(QRect(6360, 4560, 2175, 330)));
    m_progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    m_label5 = new QLabel(m_look.ctrlLabel, this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setGeometry(fromTwips(QRect(120, 4560, 2535, 375)));
    QFont ctrlFont = font();
    ctrlFont.setPointSizeF(9.75);
    ctrlFont.setBold(true);
    m_label5->setFont(ctrlFont);
    m_label5->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));
    m_label5->hide();

    // In the free space right of Label5, on its line, so that nothing else moves.
    m_slowHint = new QLabel(QStringLiteral("F5 per riascoltare lentamente"), this);
    m_slowHint->setObjectName(QStringLiteral("LabelPiano"));
    m_slowHint->setGeometry(fromTwips(QRect(2700, 4560, 3600, 360)));
    m_slowHint->setFont(ctrlFont);
    m_slowHint->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0); background: transparent;"));
    m_slowHint->hide();

    m_aiuto = new QLineEdit(this);
    m_aiuto->setObjectName(QStringLiteral("aiuto"));
    m_aiuto->setAccessibleName(QStringLiteral("Soccorso"));
    m_aiuto->setReadOnly(true);
    m_aiuto->setGeometry(fromTwips(QRect(210, 4920, 8400, 480)));
    m_aiuto->setStyleSheet(QStringLiteral("color: black; background: white;"));
    m_aiuto->hide();

    // Heard, not seen: a label without text, a point in the corner, whose accessible name is
    // what the window last told.
    m_announcement = new QLabel(this);
    m_announcement->setObjectName(QStringLiteral("Annuncio"));
    m_announcement->setGeometry(0, 0, 1, 1);
    m_announcement->setAccessibleName(m_look.caption.trimmed());

    const QSize burst(Units::fromTwips(1560), Units::fromTwips(1215));
    // Both bursts use this one rectangle, since Timer3Tick() shows them in turn. It starts 120
    // twips above the window, so the top of the picture is cut off.
    const QRect burstRect = fromTwips(QRect(120, -120, 1560, 1215));
    m_imHai = new QLabel(this);
    m_imHai->setObjectName(QStringLiteral("ImHai"));
    m_imHai->setAccessibleName(QStringLiteral("Ahi"));
    m_imHai->setPixmap(Pictures::pixmap(QStringLiteral("burst-ahi"), burst));
    m_imHai->setGeometry(burstRect);
    m_imOhi = new QLabel(this);
    m_imOhi->setObjectName(QStringLiteral("ImOhi"));
    m_imOhi->setAccessibleName(QStringLiteral("Ohi"));
    m_imOhi->setPixmap(Pictures::pixmap(QStringLiteral("burst-ohi"), burst));
    m_imOhi->setGeometry(burstRect);

    // The timers are made stopped. Timer1 runs while a word is being answered, Timer2 from the
    // completed answer to the next word, and Timer3 only for words that blink.
    const auto makeTimer = [this](const char* name, int interval, void (TestWindow::*tick)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, tick);
        return timer;
    };
    m_timer1 = makeTimer("Timer1", 1000, &TestWindow::Timer1Tick);
    m_timer2 = makeTimer("Timer2", 1000, &TestWindow::Timer2Tick);
    m_timer3 = makeTimer("Timer3", 500, &TestWindow::Timer3Tick);

    // Keys reach the window before the box or button that has the focus, for Ctrl.
    for (QWidget* w : std::initializer_list<QWidget*>{m_textin, m_textit, m_aiuto, m_command1,
                                                      m_command2, m_command3})
        w->installEventFilter(this);
    // Escape leaves the test as "Ritorno" does.
    WindowKeys::CloseOnEscape(this, [this] { Command3Click(); });
    // Tab goes from the answer to the main button, then to help and to the return button.
    setTabOrder(answerBox(), m_command1);
    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_command3);
}

// Makes either box; `answer` decides whether it can be typed into and whether a mouse click may
// focus it.
QLineEdit* TestWindow::makeBox(const QString& name, const QRect& twips, bool answer) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(fromTwips(twips));
    QFont f = box->font();
    f.setPointSizeF(13.5);
    f.setBold(true);
    box->setFont(f);
    // The shown word cannot be typed into; it stays readable and reachable for a screen reader.
    box->setReadOnly(!answer);
    if (!answer)
        box->setFocusPolicy(Qt::TabFocus);
    // The colours are set in the palette because answerChanged() changes the text colour there; a
    // colour from a style sheet would take precedence over it.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    return box;
}

QToolButton* TestWindow::makeButton(const QString& name, const QString& caption,
                                    const QString& picture, const QPoint& twips) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setIcon(steadyIcon(picture));
    const int side = Units::fromTwips(480);
    button->setIconSize(QSize(side, side));
    button->setGeometry(QRect(fromTwips(QRect(twips, QSize(1635, 990)))));
    // A QToolButton takes the focus by Tab alone unless told otherwise; this adds the click. Enter
    // is handled in eventFilter().
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The one place that decides which box is typed into; the connection, the focus and the
// announcements all go through it.
QLineEdit* TestWindow::answerBox() const {
    return m_look.direction == Direction::ToMine ? m_textit : m_textin;
}

// A picture that looks the same whether its button is enabled or not: the face on a disabled
// "Traduci..." is what tells the student he is slow. Each is drawn once, the faces change at
// every word.
QIcon TestWindow::steadyIcon(const QString& picture) {
    if (const auto found = m_icons.constFind(picture); found != m_icons.cend())
        return *found;
    const int side = Units::fromTwips(480);
    const QPixmap pm = Pictures::pixmap(picture, QSize(side, side));
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    // Without a picture for the disabled state Qt would make a greyed one from the normal picture.
    icon.addPixmap(pm, QIcon::Disabled);
    m_icons.insert(picture, icon);
    return icon;
}

// Caption and accessible name change together, so that what is read aloud is what is shown.
void TestWindow::applyButton(const ButtonLook& look) {
    m_command1->setText(look.caption);
    m_command1->setAccessibleName(look.caption);
    m_command1->setIcon(steadyIcon(facePicture(look.face)));
    m_command1->setToolTip(look.toolTip);
}

void TestWindow::showCounts() {
    showPoints(m_engine.state().points);
    m_label4->setText(m_engine.countsText());
}

void TestWindow::showPoints(int points) {
    m_labpunti->setText(QString::number(points));
    // The label shows a bare number; a listener needs to be told what it counts.
    m_labpunti->setAccessibleName(QStringLiteral("Punti: %1").arg(points));
}

// ---- what a screen reader is told ----

void TestWindow::announce(const QString& text, QWidget* target) {
    // The description stays on the target, where a screen reader can find it again after the alert
    // has passed. With a null target only the alert is sent.
    if (target)
        target->setAccessibleDescription(text);
    m_announcement->setAccessibleName(text);
    // Told even when it repeats the last one: a second wrong key is news too.
    QAccessibleEvent alert(m_announcement, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Only a change is told: the first wrong key, and being right again after it.
void TestWindow::announceTyping(const AnswerChecked& checked) {
    const bool typed = !answerBox()->text().isEmpty();
    // 0 stands for an empty box, 1 for right so far, 2 for wrong.
    const int state = !typed ? 0 : checked.wrong ? 2 : 1;
    // Typing "ca" for "cane" tells "Giusto finora" at the "c" (0 to 1) and is silent at the "a"
    // (still 1). A wrong key moves to 2 and is told; another one is told again only when the
    // engine asks for the alert sound.
    if (state == m_typingState && !checked.playAlert)
        return;
    m_typingState = state;
    // An emptied box gets its word announcement back quietly, with no alert.
    if (state == 0)
        answerBox()->setAccessibleDescription(m_wordAnnouncement);
    else
        announce(
            (state == 2 ? QStringLiteral("Tasto sbagliato. ") : QStringLiteral("Giusto finora. ")) +
                m_wordAnnouncement,
            answerBox());
}

// "Giusto: cane. Con soccorso, ora è critica. Punti: 1004. Fatti =1 Critici =1."
QString TestWindow::outcomeText(int criticalDeltaBefore) const {
    // Read after CheckAnswer(), so the state already includes this answer; only the earlier
    // criticalDelta has to be passed in.
    const TestState& st = m_engine.state();
    QString text = QStringLiteral("Giusto: %1.").arg(answerBox()->text().trimmed());
    QStringList how;
    if (st.wrongKeys > 0)
        how << (st.wrongKeys == 1 ? QStringLiteral("un tasto sbagliato")
                                  : QStringLiteral("%1 tasti sbagliati").arg(st.wrongKeys));
    if (st.helpUsed)
        how << QStringLiteral("con soccorso");
    // A fall in the number means the word has just become critical, a rise that it no longer is: 0
    // before and -1 now reads "ora è critica". An equal value adds nothing.
    if (st.criticalDelta < criticalDeltaBefore)
        how << QStringLiteral("ora è critica");
    else if (st.criticalDelta > criticalDeltaBefore)
        how << QStringLiteral("non è più critica");
    if (!how.isEmpty()) {
        // One wrong key and help give "Un tasto sbagliato, con soccorso." The list is not empty
        // here, so there is a first letter to raise.
        QString part = how.join(QStringLiteral(", "));
        part[0] = part[0].toUpper();
        text += QLatin1Char(' ') + part + QLatin1Char('.');
    }
    if (listening())
        text += QStringLiteral(" Significa: %1.").arg(st.mineText);
    // arg() applies to the literal before the sum is made, so a percent sign in the typed answer
    // is not taken for a placeholder. The caption comes from the engine because the button itself
    // is updated only later in answerChanged().
    return text + QStringLiteral(" Punti: %1. %2. %3")
                      .arg(st.points)
                      .arg(m_engine.countsText(), m_engine.state().button.caption);
}

void TestWindow::hideBursts() {
    m_imHai->hide();
    m_imOhi->hide();
}

void TestWindow::speak(const QString& text, double pace) {
    // Both calls report failure by returning false, which is told to the student once per window.
    const bool said = pace == 1.0 ? m_services.speech.SpeakText(text)
                                  : m_services.speech.SpeakTextAtPace(text, pace);
    if (!said)
        tellSpeechFailed();
}

// The visibility of Label5 is also the switch for the replay keys: CtrlPressed() and
// SlowReplayPressed() do nothing while it is hidden.
void TestWindow::showReplay(bool shown) {
    m_label5->setVisible(shown);
    m_slowHint->setVisible(shown);
}

void TestWindow::tellSpeechFailed() {
    if (m_speechFailed)
        return;
    // Set before the message, so that another failure while it is on the screen does not open a
    // second one.
    m_speechFailed = true;
    m_services.dialogs.Message(QStringLiteral("Qualche malfunzionamento..."),
                               QStringLiteral("Attenzione"), Dialogs::Icon::Error,
                               Dialogs::Buttons::Ok);
}

// ---- the main button ----

void TestWindow::Command1Click() {
    // The button is hidden once the words have run out, and from then on no further word may be
    // drawn.
    if (m_closed || m_command1->isHidden())
        return;
    // Replay is off until the next word is ready, otherwise the keys would still speak the old
    // one.
    showReplay(false);
    m_textin->clear();
    // If the answer box still holds text, clearing it emits textChanged, so answerChanged() runs
    // with an empty string before the next word is drawn.
    m_textit->clear();
    // The help was for the word before: its button and its text go with it.
    m_command2->hide();
    m_aiuto->clear();
    m_aiuto->hide();
    // repaint() paints at once, whereas update() would wait for the event loop, and the old word
    // would stay visible while the new one is drawn and spoken.
    if (listening())
        repaint();
    m_timer3->stop();
    hideBursts();
    // Drawing takes no time, but at the end of the words it asks whether to start again or
    // says the critical words are done: no hourglass over those questions.
    m_engine.DrawNextWord();
    if (m_engine.state().wordsExhausted) {
        wordsRanOut();
        return;
    }
    // The hourglass until the word is ready to be answered (in the listening test, until it
    // has been said), but never over a message the student has to read.
    std::optional<BusyPointer> busy(std::in_place);

    const WordShown shown = m_engine.ShowWord(m_look.direction);
    m_progress->setText(m_engine.ProgressText());
    // The bursts were hidden above, so the first one appears at the first tick, half a second from
    // now.
    if (shown.blink)
        m_timer3->start();
    else
        m_timer3->stop();

    if (listening()) {
        // The word is kept here because its box must stay empty for the answer; replayText() reads
        // it back.
        m_hiddenWord = m_engine.state().engText;
        showReplay(true);
        if (!m_services.speech.SpeakText(m_hiddenWord)) {
            // The hourglass goes before the message. That is why the word is spoken directly here
            // and not through speak(), which would show the message under the busy pointer.
            busy.reset();
            tellSpeechFailed();
        }
    } else {
        ShownText::Show(m_look.direction == Direction::ToMine ? m_textin : m_textit,
                        shown.shownText);
        m_lablez->setText(shown.lessonLabel);
        // Stays disabled until answerChanged() sees the word completed. In the listening test it
        // is left enabled.
        m_command1->setEnabled(false);
    }
    // Reset for the new word, so that its first letter is news again to announceTyping().
    m_typingState = 0;
    // Kept in a member because announceTyping() repeats it after each change from right to wrong.
    // The progress label must already hold the new text.
    m_wordAnnouncement = m_look.wordAnnouncement(m_progress->text(), shown.shownText);
    announce(m_wordAnnouncement, answerBox());
    answerBox()->setFocus();
    // The answer timer takes over from the waiting timer that answerChanged() started after the
    // previous word.
    m_timer1->start();
    m_timer2->stop();
    applyButton(shown.button);
}

// With the main button hidden, the student can only go back. The focus ends on the return button,
// which is also where the announcement is placed.
void TestWindow::wordsRanOut() {
    m_command1->hide();
    m_command2->hide();
    m_timer2->stop();
    m_timer3->stop();
    m_engine.ClearCandidates();
    announce(QStringLiteral("Vocaboli completati."), m_command3);
    m_services.dialogs.Message(QStringLiteral("Vocaboli completati\r\nScegli nuove Opzioni dalla "
                                              "finestra principale del programma"),
                               QString(), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    // Called only after the message has been dismissed and the engine's candidates have been
    // cleared.
    m_host.PrepareSelection();
    m_command3->setFocus();
}

// ---- typing ----

void TestWindow::answerChanged(const QString& text) {
    // CheckAnswer() can change criticalDelta, so the old value is taken first; outcomeText() needs
    // both to tell whether the word became critical.
    const int criticalBefore = m_engine.state().criticalDelta;
    const AnswerChecked checked = m_engine.CheckAnswer(text);
    QLineEdit* box = answerBox();
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, checked.wrong ? QColor(255, 0, 0) : QColor(Qt::black));
    box->setPalette(palette);
    if (checked.playAlert)
        m_services.sound.StartSoundFile(QStringLiteral("alert.wav"));
    // Up to here the steps run at every change of the text; what follows runs only when the engine
    // says that the answer is complete.
    if (!checked.completed) {
        announceTyping(checked);
        return;
    }
    // Told on the button that takes the focus, so that it is heard as the focus moves.
    announce(outcomeText(criticalBefore), m_command1);

    // The meaning appears only now, since showing it earlier would give the word away.
    if (listening()) {
        m_command2->hide();
        m_aiuto->hide();
        ShownText::Show(m_textit, m_engine.state().mineText);
    }
    for (int i = 0; i < checked.beeps; ++i)
        m_services.sound.SystemBeep();
    // In the two translation tests this is the first moment at which the replay keys work.
    showReplay(true);
    applyButton(checked.button);
    // Enabled before it gets the focus, because a disabled widget cannot take it.
    m_command1->setEnabled(true);
    m_command1->setFocus();
    m_timer1->stop();
    m_timer2->start();
    showCounts();
    // Last, so that the score, the button and the timers are already up to date behind the
    // message.
    if (checked.showSynonyms)
        m_services.dialogs.Message(checked.synonymsText, checked.synonymsTitle,
                                   Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

// ---- help ----

void TestWindow::Command2Click() {
    if (m_closed)
        return;
    // The engine chooses the help text and returns the points to show with it.
    const HelpShown help = m_engine.HelpClick();
    ShownText::Show(m_aiuto, help.text);
    m_aiuto->show();
    showPoints(help.points);
    announce(QStringLiteral("Soccorso: %1. Punti: %2.").arg(help.text).arg(help.points),
             answerBox());
    // Clicking took the focus from the answer; giving it back lets the student go on typing.
    answerBox()->setFocus();
}

// ---- the timers ----

void TestWindow::Timer1Tick() {
    const AnswerTick tick = m_engine.AnswerTimerTick();
    // The button is present only in a tick that changes it, so the face and caption are not
    // announced every second.
    if (tick.button) {
        applyButton(*tick.button);
        announce(tick.button->caption, answerBox());
    }
    if (tick.showHelpButton) {
        // Checked before show(), so that the help is announced when it appears and not at each
        // later tick.
        if (m_command2->isHidden())
            announce(QStringLiteral("Soccorso disponibile."), answerBox());
        m_command2->show();
    } else {
        m_command2->hide();
        m_aiuto->hide();
    }
    setWindowTitle(tick.windowCaption);
    showPoints(tick.points);
    for (int i = 0; i < tick.beeps; ++i)
        m_services.sound.SystemBeep();
}

void TestWindow::Timer2Tick() {
    const WaitTick tick = m_engine.WaitTimerTick();
    // As in Timer1Tick(), an empty value leaves the button as it is. The engine also decides when
    // the waiting is over and the timer can stop.
    if (tick.button)
        applyButton(*tick.button);
    if (tick.stopTimer)
        m_timer2->stop();
}

void TestWindow::Timer3Tick() {
    // The engine says whose turn it is, and each picture gets the opposite visibility of the
    // other, so one of the two is showing.
    const bool hai = m_engine.BlinkTimerTick() == BlinkPicture::Hai;
    m_imHai->setVisible(hai);
    m_imOhi->setVisible(!hai);
}

// ---- keys ----

void TestWindow::CtrlPressed() {
    if (m_closed || m_label5->isHidden())
        return;
    speak(replayText());
}

void TestWindow::SlowReplayPressed() {
    if (m_closed || m_label5->isHidden())
        return;
    speak(replayText(), SlowReplayPace);
}

// In the listening test the box holds only what has been typed, so the stored word is spoken. In
// the others it is the English box: the word shown in ToMine, the completed answer in ToEnglish.
QString TestWindow::replayText() const {
    return listening() ? m_hiddenWord : m_textin->text();
}

bool TestWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control) {
            // Taken here, so that it does not reach the window a second time.
            if (!key->isAutoRepeat())
                CtrlPressed();
            return true;
        }
        if (key->key() == Qt::Key_F5) {
            if (!key->isAutoRepeat())
                SlowReplayPressed();
            // Consumed even when the key repeats, so that holding it down neither speaks again nor
            // reaches keyPressEvent().
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            qobject_cast<QToolButton*>(watched)) {
            // Enter presses a picture button as it does an ordinary one.
            static_cast<QToolButton*>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Serves the keys that no filtered child has taken, for instance when the window itself has the
// focus. The filter consumes Ctrl and F5, so one press is not spoken twice.
void TestWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control && !event->isAutoRepeat())
        CtrlPressed();
    if (event->key() == Qt::Key_F5 && !event->isAutoRepeat())
        SlowReplayPressed();
    QWidget::keyPressEvent(event);
}

// ---- closing ----

void TestWindow::Command3Click() {
    if (m_closed)
        return;
    // Taken before close(), because the window is deleted on closing and its members should not be
    // read afterwards. close() runs closeEvent() first, so the host gets CloseTestWindow() before
    // ReturnFromTest().
    TestWindowHost& host = m_host;
    close();
    host.ReturnFromTest();
}

void TestWindow::closeEvent(QCloseEvent* event) {
    // The host is told once, even if a second close event arrives. Stopping the timers keeps a
    // late tick from reaching the engine. A window closed by its title bar comes here without
    // Command3Click(), so ReturnFromTest() is not called then.
    if (!m_closed) {
        m_closed = true;
        m_timer1->stop();
        m_timer2->stop();
        m_timer3->stop();
        m_host.CloseTestWindow();
    }
    event->accept();
}

void TestWindow::resizeEvent(QResizeEvent* event) {
    // The picture fills the whole window at any size; the other widgets keep the places given in
    // build().
    m_bandiera->setGeometry(rect());
    QWidget::resizeEvent(event);
}
