#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

// The splash: fades from opaque to invisible, has the main window shown when about a fifth
// of its opacity is left and goes away at the end.
class Form0 : public QWidget {
    Q_OBJECT
public:
    // showMainWindow is called once, when the fade reaches 50.
    explicit Form0(std::function<void()> showMainWindow, QWidget* parent = nullptr);

    int fadeLevel() const { return m_fadeLevel; }
    QString osName() const { return m_osName; }
    // For tests: pretend to run on another system.
    void setOsName(const QString& name) { m_osName = name; }
    QTimer& timer1() { return m_timer1; }
    QLabel* progresso() const { return m_progresso; }

public slots:
    // One tick of the fade timer.
    void Timer1Tick();
    // A click or key on the splash: the main window comes up now if it is not up yet, and the
    // splash goes.
    void FinishNow();

signals:
    void unloaded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMainWindowOnce();
    void unloadOnce();

    std::function<void()> m_showMainWindow;
    QTimer m_timer1;
    QLabel* m_progresso = nullptr;
    QString m_osName;
    int m_fadeLevel = 255;
    bool m_mainShown = false;
    bool m_unloaded = false;
};
