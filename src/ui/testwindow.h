#pragma once

#include "core/testengine.h"
#include "ui/services.h"
#include "ui/testlook.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

class BackgroundPicture;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TestWindowHost;

// One test window for the three tests; the look says which. The engine decides every score,
// caption and colour; the window passes it each change of the answer, each tick and click,
// and shows what comes back. The handlers are public so that a test can drive them one by
// one, the timers' ticks included.
class TestWindow : public QWidget {
    Q_OBJECT
public:
    TestWindow(const TestLook& look, TestEngine& engine, Services services, TestWindowHost& host,
               QWidget* parent = nullptr);
    ~TestWindow() override;

    const TestLook& look() const { return m_look; }

    // "Vai!", "Un altro?", "Allora?" (and "Scrivi..." in the listening test).
    void Command1Click();
    // "Soccorso".
    void Command2Click();
    // "Ritorno".
    void Command3Click();
    void Timer1Tick();
    void Timer2Tick();
    void Timer3Tick();
    // Ctrl: says the English once the word is complete (listening: from the moment it is
    // first spoken).
    void CtrlPressed();
    // F5: the same word as Ctrl says, and whenever Ctrl would say it, but more slowly.
    void SlowReplayPressed();

    QLineEdit* textin() const { return m_textin; }
    QLineEdit* textit() const { return m_textit; }
    QLineEdit* answerBox() const;
    QLineEdit* aiuto() const { return m_aiuto; }
    QToolButton* command1() const { return m_command1; }
    QToolButton* command2() const { return m_command2; }
    QToolButton* command3() const { return m_command3; }
    QLabel* labpunti() const { return m_labpunti; }
    QLabel* label4() const { return m_label4; }
    QLabel* label5() const { return m_label5; }
    // The hint for the slower replay, shown beside Label5 whenever Label5 is shown.
    QLabel* slowHint() const { return m_slowHint; }
    QLabel* lablez() const { return m_lablez; }
    QLabel* progress() const { return m_progress; }
    QLabel* imHai() const { return m_imHai; }
    QLabel* imOhi() const { return m_imOhi; }
    // What a screen reader was last told: the word, the state of the answer, help, outcomes.
    QLabel* announcement() const { return m_announcement; }
    QTimer* timer1() const { return m_timer1; }
    QTimer* timer2() const { return m_timer2; }
    QTimer* timer3() const { return m_timer3; }
    // The word the listening test says, never shown.
    QString hiddenWord() const { return m_hiddenWord; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QLineEdit* makeBox(const QString& name, const QRect& twips, bool answer);
    QToolButton* makeButton(const QString& name, const QString& caption, const QString& picture,
                            const QPoint& twips);
    void answerChanged(const QString& text);
    void applyButton(const ButtonLook& look);
    QIcon steadyIcon(const QString& picture);
    void showCounts();
    void hideBursts();
    void wordsRanOut();
    void speak(const QString& text, double pace = 1.0);
    void showReplay(bool shown);
    QString replayText() const;
    void tellSpeechFailed(); // once per window; the test goes on without the voice
    bool listening() const { return m_look.direction == Direction::Listening; }
    // What a screen reader is told, without the student leaving the answer box: the text
    // becomes the description of the control that has (or is about to get) the focus, and
    // the live announcement's name, with an alert.
    void announce(const QString& text, QWidget* target);
    void announceTyping(const AnswerChecked& checked);
    QString outcomeText(int criticalDeltaBefore) const;
    void showPoints(int points);

    TestLook m_look;
    TestEngine& m_engine;
    Services m_services;
    TestWindowHost& m_host;
    BackgroundPicture* m_bandiera = nullptr;
    QLineEdit* m_textin = nullptr;
    QLineEdit* m_textit = nullptr;
    QLineEdit* m_aiuto = nullptr;
    QToolButton* m_command1 = nullptr;
    QToolButton* m_command2 = nullptr;
    QToolButton* m_command3 = nullptr;
    QLabel* m_labpunti = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_slowHint = nullptr;
    QLabel* m_lablez = nullptr;
    QLabel* m_progress = nullptr; // "Parola N di M"
    QLabel* m_imHai = nullptr;
    QLabel* m_imOhi = nullptr;
    QLabel* m_announcement = nullptr;
    QString m_wordAnnouncement; // the word on test, as last announced
    int m_typingState = 0;      // 0 nothing typed, 1 right so far, 2 a wrong key
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timer3 = nullptr;
    QHash<QString, QIcon> m_icons;
    QString m_hiddenWord;
    bool m_closed = false;
    bool m_speechFailed = false; // told once per window; the test goes on without the voice
};
