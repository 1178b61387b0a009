/*
 * Checks how the voice dialog and the speech engine share one voice choice, a voice id plus a
 * speed. Fakes stand in for message boxes and speech, so each test reads back what was applied,
 * spoken or told to the user. The path covered runs from the dialog's widgets to the speech
 * object, then through Save and Saved to ApplySaved at a later start. Settings outlive a dialog,
 * so every test begins by clearing them.
 */
#include "platform/voicecatalogue.h"
#include "support/fakes.h"
#include "ui/form1.h"
#include "ui/mnemonickeeper.h"
#include "ui/programsettings.h"
#include "ui/voicedialog.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

class TestVoiceDialog : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<FakeSpeech> speech;

    // An id missing from the list makes findData return -1, which leaves no voice selected. The
    // spin box clamps the speed to its range, so tests pass values from 50 to 150.
    static void select(VoiceDialog& d, const QString& voice, int speed) {
        d.voices()->setCurrentIndex(d.voices()->findData(voice));
        d.speed()->setValue(speed);
    }
    static QString fallbackText(const QString& title) {
        return QStringLiteral("La voce «%1» non si può caricare: si usa «Kal (americano, 16 kHz)».")
            .arg(title);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a choice
    // saved by one cannot reach the next.
    void init() {
        ProgramSettings().clear();
        dialogs = std::make_unique<FakeDialogs>();
        speech = std::make_unique<FakeSpeech>();
    }

    void listsEveryVoiceWithTheChoiceSelected() {
        // Set before the dialog is built, because the constructor takes its initial selection from
        // the speech object.
        speech->choice = {QStringLiteral("awb"), 80};
        VoiceDialog d(*speech, *dialogs);
        QCOMPARE(d.windowTitle(), QStringLiteral("Voce"));
        QCOMPARE(d.voices()->count(), VoiceInfo::all().size());
        QCOMPARE(d.voices()->itemText(0), QStringLiteral("Kal (americano, 16 kHz)"));
        QCOMPARE(d.voices()->currentData().toString(), QStringLiteral("awb"));
        QCOMPARE(d.speed()->value(), 80);
        QCOMPARE(d.speed()->minimum(), 50);
        QCOMPARE(d.speed()->maximum(), 150);
        QCOMPARE(d.tryButton()->text(), QStringLiteral("Prova"));
        QVERIFY(speech->chosen.isEmpty()); // opening changes nothing
    }

    void tryingSaysTheSampleWithTheSelection() {
        VoiceDialog d(*speech, *dialogs);
        select(d, QStringLiteral("slt"), 120);
        QTest::mouseClick(d.tryButton(), Qt::LeftButton);
        QCOMPARE(speech->choice, (VoiceChoice{QStringLiteral("slt"), 120}));
        QCOMPARE(speech->spoken, QStringList{VoiceDialog::sampleText()});
        QVERIFY(dialogs->messages.isEmpty());

        // The first try left no message, so the single text expected below must come from this
        // second click.
        speech->works = false; // no sound device
        QTest::mouseClick(d.tryButton(), Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList{"Qualche malfunzionamento ..."});
    }

    void okKeepsTheChoiceForTheNextRun() {
        {
            VoiceDialog d(*speech, *dialogs);
            select(d, QStringLiteral("en-us"), 70);
            d.accept();
        }
        QCOMPARE(speech->choice, (VoiceChoice{QStringLiteral("en-us"), 70}));
        QCOMPARE(VoiceDialog::Saved(), (VoiceChoice{QStringLiteral("en-us"), 70}));

        // A new fake knows nothing of the earlier choice, so en-us at 70 can only arrive through
        // the saved settings.
        FakeSpeech nextRun;
        VoiceDialog::ApplySaved(nextRun, *dialogs);
        QCOMPARE(nextRun.choice, (VoiceChoice{QStringLiteral("en-us"), 70}));
        QVERIFY(dialogs->messages.isEmpty());
    }

    // Trying really switches the speech object to slt at 130; reject must then put back rms at 90.
    void cancelGivesBackTheVoiceBefore() {
        speech->choice = {QStringLiteral("rms"), 90};
        VoiceDialog d(*speech, *dialogs);
        select(d, QStringLiteral("slt"), 130);
        QTest::mouseClick(d.tryButton(), Qt::LeftButton);
        d.reject();
        QCOMPARE(speech->choice, (VoiceChoice{QStringLiteral("rms"), 90}));
        QCOMPARE(VoiceDialog::Saved(),
                 (VoiceChoice{QStringLiteral("kal16"), 100})); // nothing saved
    }

    // Tried with "Prova" and then taken with OK: told once, and the default takes its place.
    void voiceThatCannotBeLoadedIsToldOnce() {
        speech->unloadable = QStringList{QStringLiteral("en-gb")};
        VoiceDialog d(*speech, *dialogs);
        select(d, QStringLiteral("en-gb"), 100);
        QTest::mouseClick(d.tryButton(), Qt::LeftButton);
        d.accept();
        // Both the try and the OK meet the same unloadable voice, yet the list must hold one text;
        // a second warning would fail here.
        QCOMPARE(dialogs->texts(), QStringList{fallbackText("eSpeak inglese britannico")});
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Voce"));
        QCOMPARE(speech->choice.voice, QStringLiteral("kal16"));
        QCOMPARE(VoiceDialog::Saved().voice, QStringLiteral("kal16"));
    }

    void savedVoiceThatIsGoneFallsBackOnceAtStart_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("title");
        // A known voice is named by its title in the message, an unknown one by its bare id.
        QTest::newRow("cannot be loaded") << "en-us"
                                          << "eSpeak inglese americano";
        QTest::newRow("not known") << "dave"
                                   << "dave";
    }
    void savedVoiceThatIsGoneFallsBackOnceAtStart() {
        QFETCH(QString, saved);
        QFETCH(QString, title);
        VoiceDialog::Save({saved, 60});
        speech->unloadable = QStringList{QStringLiteral("en-us"), QStringLiteral("dave")};
        VoiceDialog::ApplySaved(*speech, *dialogs);
        QCOMPARE(dialogs->texts(), QStringList{fallbackText(title)});
        // Only the voice is replaced: the saved speed of 60 survives the fallback.
        QCOMPARE(speech->choice, (VoiceChoice{QStringLiteral("kal16"), 60}));
        // The default is saved in its place: the next start says nothing.
        VoiceDialog::ApplySaved(*speech, *dialogs);
        // Messages accumulate in the fake and the voices are still unloadable, so a count of 1
        // proves the second call was silent.
        QCOMPARE(dialogs->messages.size(), 1);
    }

    void optionsMenuOffersTheVoice() {
        // The fakes are declared before the window so that they are destroyed after it.
        FakeSound sound;
        FakeWebOpener web;
        Form1 w(Services{*dialogs, *speech, sound, web});
        QAction* item = w.menu(QStringLiteral("menuScegliVoce"));
        QVERIFY(item);
        QCOMPARE(MnemonicKeeper::Plain(item->text()), QStringLiteral("Voce…"));
        QVERIFY(w.menu(QStringLiteral("menuOptions"))->menu()->actions().contains(item));
    }
};

QTEST_MAIN(TestVoiceDialog)
#include "tst_voicedialog.moc"
