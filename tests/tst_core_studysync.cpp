// A vocabulary's files in a folder two computers share, through StudyFiles as the window and
// the commands use it: conflict copies merged on opening and before a save, the question about
// an entry changed on both, the lock of another computer, and a file the other computer only
// wrote again.
#include "core/computertag.h"
#include "core/conflictquestion.h"
#include "core/engwriter.h"
#include "core/studyfiles.h"
#include "support/fakes.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const auto noOtherName = [] { return QString(); };
} // namespace

class TstCoreStudySync : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp;
    QString vocabulary;
    BackupStore copies() const { return BackupStore(tmp->filePath(QStringLiteral("copie"))); }

    // This computer opened the vocabulary and saved its change to one entry; the other, from
    // the same version, changed `theirs`; the engine kept the other's file and made this one's
    // a copy.
    void split(const QStringList& start, const QStringList& ours, const QStringList& theirs) {
        QVERIFY(writeFile(vocabulary, engBytes(start)));
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        QVERIFY(files.save(vocabulary, entriesOf(ours), 1, noOtherName).saved());
        files.close();
        QVERIFY(QFile::rename(vocabulary,
                              tmp->filePath("verbi.sync-conflict-20261229-101500-ABCDEFG.eng")));
        QVERIFY(writeFile(vocabulary, engBytes(theirs)));
    }

