// The copies kept before each save: one folder per vocabulary, the last ten, newest first.

#include "core/backupstore.h"
#include "core/wordmemory.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class TstCoreBackupStore : public QObject {
    Q_OBJECT
private slots:
    void eleventhSaveDropsTheOldest();
    void keepsNothingWithoutAChange();
    void eachVocabularyHasItsFolder();
    void failureIsReportedNotThrown();
    void listCopiesStayApartFromVocabularyCopies();
    void copiesAreAsPrivateAsTheVocabulary_data();
    void copiesAreAsPrivateAsTheVocabulary();
    void clockSetBackKeepsTheNewCopy_data();
    void clockSetBackKeepsTheNewCopy();
    void whatAStoppedCopyLeftIsTidied();
    void aFailedCopyLeavesNoHalf();
};

void TstCoreBackupStore::eleventhSaveDropsTheOldest() {
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QString error;
    QVERIFY(store.keepPrevious(path, error).isEmpty()); // nothing to keep yet
    QVERIFY(error.isEmpty());
    QVERIFY(writeFile(path, "v0"));
    for (int save = 1; save <= 11; ++save) {
        const QString copy = store.keepPrevious(path, error);
        QVERIFY(!copy.isEmpty());
        QVERIFY(writeFile(path, "v" + QByteArray::number(save)));
        store.confirm(copy);
    }
    QVERIFY(error.isEmpty());
    const auto copies = store.copiesOf(path);
    QCOMPARE(copies.size(), BackupStore::kKept);
    QCOMPARE(readFile(copies.first().path), QByteArray("v10"));
    QCOMPARE(readFile(copies.last().path), QByteArray("v1"));
    QCOMPARE(copies.first().originalPath, QFileInfo(path).canonicalFilePath());
    QVERIFY(copies.first().takenAt >= copies.last().takenAt);
    // Named after the date and time they were taken, in UTC.
    QVERIFY(QFileInfo(copies.first().path)
                .fileName()
                .startsWith(
                    copies.first().takenAt.toUTC().toString(QStringLiteral("yyyy-MM-dd_HH-mm"))));

    // Saves that fail (a read-only file, a full disk) cost none of the ten.
    for (int failed = 0; failed < 3; ++failed) {
        QVERIFY(writeFile(path, "v-unsaved" + QByteArray::number(failed)));
        store.discard(store.keepPrevious(path, error));
    }
    QCOMPARE(store.copiesOf(path).size(), BackupStore::kKept);
    QCOMPARE(readFile(store.copiesOf(path).last().path), QByteArray("v1"));
}

