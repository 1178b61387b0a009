// A vocabulary shared with other programs: the lock that says who has it open, and the stamp
// that tells a save whether the file changed since it was read.

#include "core/filestamp.h"
#include "core/vocabularylock.h"
#include "support/fixtures.h"
#include "support/secondwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {
// Sets the file's time of change as if it had been written `seconds` ago (or ahead, if negative).
bool ageFile(const QString& path, qint64 seconds) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                            QFileDevice::FileModificationTime);
}
} // namespace

class TstCoreSharedFile : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir; // a fresh folder for every test
    QString path;                       // verbi.eng in it

    // The second program, started, holding the lock of path.
    bool heldBy(SecondWindow& other) {
        return other.start() &&
               other.command(QStringLiteral("hold ") + path) == QLatin1String("held");
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("verbi.eng"));
        QVERIFY(writeFile(path, "x"));
    }
    void lockIsHiddenBesideTheFileWhileHeld();
    void lockOfAnotherProcessIsRefusedWithItsHolder();
    void lockOfADeadProcessIsTakenOver();
    void lockLeftUnreadableIsTakenOverOnceOld();
    void lockFollowsLinksAndMoves();
    void lockInAReadOnlyFolderIsUnavailable();
    void stampTellsWhatChanged_data();
    void stampTellsWhatChanged();
};

void TstCoreSharedFile::lockIsHiddenBesideTheFileWhileHeld() {
    const QString lockPath = dir->filePath(QStringLiteral(".verbi.eng.lock"));
    QCOMPARE(VocabularyLock::lockPathFor(path), lockPath);
    {
        VocabularyLock lock;
        QCOMPARE(lock.hold(path), VocabularyLock::Outcome::Held);
        QVERIFY(lock.isHeld() && lock.holds(path));
        QVERIFY(QFileInfo::exists(lockPath));
        // Taking the same file again keeps the lock rather than finding it taken.
        QCOMPARE(lock.hold(path), VocabularyLock::Outcome::Held);
        lock.release();
        QVERIFY(!lock.isHeld() && !QFileInfo::exists(lockPath));
        QCOMPARE(lock.hold(path), VocabularyLock::Outcome::Held);
    }
    QVERIFY(!QFileInfo::exists(lockPath)); // gone with the object
}

void TstCoreSharedFile::lockOfAnotherProcessIsRefusedWithItsHolder() {
    SecondWindow other;
    QVERIFY(heldBy(other));

    VocabularyLock lock;
    QCOMPARE(lock.hold(path), VocabularyLock::Outcome::HeldElsewhere);
    QVERIFY(!lock.isHeld());
    QCOMPARE(lock.holder().pid, other.pid());
    QCOMPARE(lock.holder().application, QStringLiteral("secondwindow"));
    QVERIFY(!lock.holder().host.isEmpty());
    // However long the other program has had it: age alone never frees a lock.
    QVERIFY(ageFile(VocabularyLock::lockPathFor(path), 2 * 24 * 3600));
    QCOMPARE(lock.hold(path), VocabularyLock::Outcome::HeldElsewhere);

    // And the other way round: ours is refused to it, with our pid.
    QCOMPARE(other.command(QStringLiteral("hold ") + dir->filePath(QStringLiteral("b.eng"))),
             QStringLiteral("held"));
    VocabularyLock ours;
    const QString mine = dir->filePath(QStringLiteral("mio.eng"));
    QCOMPARE(ours.hold(mine), VocabularyLock::Outcome::Held);
    QCOMPARE(other.command(QStringLiteral("hold ") + mine),
             QStringLiteral("elsewhere %1").arg(QCoreApplication::applicationPid()));
}

void TstCoreSharedFile::lockOfADeadProcessIsTakenOver() {
    SecondWindow other;
    QVERIFY(heldBy(other));
    other.kill(); // no chance to remove its lock file
    QVERIFY(QFileInfo::exists(VocabularyLock::lockPathFor(path)));

    VocabularyLock lock;
    QCOMPARE(lock.hold(path), VocabularyLock::Outcome::Held);
    qint64 pid = 0;
    QString host;
    QString application;
    QLockFile(VocabularyLock::lockPathFor(path)).getLockInfo(&pid, &host, &application);
    QCOMPARE(pid, QCoreApplication::applicationPid());
}

void TstCoreSharedFile::lockLeftUnreadableIsTakenOverOnceOld() {
    const QString lockPath = VocabularyLock::lockPathFor(path);
    QVERIFY(writeFile(lockPath, "")); // made, but never written: its maker died at once
    VocabularyLock lock;
    // While new it may be one being written this instant: left alone, and nobody named.
    QCOMPARE(lock.hold(path), VocabularyLock::Outcome::HeldElsewhere);
    QCOMPARE(lock.holder().pid, 0);
    QVERIFY(ageFile(lockPath, 60));
    QCOMPARE(lock.hold(path), VocabularyLock::Outcome::Held);
}

