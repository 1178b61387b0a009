// quarvelo --due: the words due today and the next review dates, without a display.

#include "core/engwriter.h"
#include "core/wordmemory.h"
#include "support/fixtures.h"
#include "support/programrun.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks the --due command by writing a vocabulary and, where wanted, its review memory into a
// fresh temporary directory, then running the program on it and comparing output and exit code.
// The memory comes either from WordMemory's own save or from text written by hand, when a bad line
// is needed. The exit codes split three ways: 0 for a full read, 1 when a line was skipped but the
// counts are still printed, 2 when the vocabulary is not there.
Run runDue(const QString& path) {
    return runProgram({QStringLiteral("--due"), path}, withoutDisplay());
}
} // namespace

class TstDue : public QObject {
    Q_OBJECT
private slots:
    void printsDueCountAndNextDates();
    void vocabularyWithoutMemory();
    void missingVocabulary();
    void skippedLinesExitOne_data();
    void skippedLinesExitOne();
};

void TstDue::printsDueCountAndNextDates() {
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.eng");
    const QVector<VocabularyEntry> entries =
        entriesOf({"01|due|dovuta", "01|easy|facile", "01|never|mai", "02|good|buona"});
    QString error;
    QVERIFY(WriteEngFile(path, entries, 1, EngEncoding::Windows1252, error));
    WordMemory memory;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Good adds two days to a review five days old, so this word fell due three days ago and is
    // counted under today.
    memory.record(entries[0], {now - 5 * 86400, 0, 5, 10, 0, false}); // good: due in 2 days
    memory.record(entries[1], {now, 0, 1, 10, 0, false});             // easy: due in 8 days
    memory.record(entries[3], {now, 1, 5, 10, 0, false});             // good: due in 2 days
    // Nine days old and just as good, this one would be overdue too, but it is not in the
    // vocabulary, so the count for today stays 1.
    memory.record({"01", " ", "deleted", "cancellata"}, {now - 9 * 86400, 0, 5, 10, 0, false});
    QVERIFY(memory.save(path, error));

    const Run run = runDue(path);
    QCOMPARE(run.exitCode, 0);
    // The expected dates start from WordMemory's own notion of a day, applied to the same now as
    // the reviews.
    const QDate today = WordMemory::dateOfDay(memory.dayOf(now));
    QCOMPARE(
        QString::fromUtf8(run.out),
        QStringLiteral("Da ripassare oggi: 1\nMai ripassate: 1\nProssimi ripassi:\n"
                       "%1\t1\n%2\t1\n")
            .arg(today.addDays(2).toString(Qt::ISODate), today.addDays(8).toString(Qt::ISODate)));
    QVERIFY(run.err.isEmpty());
}

void TstDue::vocabularyWithoutMemory() {
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.eng");
    QString error;
    QVERIFY(
        WriteEngFile(path, entriesOf({"01|a|b", "01|c|d"}), 1, EngEncoding::Windows1252, error));
    const Run run = runDue(path);
    QCOMPARE(run.exitCode, 0);
    // With no review there is no next date, and the heading for those dates is left out too.
    QCOMPARE(run.out, QByteArray("Da ripassare oggi: 0\nMai ripassate: 2\n"));
    QVERIFY(!QFile::exists(WordMemory::PathFor(path))); // only read, never written
}

void TstDue::missingVocabulary() {
    QTemporaryDir dir;
    const Run run = runDue(dir.filePath("assente.eng"));
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

void TstDue::skippedLinesExitOne_data() {
    QTest::addColumn<QByteArray>("extraEngLine");
    QTest::addColumn<QByteArray>("extraMemoryLine");
    // Each row spoils one file and leaves the other whole, so either alone must bring exit code 1.
    QTest::newRow("memory line") << QByteArray() << QByteArray("not a word\n");
    QTest::newRow("vocabulary line") << QByteArray("00 \r\n") << QByteArray();
}

// The counts leave out what could not be read; the exit status says so, as --help does.
void TstDue::skippedLinesExitOne() {
    QFETCH(QByteArray, extraEngLine);
    QFETCH(QByteArray, extraMemoryLine);
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.eng");
    QString error;
    QVERIFY(WriteEngFile(path, entriesOf({"01|a|b"}), 1, EngEncoding::Windows1252, error));
    QVERIFY(writeFile(path, readFile(path) + extraEngLine));
    QVERIFY(writeFile(WordMemory::PathFor(path),
                      "Quarvelo ripasso 1\na\tb\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\n" +
                          extraMemoryLine));
    const Run run = runDue(path);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.startsWith("Da ripassare oggi: 1\n"));
    QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(TstDue)
#include "tst_commandline_due.moc"
