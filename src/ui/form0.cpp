#include "ui/form0.h"

#include "platform/systeminfo.h"
#include "ui/pictures.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// One fade step per millisecond: the 255 steps take about a quarter of a second, so the main
// window is up a few tenths of a second after the start.
constexpr int kFadeStepMs = 1;
} // namespace

Form0::Form0(std::function<void()> showMainWindow, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_showMainWindow(std::move(showMainWindow)) {
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("Quarvelo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // A key pressed while the splash has the focus ends it, as a click does.
    setFocusPolicy(Qt::StrongFocus);
    // A light card whatever the desktop's colours: its text stays dark on it under a dark
    // palette too.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFD, 0xF8, 0xEC));
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    setPalette(pal);

    auto* pictures = new QHBoxLayout;
    for (const char* name : {"splash-book", "splash-words"}) {
        auto* picture = new QLabel(this);
        picture->setPixmap(Pictures::pixmap(QString::fromLatin1(name), QSize(160, 160)));
        picture->setAlignment(Qt::AlignCenter);
        pictures->addWidget(picture);
    }
    auto* title = new QLabel(QStringLiteral("Quarvelo"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(26);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(QStringLiteral("Versione 9.1"), this);
    version->setObjectName(QStringLiteral("LabelVersione"));
    version->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    version->setAlignment(Qt::AlignCenter);

    m_progresso = new QLabel(this);
    m_progresso->setObjectName(QStringLiteral("Progresso"));
    m_progresso->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(title);
    layout->addLayout(pictures);
    layout->addWidget(version);
    layout->addWidget(m_progresso);
    resize(440, 330);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    m_progresso->setText(QStringLiteral("Attendere ancora pochi secondi ..."));
    m_osName = IdentifyOperatingSystem();
    m_fadeLevel = 255;
    m_timer1.setInterval(kFadeStepMs);
    // A coarse timer would round 1 ms up to the system's slack and slow the fade.
    m_timer1.setTimerType(Qt::PreciseTimer);
    connect(&m_timer1, &QTimer::timeout, this, &Form0::Timer1Tick);
    m_timer1.start();
}

void Form0::Timer1Tick() {
    if (m_unloaded)
        return;
    if (m_fadeLevel != 0)
        --m_fadeLevel;
    if (SplashMayFade(m_osName))
        SetTrans(this, m_fadeLevel);
    if (m_fadeLevel == 50)
        showMainWindowOnce();
    if (m_fadeLevel == 0)
        unloadOnce();
}

void Form0::FinishNow() {
    if (m_unloaded)
        return;
    showMainWindowOnce();
    m_fadeLevel = 0;
    unloadOnce();
}

void Form0::showMainWindowOnce() {
    if (m_mainShown)
        return;
    m_mainShown = true;
    m_progresso->setText(QStringLiteral("... pronto ..."));
    m_progresso->repaint();
    if (m_showMainWindow)
        m_showMainWindow();
}

void Form0::unloadOnce() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_timer1.stop();
    emit unloaded();
    close();
}

void Form0::mousePressEvent(QMouseEvent* event) {
    event->accept();
    FinishNow();
}

void Form0::keyPressEvent(QKeyEvent* event) {
    event->accept();
    FinishNow();
}