void TstCoreSharedFile::lockFollowsLinksAndMoves() {
    const QString real = path;
    QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("altrove"))));
    const QString link = dir->filePath(QStringLiteral("altrove/link.eng"));
    QVERIFY(QFile::link(real, link));
    // Two names of one file meet at one lock, beside the file itself.
    QCOMPARE(VocabularyLock::lockPathFor(link), VocabularyLock::lockPathFor(real));

    VocabularyLock lock;
    QCOMPARE(lock.hold(link), VocabularyLock::Outcome::Held);
    QVERIFY(lock.holds(real));
    VocabularyLock moved(std::move(lock));
    QVERIFY(moved.holds(real) && !lock.isHeld());
    // Holding another file lets the first go.
    const QString second = dir->filePath(QStringLiteral("altro.eng"));
    QCOMPARE(moved.hold(second), VocabularyLock::Outcome::Held);
    QVERIFY(!QFileInfo::exists(VocabularyLock::lockPathFor(real)));
    QVERIFY(moved.holds(second));
}

void TstCoreSharedFile::lockInAReadOnlyFolderIsUnavailable() {
    if (geteuid() == 0)
        QSKIP("root may write in any folder");
    const QString folder = dir->filePath(QStringLiteral("sola-lettura"));
    QVERIFY(QDir().mkdir(folder));
    const QString inside = folder + QStringLiteral("/verbi.eng");
    QVERIFY(writeFile(inside, "x"));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    VocabularyLock lock;
    QCOMPARE(lock.hold(inside), VocabularyLock::Outcome::Unavailable);
    QVERIFY(!lock.isHeld());
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TstCoreSharedFile::stampTellsWhatChanged_data() {
    QTest::addColumn<QByteArray>("before"); // "-": no file
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("expected");
    using C = FileStamp::Change;
    const QByteArray line = "07   cat   Katze\r\n";
    QTest::addRow("untouched") << line << "none" << int(C::None);
    QTest::addRow("same bytes written again, a new time") << line << "same" << int(C::None);
    QTest::addRow("one letter, same size") << line << "letter" << int(C::Modified);
    QTest::addRow("a line added") << line << "append" << int(C::Modified);
    QTest::addRow("replaced by another file") << line << "rename" << int(C::Modified);
    QTest::addRow("emptied") << line << "empty" << int(C::Modified);
    QTest::addRow("deleted") << line << "delete" << int(C::Gone);
    QTest::addRow("missing, still missing") << QByteArray("-") << "none" << int(C::None);
    QTest::addRow("missing, then made") << QByteArray("-") << "append" << int(C::Modified);
}

void TstCoreSharedFile::stampTellsWhatChanged() {
    QFETCH(QByteArray, before);
    QFETCH(QString, change);
    QFETCH(int, expected);
    if (before == "-")
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(writeFile(path, before));
    const FileStamp stamp = FileStamp::of(path);
    QVERIFY(stamp.isTaken());
    QCOMPARE(stamp.exists(), before != "-");
    QCOMPARE(stamp.path(), QFileInfo(path).absoluteFilePath());

    const QByteArray now = readFile(path);
    if (change == QLatin1String("same")) {
        QVERIFY(writeFile(path, now));
        QVERIFY(ageFile(path, -120));
    } else if (change == QLatin1String("letter")) {
        QVERIFY(writeFile(path, QByteArray(now).replace("cat", "cab")));
    } else if (change == QLatin1String("append")) {
        QVERIFY(writeFile(path, now + "03   dog   Hund\r\n"));
    } else if (change == QLatin1String("rename")) {
        const QString other = dir->filePath(QStringLiteral("nuovo.tmp"));
        QVERIFY(writeFile(other, "03   dog   Hund\r\n"));
        QVERIFY(::rename(QFile::encodeName(other), QFile::encodeName(path)) == 0);
    } else if (change == QLatin1String("empty")) {
        QVERIFY(writeFile(path, QByteArray()));
    } else if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(path));
    }
    QCOMPARE(int(stamp.changeOnDisk()), expected);
    // A stamp taken now sees the file as it is.
    QCOMPARE(FileStamp::of(path).changeOnDisk(), FileStamp::Change::None);
}

QTEST_GUILESS_MAIN(TstCoreSharedFile)
#include "tst_core_sharedfile.moc"
