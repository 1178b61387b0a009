// One vocabulary open in two programs at once: this test's main window and a second, real
// process (tests/helpers/secondwindow.cpp) on the same file. Whatever the order, a word
// added and saved in one is never lost without a word in the other.

#include "core/vocabularylock.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "support/secondwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class SharedFileTest : public QObject, protected MainWindowFixture {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString sample;
    QString other;

    void addToWindow(const QString& english) {
        w->vocabulary().append({QStringLiteral("01"), QStringLiteral(" "), english, english});
        w->setSaveEnabled(true);
    }

    QString heldMessage(const QString& program, qint64 pid) const {
        return QStringLiteral("Il file\r\n%1\r\nè già aperto in un altro programma (%2, processo "
                              "%3, su questo computer).\r\nAprirlo lo stesso? Se l'altro "
                              "programma lo modifica, prima di salvare verrà chiesto che cosa "
                              "fare.")
            .arg(QDir::toNativeSeparators(sample), program)
            .arg(pid);
    }

private slots:
    void init() {
        makeMainWindow();
        tmp = std::make_unique<QTemporaryDir>();
        sample = tmp->filePath(QStringLiteral("verbi.eng"));
        other = tmp->filePath(QStringLiteral("altro.eng"));
        QVERIFY(writeFile(sample, "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                      dataLine("01  ", "dog", "cane").toLatin1() + "\r\n"));
    }
    void cleanup() { deleteMainWindow(); }

    // The other program opened and saved first: this window is told who has the file, and
    // its own save asks before replacing the other's word.
    void theSecondToSaveIsAsked() {
        SecondWindow second;
        QVERIFY(second.start());
        QCOMPARE(second.command(QStringLiteral("open ") + sample), QStringLiteral("opened"));

        dialogs->paths << sample;
        dialogs->answers << Dialogs::Button::Yes;
        w->OpenCommand();
        QCOMPARE(dialogs->texts(),
                 QStringList{heldMessage(QStringLiteral("secondwindow"), second.pid())});
        QCOMPARE(w->vocabulary().count(), 1);

        QCOMPARE(second.command(QStringLiteral("add 01|beta|beta")), QStringLiteral("added"));
        QCOMPARE(second.command(QStringLiteral("save ") + sample), QStringLiteral("saved"));
        QVERIFY(second.messages().isEmpty());

        addToWindow(QStringLiteral("alpha"));
        dialogs->messages.clear();
        dialogs->paths << sample << other;
        dialogs->choices << 1; // under another name
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->messages[0].text.endsWith(
            QStringLiteral("è stato modificato da un altro programma dopo l'apertura.")));
        QCOMPARE(englishIn(sample), (QStringList{"dog", "beta"}));
        QCOMPARE(englishIn(other), (QStringList{"dog", "alpha"}));
    }

    // This window saved first: the other program, which opened the file after being told that
    // this one has it, is asked in turn, and may keep its word elsewhere or not save at all.
    void theOtherProgramIsAskedInTurn_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("otherAfter");
        QTest::addRow("cancelled") << 2 << "withheld" << QStringList();
        QTest::addRow("under another name") << 1 << "saved" << QStringList{"dog", "beta"};
    }

    void theOtherProgramIsAskedInTurn() {
        QFETCH(int, choice);
        QFETCH(QString, outcome);
        QFETCH(QStringList, otherAfter);
        dialogs->paths << sample;
        w->OpenCommand();
        QVERIFY(dialogs->messages.isEmpty());

        SecondWindow second;
        QVERIFY(second.start());
        QCOMPARE(second.command(QStringLiteral("open ") + sample), QStringLiteral("opened"));
        QString told = heldMessage(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                   QCoreApplication::applicationPid());
        told.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
        QCOMPARE(second.messages(),
                 QStringList{QStringLiteral("message File già aperto: ") + told});

        addToWindow(QStringLiteral("alpha"));
        dialogs->paths << sample;
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY(dialogs->messages.isEmpty());

        QCOMPARE(second.command(QStringLiteral("add 01|beta|beta")), QStringLiteral("added"));
        QCOMPARE(second.command(QStringLiteral("choose %1").arg(choice)), QStringLiteral("ok"));
        QCOMPARE(second.command(QStringLiteral("save %1|%2").arg(sample, other)), outcome);
        QCOMPARE(second.messages().size(), 1);
        QVERIFY(second.messages()[0].endsWith(
            QStringLiteral("è stato modificato da un altro programma dopo l'apertura.")));
        QCOMPARE(englishIn(sample), (QStringList{"dog", "alpha"}));
        QCOMPARE(englishIn(other), otherAfter);
    }

    // Saved under the name of a file another program has open, this window asks first and
    // names that program; once replaced, the other program is asked in turn at its save.
    void savingOverAFileAnotherProgramHasOpenAsks() {
        QVERIFY(writeFile(other, "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                     dataLine("01  ", "cat", "gatto").toLatin1() + "\r\n"));
        SecondWindow second;
        QVERIFY(second.start());
        QCOMPARE(second.command(QStringLiteral("open ") + other), QStringLiteral("opened"));
        dialogs->paths << sample;
        w->OpenCommand();
        addToWindow(QStringLiteral("alpha"));
        dialogs->messages.clear();

        const QString asked =
            QStringLiteral("Il file\r\n%1\r\nesiste già ed è aperto in un altro programma "
                           "(secondwindow, processo %2, su questo computer).\r\nSostituirlo con "
                           "questo vocabolario? L'altro programma, prima di salvare, chiederà che "
                           "cosa fare.")
                .arg(QDir::toNativeSeparators(other))
                .arg(second.pid());
        dialogs->paths << other;
        dialogs->choices << 2; // Annulla
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Withheld);
        QCOMPARE(dialogs->texts(), QStringList{asked});
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("File già aperto"));
        QCOMPARE(englishIn(other), QStringList{"cat"});

        dialogs->messages.clear();
        dialogs->paths << other;
        dialogs->choices << 0; // Sovrascrivi
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QCOMPARE(dialogs->texts(), QStringList{asked});
        QCOMPARE(englishIn(other), (QStringList{"dog", "alpha"}));

        QCOMPARE(second.command(QStringLiteral("choose 2")), QStringLiteral("ok"));
        QCOMPARE(second.command(QStringLiteral("save ") + other), QStringLiteral("withheld"));
        QCOMPARE(second.messages().size(), 1);
        QVERIFY(second.messages()[0].endsWith(
            QStringLiteral("è stato modificato da un altro programma dopo l'apertura.")));
        QCOMPARE(englishIn(other), (QStringList{"dog", "alpha"}));
    }

    // A program that ends lets the file go; one that dies leaves its lock behind, and the
    // lock is taken over without a question since nobody has the file any more.
    void aFileLetGoOrLeftByADeadProgramOpensWithoutAQuestion_data() {
        QTest::addColumn<bool>("killed");
        QTest::addRow("ended") << false;
        QTest::addRow("killed") << true;
    }

    void aFileLetGoOrLeftByADeadProgramOpensWithoutAQuestion() {
        QFETCH(bool, killed);
        {
            SecondWindow second;
            QVERIFY(second.start());
            QCOMPARE(second.command(QStringLiteral("open ") + sample), QStringLiteral("opened"));
            if (killed)
                second.kill();
        }
        QCOMPARE(QFileInfo::exists(VocabularyLock::lockPathFor(sample)), killed);
        dialogs->paths << sample;
        w->OpenCommand();
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(w->vocabulary().count(), 1);
        QVERIFY(w->fileGuard().lock().holds(sample));
    }
};

QTEST_MAIN(SharedFileTest)
#include "tst_sharedfile.moc"
