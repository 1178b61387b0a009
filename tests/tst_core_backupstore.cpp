// The copies kept before each save: one folder per vocabulary, the last ten, newest first.

#include "core/backupstore.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Plays real saves against BackupStore in a temporary folder and reads the results back from disk.
// A save takes three steps in a fixed order: keepPrevious() copies the bytes now in the file, the
// test writes new ones, then confirm() settles the copy or discard() takes it back. An empty path
// from keepPrevious() with an empty error means there was nothing to keep; with a text in error it
// means the copy failed. Each test builds its own store and folder, so no state passes between
// them.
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
        // The copy is taken before the new text is written, so save n keeps v(n-1). Eleven saves
        // take v0 to v10, one more than the store holds, and v0 is the one dropped.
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
    // Copies made in quick succession may carry the same time, so equality has to be allowed.
    QVERIFY(copies.first().takenAt >= copies.last().takenAt);
    // Named after the date and time they were taken.
    QVERIFY(QFileInfo(copies.first().path)
                .fileName()
                .startsWith(copies.first().takenAt.toString(QStringLiteral("yyyy-MM-dd_HH-mm"))));

    // Saves that fail (a read-only file, a full disk) cost none of the ten.
    for (int failed = 0; failed < 3; ++failed) {
        // The text differs at each turn, since an unchanged file would yield no copy and leave
        // discard() nothing to undo. If taking a copy already dropped the oldest, v1 would be gone
        // after the first turn.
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

QTEST_GUILESS_MAIN(TstCoreBackupStore)
#include "tst_core_backupstore.moc"
