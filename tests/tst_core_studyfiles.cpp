// A vocabulary's family of files driven without any window: opening (its lock, the question
// when another program has it, the stamp of what was read), a save after another program
// changed the file, a copy that cannot be made, a folder sync that fails, two programs whose
// memories merge, and a copy restored in its original's place.
#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/studyfiles.h"
#include "support/failingfilesystem.h"
#include "support/fakes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

VocabularyEntry entry(int i) {
    return {QStringLiteral("01"), QStringLiteral(" "), QStringLiteral("word %1").arg(i),
            QStringLiteral("parola %1").arg(i)};
}

QVector<VocabularyEntry> entries(int count) {
    QVector<VocabularyEntry> list;
    for (int i = 0; i < count; ++i)
        list << entry(i);
    return list;
}

Review reviewAt(qint64 when) {
    Review r;
    r.when = when;
    r.seconds = 3;
    return r;
}

QStringList titles(const FakeDialogs& dialogs) {
    QStringList t;
    for (const auto& m : dialogs.messages)
        t << m.title;
    return t;
}

const auto noOtherName = [] { return QString(); };
} // namespace

class TstCoreStudyFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp;
    QString vocabulary;

    BackupStore copies() const { return BackupStore(tmp->filePath(QStringLiteral("copie"))); }

