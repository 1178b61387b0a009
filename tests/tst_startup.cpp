/*
 * Drives the splash window tick by tick with its timer stopped, and checks when it asks for the
 * main window, how it fades and that it goes away once. The fade level falls by one a tick: the
 * main window is asked for at level 50, after 205 ticks, and the splash goes on fading until it
 * unloads and deletes itself. A click or a key brings the same end at once.
 */
#include "support/fakes.h"
#include "ui/form0.h"
#include "ui/form1.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Removes windows that a failed check left open, since a slot returns at its first failure.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    void fadeShowsMainWindowOnceAndUnloadsOnce() {
        FakeDialogs dialogs;
        FakeSpeech speech;
        FakeSound sound;
        FakeWebOpener web;
        int shows = 0;
        int shownAt = -1;
        Form0* splash = nullptr;
        std::unique_ptr<Form1> main;
        // The function reads the splash pointer, which is set only once the constructor has
        // returned; hence the pointer is declared apart and captured by reference.
        splash = new Form0([&] {
            ++shows;
            shownAt = splash->fadeLevel();
            main = std::make_unique<Form1>(Services{dialogs, speech, sound, web});
            main->show();
        });
        QPointer<Form0> guard(splash);
        splash->timer1().stop();
        splash->setOsName(QStringLiteral("Debian GNU/Linux 12"));
        splash->show();
        QSignalSpy unloaded(splash, &Form0::unloaded);
        QCOMPARE(splash->progresso()->text(), QStringLiteral("Attendere ancora pochi secondi ..."));

        double lowest = 1.0;
        // 300 ticks run on past the end of the fade, so late ticks must neither take the level
        // below 0 nor unload twice.
        for (int tick = 0; tick < 300; ++tick) {
            splash->Timer1Tick();
            QVERIFY(splash->fadeLevel() >= 0);
            lowest = std::min(lowest, splash->windowOpacity());
            if (tick == 210) // level 44: the main window is up and the splash still there
                QVERIFY(main && main->isVisible() && splash->isVisible());
        }
        QCOMPARE(shows, 1);
        QCOMPARE(shownAt, 50);
        QCOMPARE(splash->progresso()->text(), QStringLiteral("... pronto ..."));
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!splash->isVisible());
        QVERIFY(lowest >= 0.0);
        // A deferred delete waits for the event loop, which is not running here, so it is carried
        // out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard); // the splash deleted itself
        QVERIFY(main->isVisible());
    }

    void fadeStepsEveryMillisecond() {
        Form0 splash([] {});
        QCOMPARE(splash.timer1().interval(), 1);
        QVERIFY(splash.timer1().isActive());
        QCOMPARE(splash.timer1().timerType(), Qt::PreciseTimer);
    }

    void clickOrKeyEndsTheSplashAtOnce_data() {
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("ticksBefore");
        QTest::addRow("click at the start") << true << 0;
        QTest::addRow("key at the start") << false << 0;
        // 230 ticks are past the 205 that bring up the main window, so ending the splash must not
        // ask for it again.
        QTest::addRow("click with the main window already up") << true << 230;
        QTest::addRow("key with the main window already up") << false << 230;
    }

    void clickOrKeyEndsTheSplashAtOnce() {
        QFETCH(bool, click);
        QFETCH(int, ticksBefore);
        int shows = 0;
        auto* splash = new Form0([&] { ++shows; });
        QPointer<Form0> guard(splash);
        splash->timer1().stop();
        splash->setOsName(QStringLiteral("Debian GNU/Linux 12"));
        splash->show();
        QSignalSpy unloaded(splash, &Form0::unloaded);
        for (int tick = 0; tick < ticksBefore; ++tick)
            splash->Timer1Tick();
        QCOMPARE(shows, ticksBefore >= 205 ? 1 : 0);

        if (click)
            QTest::mouseClick(splash, Qt::LeftButton);
        else
            QTest::keyClick(splash, Qt::Key_Space);
        QCOMPARE(shows, 1);
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(splash->fadeLevel(), 0);
        QVERIFY(!splash->isVisible());
        QVERIFY(!splash->timer1().isActive());

        // Ticks still queued, or a second click, change nothing.
        splash->Timer1Tick();
        splash->FinishNow();
        QCOMPARE(shows, 1);
        QCOMPARE(unloaded.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    void oldSystemsKeepTheSplashOpaque() {
        auto* splash = new Form0([] {});
        splash->timer1().stop();
        splash->setOsName(QStringLiteral("Windows 98"));
        splash->show();
        // 200 ticks stop short of the 205 that bring up the main window, so the splash is still
        // there for the test to delete.
        for (int tick = 0; tick < 200; ++tick)
            splash->Timer1Tick();
        QCOMPARE(splash->windowOpacity(), 1.0);
        delete splash;
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