void TstCoreBackupStore::keepsNothingWithoutAChange() {
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QVERIFY(writeFile(path, "same"));
    QString error;
    const QString first = store.keepPrevious(path, error);
    QVERIFY(!first.isEmpty());
    // The newest copy already holds these bytes, so a second one would use up a place for nothing.
    QVERIFY(store.keepPrevious(path, error).isEmpty());
    QCOMPARE(store.copiesOf(path).size(), 1);
    store.discard(first);
    QVERIFY(store.copiesOf(path).isEmpty());

    // Nor from something that is not a plain file: reading a pipe would wait for ever.
    const QString pipe = dir.filePath(QStringLiteral("pipe.eng"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QVERIFY(store.keepPrevious(pipe, error).isEmpty());
    QVERIFY(error.isEmpty());
}

void TstCoreBackupStore::eachVocabularyHasItsFolder() {
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")) &&
            QDir(dir.path()).mkpath(QStringLiteral("b")));
    // Both files have the same name, so a store that filed copies by name alone would mix the two.
    const QString a = dir.filePath(QStringLiteral("a/verbi.eng"));
    const QString b = dir.filePath(QStringLiteral("b/verbi.eng"));
    QVERIFY(writeFile(a, "a") && writeFile(b, "b"));
    QString error;
    QVERIFY(!store.keepPrevious(a, error).isEmpty() && !store.keepPrevious(b, error).isEmpty());
    QVERIFY(store.folderFor(a) != store.folderFor(b));
    QVERIFY(QFileInfo(store.folderFor(a)).fileName().startsWith(QStringLiteral("verbi-")));
    const auto all = store.allCopies();
    QCOMPARE(all.size(), 2);
    // Compared as sets because the order between copies of different vocabularies is not part of
    // what is checked.
    QCOMPARE(QSet<QString>({all.at(0).originalPath, all.at(1).originalPath}),
             QSet<QString>({QFileInfo(a).canonicalFilePath(), QFileInfo(b).canonicalFilePath()}));
}

void TstCoreBackupStore::failureIsReportedNotThrown() {
    QTemporaryDir dir;
    // A file where the folder of copies should be: no copy can be made.
    const QString root = dir.filePath(QStringLiteral("copie"));
    QVERIFY(writeFile(root, "in the way"));
    BackupStore store(root);
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QVERIFY(writeFile(path, "v0"));
    QString error;
    QVERIFY(store.keepPrevious(path, error).isEmpty());
    QVERIFY2(error.startsWith(QStringLiteral("Non è stato possibile conservare una copia")),
             qPrintable(error));
    QVERIFY(store.allCopies().isEmpty());
}

// An exported list replaced by a new export is kept too, but never offered as a vocabulary to
// restore; its copies are counted apart.
void TstCoreBackupStore::listCopiesStayApartFromVocabularyCopies() {
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.csv"));
    QString error;
    // The bound is inclusive: with ten places the loop runs eleven times. The file exists from the
    // first turn, so eleven copies are taken and one must go.
    for (int save = 0; save <= BackupStore::kKept; ++save) {
        QVERIFY(writeFile(path, "dog,cane " + QByteArray::number(save)));
        const QString copy = store.keepPrevious(path, error, QStringLiteral("csv"));
        QVERIFY2(copy.endsWith(QStringLiteral(".csv")), qPrintable(copy + error));
        store.confirm(copy);
    }
    QVERIFY(store.copiesOf(path).isEmpty());
    QVERIFY(store.allCopies().isEmpty());
    // Counted in the folder itself, since copiesOf() and allCopies() leave these copies out.
    QCOMPARE(QDir(store.folderFor(path)).entryList({QStringLiteral("*.csv")}).size(),
             BackupStore::kKept);
}

void TstCoreBackupStore::copiesAreAsPrivateAsTheVocabulary_data() {
    QTest::addColumn<int>("vocabularyMode");
    QTest::addColumn<int>("copyMode");
    QTest::addRow("private") << 0600 << 0600;
    QTest::addRow("shared with the group") << 0640 << 0640;
    // The copy gains the owner's write bit: 0444 with 0200 added is 0644.
    QTest::addRow("read-only for all") << 0444 << 0644;
}

void TstCoreBackupStore::copiesAreAsPrivateAsTheVocabulary() {
    QFETCH(int, vocabularyMode);
    QFETCH(int, copyMode);
    // Under mask 022 a file made with the usual 0666 would come out as 0644 and a folder as 0755,
    // so the stricter modes checked below must have been asked for. The mask belongs to the whole
    // process, hence the saved value.
    const mode_t umaskBefore = ::umask(022);
    QTemporaryDir dir;
    // As in a home where the program has never run: the data folders are made too.
    BackupStore store(dir.filePath(QStringLiteral("share/Quarvelo/copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QVERIFY(writeFile(path, "v0"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(vocabularyMode)), 0);
    QString error;
    const QString copy = store.keepPrevious(path, error);
    ::umask(umaskBefore);
    QVERIFY2(!copy.isEmpty(), qPrintable(error));

    const auto modeOf = [](const QString& file) {
        // The mask 0777 strips the file type from st_mode. A path that cannot be examined gives
        // -1, which equals no mode and so fails the comparison.
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    QCOMPARE(modeOf(copy), copyMode);
    QCOMPARE(modeOf(store.folderFor(path) + QStringLiteral("/origine.txt")), copyMode);
    // None of these folders existed, so the parents made on the way must be closed to others as
    // well as the last one.
    for (const QString& folder : {QStringLiteral("share"), QStringLiteral("share/Quarvelo"),
                                  QStringLiteral("share/Quarvelo/copie")})
        QCOMPARE(modeOf(dir.filePath(folder)), 0700);
    QCOMPARE(modeOf(store.folderFor(path)), 0700);
}

void TstCoreBackupStore::clockSetBackKeepsTheNewCopy_data() {
    QTest::addColumn<QString>("laterName"); // the names of the ten copies already there
    // Taken by an earlier version in Tokyo's time, read now in Los Angeles'.
    QTest::newRow("local time ahead") << QStringLiteral("STAMP.eng");
    QTest::newRow("numbered, clock set back") << QStringLiteral("STAMPZ_NUMBER.eng");
}

// Ten copies already there look newer than now; the copy of this save must still be kept, the
// newest, and the oldest made go.
void TstCoreBackupStore::clockSetBackKeepsTheNewCopy() {
    QFETCH(QString, laterName);
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QVERIFY(writeFile(path, "v0"));
    const QString folder = store.folderFor(path);
    QVERIFY(QDir().mkpath(folder));
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(17 * 3600);
    for (int n = 1; n <= BackupStore::kKept; ++n) {
        const QString stamp = later.addSecs(n).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
        QString name = laterName;
        name.replace("STAMP", stamp)
            .replace("NUMBER", QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
        QVERIFY(writeFile(folder + '/' + name, "old" + QByteArray::number(n)));
    }
    QString error;
    const QString copy = store.keepPrevious(path, error);
    QVERIFY2(!copy.isEmpty(), qPrintable(error));
    QVERIFY(writeFile(path, "v1"));
    store.confirm(copy);
    const auto copies = store.copiesOf(path);
    QCOMPARE(copies.size(), BackupStore::kKept);
    QCOMPARE(copies.first().path, copy);
    QCOMPARE(readFile(copy), QByteArray("v0"));
    QCOMPARE(readFile(copies.last().path), QByteArray("old2")); // "old1" was made first
}

// A copy stopped half way (the program killed, the power lost) leaves a temporary file, or a
// memory without its vocabulary, or a vocabulary without its memory: the next copy clears up
// the first two and completes the third.
void TstCoreBackupStore::whatAStoppedCopyLeftIsTidied() {
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QVERIFY(writeFile(path, "v0"));
    QVERIFY(writeFile(WordMemory::PathFor(path), "Quarvelo ripasso 1\n"));
    QString error;
    const QString first = store.keepPrevious(path, error);
    QVERIFY(!first.isEmpty());
    store.confirm(first);
    const QString folder = store.folderFor(path);
    const QString stale = folder + "/.2026-12-29_10-00-00-000Z_000007.eng.quarvelo-a1B2c3";
    const QString writing = folder + "/.2026-12-29_10-00-00-000Z_000008.eng.quarvelo-d4E5f6";
    const QString orphan = folder + "/2026-12-29_10-00-00-000Z_000009.ripasso";
    QVERIFY(writeFile(stale, QByteArray(1000, 'x')));
    QVERIFY(writeFile(writing, QByteArray(1000, 'x')));
    QVERIFY(writeFile(orphan, "Quarvelo ripasso 1\n"));
    QVERIFY(QFile::remove(WordMemory::PathFor(first))); // stopped before its memory
    // A save still writing holds a lock on its temporary file.
    const int held = ::open(QFile::encodeName(writing).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX | LOCK_NB) == 0);

    QVERIFY(store.keepPrevious(path, error).isEmpty()); // the same bytes as the newest copy
    QVERIFY(error.isEmpty());
    ::close(held);
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(writing));
    QVERIFY(!QFile::exists(orphan));
    QCOMPARE(readFile(WordMemory::PathFor(first)), QByteArray("Quarvelo ripasso 1\n"));
}

namespace {
// The real file system, except that syncing a folder fails: the file written is then in place,
// but its write says it failed.
class NoFolderSync : public FileSystem {
public:
    int fsync(int) override {
        errno = EIO;
        return -1;
    }
};
} // namespace

void TstCoreBackupStore::aFailedCopyLeavesNoHalf() {
    QTemporaryDir dir;
    BackupStore store(dir.filePath(QStringLiteral("copie")));
    const QString path = dir.filePath(QStringLiteral("verbi.eng"));
    QVERIFY(writeFile(path, "v0"));
    QVERIFY(writeFile(WordMemory::PathFor(path), "Quarvelo ripasso 1\n"));
    QString error;
    QVERIFY(!store.keepPrevious(path, error).isEmpty()); // makes the folder and its origin
    QVERIFY(writeFile(path, "v1"));
    NoFolderSync fs;
    FileSystem::replaceSystem(&fs);
    const QString copy = store.keepPrevious(path, error);
    FileSystem::replaceSystem(nullptr);
    QVERIFY(copy.isEmpty());
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(store.folderFor(path)).entryList({"*.eng", "*.ripasso"}, QDir::Files).size(), 2);
}

QTEST_GUILESS_MAIN(TstCoreBackupStore)
#include "tst_core_backupstore.moc"
