#include "ui/form0.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    void fadeShowsMainWindowOnceAndUnloadsOnce() {
        int shownAt = -1;
        int shows = 0;
        Form0* splash = nullptr;
        splash = new Form0([&] {
            ++shows;
            shownAt = splash->fadeLevel();
        });
        QPointer<Form0> guard(splash);
        splash->timer1().stop();
        splash->setOsName(QStringLiteral("Debian GNU/Linux 12"));
        splash->show();
        QSignalSpy unloaded(splash, &Form0::unloaded);
        QCOMPARE(splash->progresso()->text(), QStringLiteral("Attendere ancora pochi secondi ..."));

        double lowest = 1.0;
        for (int tick = 0; tick < 300 && guard; ++tick) {
            splash->Timer1Tick();
            if (guard) {
                QVERIFY(splash->fadeLevel() >= 0);
                lowest = std::min(lowest, splash->windowOpacity());
            }
        }
        QCOMPARE(shows, 1);
        QCOMPARE(shownAt, 50);
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(lowest >= 0.0);
    }

    void oldSystemsKeepTheSplashOpaque() {
        auto* splash = new Form0([] {});
        splash->timer1().stop();
        splash->setOsName(QStringLiteral("Windows 98"));
        splash->show();
        for (int tick = 0; tick < 200; ++tick)
            splash->Timer1Tick();
        QCOMPARE(splash->windowOpacity(), 1.0);
        delete splash;
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