private slots:
    void init() {
        tmp = std::make_unique<QTemporaryDir>();
        vocabulary = tmp->filePath(QStringLiteral("verbi.eng"));
    }

    void openingMergesTheCopiesAndSaysWhat() {
        split({"01|cat|gatto", "01|dog|cane"}, {"01|cat|gatto", "03|dog|cane", "01|cow|mucca"},
              {"01|c|cat|gatto", "01|dog|cane"});
        WordMemory school;
        school.setOrigin(ComputerTag::forName("scuola"));
        school.record(entriesOf({"01|cat|gatto"})[0], {1767002400, 0, 4, 10, 0, false});
        QVERIFY(writeFile(tmp->filePath("verbi (conflicted copy 2026-12-29 101500).ripasso"),
                          school.format()));
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        const auto read = files.open(vocabulary, vocabulary);
        QVERIFY(read);
        QCOMPARE(rowsOf(read->entries),
                 (QStringList{"01|c|cat|gatto", "03|dog|cane", "01|cow|mucca"}));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Copie in conflitto"));
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::Information);
        QVERIFY2(dialogs.messages[0].text.contains(": 1 voce aggiunta, 2 voci cambiate.") &&
                     dialogs.messages[0].text.contains(": 1 ripasso aggiunto."),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(!ConflictMerger::hasCopies(vocabulary));
        files.loadMemory();
        QCOMPARE(files.memory().size(), 1);
        // The stamp is of the merged file: a save asks nothing.
        QVERIFY(files.save(vocabulary, read->entries, 1, noOtherName).saved());
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void anEntryChangedOnBothIsAsked_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("rows");
        QTest::addRow("tieni la prima") << 0 << QStringList{"05|dog|cane"};
        QTest::addRow("tieni la seconda") << 1 << QStringList{"03|dog|cane"};
        QTest::addRow("tieni entrambe") << 2 << QStringList{"05|dog|cane", "03|dog|cane"};
        QTest::addRow("closed") << -1 << QStringList{"05|dog|cane", "03|dog|cane"};
    }
    void anEntryChangedOnBothIsAsked() {
        QFETCH(int, choice);
        QFETCH(QStringList, rows);
        split({"01|dog|cane"}, {"03|dog|cane"}, {"05|dog|cane"});
        FakeDialogs dialogs;
        dialogs.choices.enqueue(choice);
        StudyFiles files(dialogs, copies());
        const auto read = files.open(vocabulary, vocabulary);
        QVERIFY(read);
        QCOMPARE(rowsOf(read->entries), rows);
        QCOMPARE(dialogs.messages.size(), 2);
        const FakeDialogs::Shown& asked = dialogs.messages[0];
        QCOMPARE(asked.choices,
                 (QStringList{"tieni la prima", "tieni la seconda", "tieni entrambe"}));
        QCOMPARE(asked.defaultChoice, 2);
        QCOMPARE(asked.text, QStringLiteral("La voce\r\ndog = cane\r\nè stata cambiata in modo "
                                            "diverso sui due computer.\r\nPrima: in questo file, "
                                            "lezione 05.\r\nSeconda: nella copia in conflitto, "
                                            "lezione 03.\r\nQuale tenere?"));
        QVERIFY(dialogs.messages[1].text.contains("1 voce scelta da te"));
    }

    // A lock synced from another computer: the question names it and the time it was made.
    void theLockOfAnotherComputerSaysWhichAndSinceWhen() {
        QVERIFY(writeFile(vocabulary, engBytes({"01|dog|cane"})));
        const QString lock = StudyFiles::lockPathFor(vocabulary);
        QVERIFY(writeFile(lock, "4242\nquarvelo\nPORTATILE\n"));
        const QDateTime since(QDate(QDate::currentDate().year(), 12, 29), QTime(10, 15));
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(since, QFileDevice::FileModificationTime));
        file.close();
        FakeDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Button::Yes);
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("File già aperto"));
        QCOMPARE(dialogs.messages[0].buttons, Dialogs::Buttons::YesNo);
        QVERIFY2(dialogs.messages[0].text.contains("\r\nè aperto su PORTATILE dal 29/12 10:15: "),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(!files.lock().isHeld());
        // A lock of an earlier year says the year too.
        VocabularyLock::Holder holder{4242, "PORTATILE", "quarvelo", since};
        QCOMPARE(ConflictQuestion::openElsewhere(holder, since.addYears(1)),
                 QStringLiteral("aperto su PORTATILE dal 29/12/%1 10:15").arg(since.date().year()));
        holder.host = QSysInfo::machineHostName();
        QVERIFY(ConflictQuestion::openElsewhere(holder).isEmpty());
    }

    // The other computer saved its reviews and log lines while the file was open here: its
    // vocabulary holds the same entries, so the save asks nothing and keeps its reviews.
    void aFileOnlyWrittenAgainIsSavedWithoutAsking() {
        QVERIFY(writeFile(vocabulary, engBytes({"01|dog|cane", "01|cat|gatto"})));
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        const auto read = files.open(vocabulary, vocabulary);
        QVERIFY(read);
        files.memory().setOrigin(ComputerTag::forName("casa"));
        files.memory().record(read->entries[0], {1767002400, 0, 4, 10, 0, false});
        // Written again, with other line ends, and the other computer's memory beside it.
        QVERIFY(
            writeFile(vocabulary, engBytes({"01|dog|cane", "01|cat|gatto"}).replace("\r\n", "\n")));
        WordMemory school;
        school.setOrigin(ComputerTag::forName("scuola"));
        school.record(read->entries[0], {1767002400, 0, 4, 10, 0, false});
        QVERIFY(writeFile(StudyFiles::memoryPathFor(vocabulary), school.format()));
        QVERIFY(files.save(vocabulary, read->entries, 1, noOtherName).saved());
        QVERIFY(dialogs.messages.isEmpty());
        WordMemory saved;
        QStringList problems;
        QString error;
        QVERIFY(saved.load(vocabulary, problems, error));
        QCOMPARE(saved.word(0).reviews.size(), 2);
        // Other entries are still asked about, as before.
        QVERIFY(writeFile(vocabulary, engBytes({"01|dog|cane"})));
        QVERIFY(!files.save(vocabulary, read->entries, 1, noOtherName).saved());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Attenzione !"));
    }

    // Before a save the memory's and the log's copies go in; the entries' copy waits for the
    // next opening, since the entries saved are the ones the window holds.
    void aSaveMergesTheMemoryAndTheLogCopies() {
        QVERIFY(writeFile(vocabulary, engBytes({"01|dog|cane"})));
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        const auto read = files.open(vocabulary, vocabulary);
        QVERIFY(read);
        QVERIFY(writeFile(StudyFiles::logPathFor(vocabulary), "a\r\n"));
        QVERIFY(
            writeFile(tmp->filePath("verbi (Marco's conflicted copy 2026-12-29).log"), "b\r\n"));
        const QString engCopy = tmp->filePath("verbi (Marco's conflicted copy 2026-12-29).eng");
        QVERIFY(writeFile(engCopy, engBytes({"01|dog|cane", "01|cat|gatto"})));
        QVERIFY(files.save(vocabulary, read->entries, 1, noOtherName).saved());
        QCOMPARE(readFile(StudyFiles::logPathFor(vocabulary)), QByteArray("a\r\nb\r\n"));
        QVERIFY(QFileInfo::exists(engCopy));
        QCOMPARE(dialogs.messages.size(), 1);
        files.close();
        FakeDialogs again;
        StudyFiles reopened(again, copies());
        const auto merged = reopened.open(vocabulary, vocabulary);
        QVERIFY(merged);
        QCOMPARE(rowsOf(merged->entries), (QStringList{"01|dog|cane", "01|cat|gatto"}));
        QVERIFY(!QFileInfo::exists(engCopy));
    }
};

QTEST_GUILESS_MAIN(TstCoreStudySync)
#include "tst_core_studysync.moc"