private slots:
    void init() {
        tmp = std::make_unique<QTemporaryDir>();
        vocabulary = tmp->filePath(QStringLiteral("verbi.eng"));
        QString error;
        QVERIFY(WriteEngFile(vocabulary, entries(3), 1, EngEncoding::Windows1252, error));
    }

    void companionsAreNamedBesideTheVocabulary() {
        QCOMPARE(QFileInfo(StudyFiles::memoryPathFor(vocabulary)).fileName(),
                 QStringLiteral("verbi.ripasso"));
        QCOMPARE(QFileInfo(StudyFiles::logPathFor(vocabulary)).fileName(),
                 QStringLiteral("verbi.log"));
        QCOMPARE(QFileInfo(StudyFiles::lockPathFor(vocabulary)).absolutePath(),
                 QFileInfo(vocabulary).absolutePath());
        QVERIFY(StudyFiles::memoryPathFor(QString()).isEmpty());
    }

    // Opening takes the lock, the stamp of what was read and the memory and log beside it; a
    // second program on the same file is asked first, and a No leaves everything as it was.
    void openHoldsTheFileAndAsksASecondProgram() {
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        const auto read = files.open(vocabulary, vocabulary);
        QVERIFY(read);
        QCOMPARE(read->entries.size(), 3);
        QCOMPARE(files.path(), QFileInfo(vocabulary).absoluteFilePath());
        QVERIFY(files.lock().holds(vocabulary));
        QVERIFY(files.stamp().isTaken());
        QCOMPARE(files.stamp().size(), QFileInfo(vocabulary).size());
        QCOMPARE(files.stamp().changeOnDisk(), FileStamp::Change::None);
        QCOMPARE(files.log().path(), StudyFiles::logPathFor(files.path()));
        QVERIFY(dialogs.messages.isEmpty());

        FakeDialogs second;
        StudyFiles other(second, copies());
        second.answers.enqueue(Dialogs::Button::No);
        QVERIFY(!other.open(vocabulary, vocabulary));
        QCOMPARE(titles(second), QStringList{QStringLiteral("File già aperto")});
        QVERIFY(other.path().isEmpty());
        QVERIFY(!other.lock().isHeld());

        second.answers.enqueue(Dialogs::Button::Yes);
        QVERIFY(other.open(vocabulary, vocabulary));
        QVERIFY(!other.lock().isHeld()); // the first still has it
        QVERIFY(files.lock().holds(vocabulary));
    }

    void openOfAFileThatIsNotThereSaysSo() {
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(!files.open(tmp->filePath(QStringLiteral("manca.eng")),
                            tmp->filePath(QStringLiteral("manca.eng"))));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().text.startsWith(QStringLiteral("Impossibile aprire")));
        QVERIFY(!files.lock().isHeld());
        QVERIFY(files.path().isEmpty());
    }

    // Another program wrote to the file after it was read: the save asks, and each answer does
    // what it says; a file of this program's own writing is saved without a question.
    void saveOfAChangedFileAsks_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("otherName");
        QTest::addRow("Sovrascrivi") << 0 << true << false;
        QTest::addRow("Salva con un altro nome") << 1 << true << true;
        QTest::addRow("Annulla") << 2 << false << false;
        QTest::addRow("closed") << -1 << false << false;
    }
    void saveOfAChangedFileAsks() {
        QFETCH(int, choice);
        QFETCH(bool, written);
        QFETCH(bool, otherName);
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        QString error;
        QVERIFY(WriteEngFile(vocabulary, entries(5), 1, EngEncoding::Windows1252, error));
        const QByteArray theirs = readFile(vocabulary);
        const QString other = tmp->filePath(QStringLiteral("altro"));

        dialogs.choices.enqueue(choice);
        const auto report =
            files.save(vocabulary, entries(2), 1, [&] { return otherName ? other : QString(); });
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().title, QStringLiteral("Attenzione !"));
        QVERIFY(dialogs.messages.first().text.contains(QStringLiteral("è stato modificato")));
        QCOMPARE(report.saved(), written);
        QCOMPARE(readFile(vocabulary) == theirs, !written || otherName);
        if (otherName) {
            QCOMPARE(report.path, other + QStringLiteral(".eng"));
            QCOMPARE(files.path(), other + QStringLiteral(".eng"));
            QVERIFY(files.lock().holds(other + QStringLiteral(".eng")));
        }
        if (!written) {
            QCOMPARE(report.outcome, StudyFiles::SaveReport::Outcome::Withheld);
            return;
        }
        dialogs.messages.clear();
        QVERIFY(files.save(files.path(), entries(1), 1, noOtherName).saved());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A copy that cannot be made: the window's save goes on and says so once; a command
    // leaves the file alone.
    void aCopyThatCannotBeMade() {
        const QString blocker = tmp->filePath(QStringLiteral("nonunacartella"));
        writeFile(blocker, "x");
        FakeDialogs dialogs;
        StudyFiles files(dialogs, BackupStore(blocker + QStringLiteral("/copie")));
        QVERIFY(files.open(vocabulary, vocabulary));
        auto report = files.save(vocabulary, entries(2), 1, noOtherName);
        QVERIFY(report.saved());
        QCOMPARE(titles(dialogs), QStringList{QStringLiteral("Copia di sicurezza")});
        QVERIFY(dialogs.messages.first().text.endsWith(
            QStringLiteral("Il salvataggio continua; questo avviso non sarà ripetuto.")));
        QVERIFY(files.save(vocabulary, entries(1), 1, noOtherName).saved());
        QCOMPARE(dialogs.messages.size(), 1);

        BackupStore refusing(blocker + QStringLiteral("/copie"));
        const QByteArray before = readFile(vocabulary);
        bool wrote = false;
        const Replacement done = ReplaceKeepingACopy(
            refusing, vocabulary, QStringLiteral("eng"), [](const QString&) { return false; },
            [&](QString&, WriteReport&) { return wrote = true; });
        QVERIFY(done.refusedWithoutCopy);
        QVERIFY(!done.written);
        QVERIFY(!wrote);
        QVERIFY(!done.error.isEmpty());
        QCOMPARE(readFile(vocabulary), before);
    }

    // The file was replaced but its folder not synced: the save failed, the copy of the old
    // version stays, and what is on the disk counts as this program's own writing.
    void aFolderSyncThatFails() {
        // The vocabulary's folder, not that of the copies.
        FolderSyncFails fs(QFileInfo(vocabulary).absolutePath());
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        const QByteArray before = readFile(vocabulary);
        FileSystem::replaceSystem(&fs);
        const auto report = files.save(vocabulary, entries(2), 1, noOtherName);
        FileSystem::replaceSystem(nullptr);
        QCOMPARE(report.outcome, StudyFiles::SaveReport::Outcome::Failed);
        QCOMPARE(titles(dialogs), QStringList{QStringLiteral("Salvataggio non riuscito")});
        QCOMPARE(report.error, dialogs.messages.first().text);
        QVERIFY(readFile(vocabulary) != before);
        const auto kept = copies().copiesOf(vocabulary);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(kept.first().path), before);
        QCOMPARE(files.stamp().changeOnDisk(), FileStamp::Change::None);

        dialogs.messages.clear();
        QVERIFY(files.save(vocabulary, entries(2), 1, noOtherName).saved());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Two programs on one vocabulary, each reviewing its own word: after both saved, the
    // memory holds the reviews of both.
    void twoMemoriesMerge() {
        FakeDialogs first, second;
        StudyFiles one(first, copies()), two(second, copies());
        QVERIFY(one.open(vocabulary, vocabulary));
        one.loadMemory();
        QVERIFY(two.open(vocabulary, vocabulary)); // "File già aperto": Yes
        two.loadMemory();
        one.memory().record(entry(0), reviewAt(1'800'000'000));
        two.memory().record(entry(1), reviewAt(1'800'000'100));
        two.memory().record(entry(0), reviewAt(1'800'000'200));
        QVERIFY(one.save(vocabulary, entries(3), 1, noOtherName).saved());
        // The second window saves the same entries over the first's: its question is answered.
        second.choices.enqueue(0);
        const auto report = two.save(vocabulary, entries(3), 1, noOtherName);
        QVERIFY(report.saved());
        QVERIFY(report.memoryWritten);

        FakeDialogs third;
        StudyFiles reader(third, copies());
        QVERIFY(reader.open(vocabulary, QString()));
        reader.loadMemory();
        QVERIFY(third.messages.isEmpty());
        const WordMemory& memory = reader.memory();
        QCOMPARE(memory.word(memory.indexOf(entry(0))).reviews.size(), 2);
        QCOMPARE(memory.word(memory.indexOf(entry(1))).reviews.size(), 1);
    }

    // A memory file that cannot be written: the vocabulary is saved, and the report says
    // whether reviews of this run are in no file, so that the window keeps them to save.
    // Reviews set aside beside a file that another program damaged since are not lost.
    void aMemoryThatCannotBeWritten_data() {
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<bool>("otherName");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("unsaved");
        QTest::addRow("a review recorded") << true << false << false << true;
        QTest::addRow("nothing new since it was read") << false << false << false << false;
        QTest::addRow("under a new name") << false << true << false << true;
        QTest::addRow("set aside beside a damaged file") << true << false << true << false;
    }
    void aMemoryThatCannotBeWritten() {
        QFETCH(bool, reviewed);
        QFETCH(bool, otherName);
        QFETCH(bool, damaged);
        QFETCH(bool, unsaved);
        writeFile(StudyFiles::memoryPathFor(vocabulary),
                  "Quarvelo ripasso 1\nword 2\tparola 2\t\t\t\t2027-01-15T10:00:00Z I 3/10s 0e "
                  "-\n");
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        files.loadMemory();
        QCOMPARE(files.memory().size(), 1);
        if (reviewed)
            files.memory().record(entry(0), reviewAt(1'800'000'000));
        const QString target = otherName ? tmp->filePath(QStringLiteral("nuovo.eng")) : vocabulary;
        const QString memory = StudyFiles::memoryPathFor(target);
        if (otherName)
            writeFile(memory, "Quarvelo ripasso 1\n");
        if (damaged)
            writeFile(memory, "not a memory file\n");
        else
            QVERIFY(QFile::setPermissions(memory, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QByteArray before = readFile(memory);

        const auto report = files.save(target, entries(3), 1, noOtherName);
        QVERIFY(report.saved());
        QVERIFY(!report.memoryWritten);
        QCOMPARE(report.reviewsUnsaved, unsaved);
        QCOMPARE(titles(dialogs), QStringList{QStringLiteral("File di ripasso")});
        QCOMPARE(dialogs.messages.first().text, report.memoryError);
        QCOMPARE(readFile(memory), before);
        if (damaged) {
            QCOMPARE(WordMemory::SetAsidePaths(memory).size(), 1);
            return;
        }

        // Once the file takes them, nothing is left to save.
        QVERIFY(QFile::setPermissions(memory, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const auto again = files.save(target, entries(3), 1, noOtherName);
        QVERIFY(again.memoryWritten);
        QVERIFY(!again.reviewsUnsaved);
    }

    // A save under the name of another existing file asks first, and says so when another
    // program has that file open; each answer does what it says. The file open, one not there
    // yet and a folder (which the writing refuses) are not asked about.
    void replacingAnotherFileAsks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("heldElsewhere");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("title"); // empty: no question
        QTest::addColumn<QString>("written");
        const QString exists = QStringLiteral("File già esistente");
        const QString held = QStringLiteral("File già aperto");
        QTest::addRow("Sovrascrivi") << "altro.eng" << false << 0 << exists << "altro.eng";
        QTest::addRow("Salva con un altro nome")
            << "altro.eng" << false << 1 << exists << "terzo.eng";
        QTest::addRow("Annulla") << "altro.eng" << false << 2 << exists << "";
        QTest::addRow("closed") << "altro.eng" << false << -1 << exists << "";
        QTest::addRow("open elsewhere, Sovrascrivi")
            << "altro.eng" << true << 0 << held << "altro.eng";
        QTest::addRow("open elsewhere, Annulla") << "altro.eng" << true << 2 << held << "";
        QTest::addRow("the file open") << "verbi.eng" << false << -1 << ""
                                       << "verbi.eng";
        QTest::addRow("not there yet") << "nuovo.eng" << false << -1 << ""
                                       << "nuovo.eng";
    }
    void replacingAnotherFileAsks() {
        QFETCH(QString, name);
        QFETCH(bool, heldElsewhere);
        QFETCH(int, choice);
        QFETCH(QString, title);
        QFETCH(QString, written);
        const QString other = tmp->filePath(QStringLiteral("altro.eng"));
        QString error;
        QVERIFY(WriteEngFile(other, entries(7), 1, EngEncoding::Windows1252, error));
        const QByteArray theirs = readFile(other);
        FakeDialogs elsewhere;
        StudyFiles holder(elsewhere, copies());
        if (heldElsewhere)
            QVERIFY(holder.open(other, other));

        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        dialogs.choices.enqueue(choice);
        const QString third = tmp->filePath(QStringLiteral("terzo.eng"));
        const auto report = files.save(tmp->filePath(name), entries(2), 1, [&] { return third; });
        if (title.isEmpty()) {
            QVERIFY(dialogs.messages.isEmpty());
        } else {
            QCOMPARE(titles(dialogs), QStringList{title});
            const auto& asked = dialogs.messages.first();
            QCOMPARE(asked.choices, (QStringList{QStringLiteral("Sovrascrivi"),
                                                 QStringLiteral("Salva con un altro nome"),
                                                 QStringLiteral("Annulla")}));
            QCOMPARE(asked.defaultChoice, 1);
            QVERIFY(asked.text.contains(QDir::toNativeSeparators(other)));
            QVERIFY(asked.text.contains(QStringLiteral("esiste già")));
            QCOMPARE(asked.text.contains(QStringLiteral("è aperto in un altro programma (")),
                     heldElsewhere);
        }
        QCOMPARE(report.saved(), !written.isEmpty());
        if (written.isEmpty())
            QCOMPARE(report.outcome, StudyFiles::SaveReport::Outcome::Withheld);
        else
            QCOMPARE(report.path, tmp->filePath(written));
        QCOMPARE(readFile(other) == theirs, written != QLatin1String("altro.eng"));
        QVERIFY(holder.lock().isHeld() == heldElsewhere); // the question took nobody's lock
    }

    // Saved under a new name, the vocabulary takes its history along, as it takes its memory:
    // the new name's log starts as the old one's, followed by the lines still kept. A history
    // the new name had is kept as a copy first; an empty one needs none.
    void aNewNameTakesTheLogAlong_data() {
        QTest::addColumn<QByteArray>("there"); // the new name's log before; "-" for none
        QTest::addColumn<bool>("copied");
        QTest::addRow("no log there") << QByteArray("-") << false;
        QTest::addRow("an empty log there") << QByteArray() << false;
        QTest::addRow("another vocabulary's log there") << QByteArray("altro;1\r\n") << true;
    }
    void aNewNameTakesTheLogAlong() {
        QFETCH(QByteArray, there);
        QFETCH(bool, copied);
        const QByteArray history = "29/12/2026;10:00:00;10:05:00;3;0; TUTTE;3;1004;0\r\n"
                                   "29/12/2026;10:00:00;10:09:00;3;0; TUTTE;5;1010;0\r\n";
        writeFile(StudyFiles::logPathFor(vocabulary), history);
        const QString renamed = tmp->filePath(QStringLiteral("nuovo.eng"));
        const QString newLog = StudyFiles::logPathFor(renamed);
        if (there != "-") {
            writeFile(renamed, "@@ 1\r\n");
            writeFile(newLog, there);
        }
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        dialogs.choices.enqueue(0); // replacing what is there
        const auto report = files.save(renamed, entries(3), 1, noOtherName);
        QVERIFY(report.saved());
        QVERIFY(report.logError.isEmpty());
        QCOMPARE(files.log().path(), newLog);
        QCOMPARE(readFile(newLog), history);
        QCOMPARE(readFile(StudyFiles::logPathFor(vocabulary)), history);
        files.log().AppendTestLog(
            QStringLiteral("29/12/2026;10:00:00;10:12:00;3;0; TUTTE;6;1020;0"));
        QCOMPARE(files.log().ReadTestLog().size(), 3);
        QCOMPARE(readFile(StudyFiles::logPathFor(vocabulary)), history);

        QStringList logCopies;
        QDirIterator it(tmp->filePath(QStringLiteral("copie")), {QStringLiteral("*.log")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            logCopies << readFile(it.next());
        QCOMPARE(logCopies, copied ? QStringList{QString::fromLatin1(there)} : QStringList());
    }

    // Lines the old log refused go after those it held, in the new name's log.
    void keptLinesFollowTheCopiedLog() {
        const QByteArray history = "29/12/2026;10:00:00;10:05:00;3;0; TUTTE;3;1004;0\r\n";
        const QString log = StudyFiles::logPathFor(vocabulary);
        writeFile(log, history);
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        QVERIFY(QFile::setPermissions(log, QFileDevice::ReadOwner));
        QVERIFY(!files.log().AppendTestLog(QStringLiteral("kept")));
        const QString renamed = tmp->filePath(QStringLiteral("nuovo.eng"));
        QVERIFY(files.save(renamed, entries(3), 1, noOtherName).saved());
        QVERIFY(files.log().keptLines().isEmpty());
        QCOMPARE(readFile(StudyFiles::logPathFor(renamed)), history + "kept\r\n");
        QCOMPARE(readFile(log), history);
    }

    // A history that cannot go along (here a pipe, which must not hold the save up) is told,
    // and the vocabulary is saved all the same.
    void aLogThatCannotGoAlongIsTold() {
        const QString log = StudyFiles::logPathFor(vocabulary);
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
        FakeDialogs dialogs;
        StudyFiles files(dialogs, copies());
        QVERIFY(files.open(vocabulary, vocabulary));
        const QString renamed = tmp->filePath(QStringLiteral("nuovo.eng"));
        const auto report = files.save(renamed, entries(3), 1, noOtherName);
        QVERIFY(report.saved());
        QCOMPARE(titles(dialogs), QStringList{QStringLiteral("Storia delle prove")});
        QCOMPARE(dialogs.messages.first().text, report.logError);
        QVERIFY(report.logError.contains(QStringLiteral("non è stata copiata in")));
        QVERIFY(!QFileInfo::exists(StudyFiles::logPathFor(renamed)));
    }

    // A copy opened in its original's place stands for the original: the next save goes
    // there, and the memory is the copy's and the original's together.
    void restoreOfACopy() {
        QVector<BackupStore::Copy> kept;
        {
            FakeDialogs dialogs;
            StudyFiles files(dialogs, copies());
            QVERIFY(files.open(vocabulary, vocabulary));
            files.loadMemory();
            files.memory().record(entry(0), reviewAt(1'800'000'000));
            QVERIFY(files.save(vocabulary, entries(3), 1, noOtherName).saved());
            files.memory().record(entry(1), reviewAt(1'800'000'500));
            QVERIFY(files.save(vocabulary, entries(2), 1, noOtherName).saved());
            kept = files.backups().copiesOf(vocabulary);
        } // the program ends, and with it its lock
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().originalPath, QFileInfo(vocabulary).absoluteFilePath());

        FakeDialogs again;
        StudyFiles restored(again, copies());
        const auto read = restored.open(kept.first().path, kept.first().originalPath);
        QVERIFY(read);
        QCOMPARE(read->entries.size(), 3);
        restored.loadMemory();
        restored.restoredFrom(kept.first().originalPath);
        QVERIFY(again.messages.isEmpty());
        QCOMPARE(restored.path(), QFileInfo(vocabulary).absoluteFilePath());
        QCOMPARE(restored.log().path(), StudyFiles::logPathFor(vocabulary));
        QVERIFY(restored.lock().holds(vocabulary));
        const WordMemory& memory = restored.memory();
        QCOMPARE(memory.word(memory.indexOf(entry(0))).reviews.size(), 1);
        QCOMPARE(memory.word(memory.indexOf(entry(1))).reviews.size(), 1);

        QVERIFY(restored.save(restored.path(), read->entries, 1, noOtherName).saved());
        EngReadResult back;
        QString error;
        QVERIFY(ReadEngFile(vocabulary, back, error));
        QCOMPARE(back.entries.size(), 3);
    }
};

QTEST_MAIN(TstCoreStudyFiles)
#include "tst_core_studyfiles.moc"
