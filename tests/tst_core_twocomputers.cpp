/*
 * Starts one pair of Syncthing daemons for the whole class and runs a schedule over it for each of
 * five seeds; the pair and the temporary directory are shared by all rows.
 */
#include "support/twocomputers.h"

#include <QtTest>

// A few schedules of two computers sharing a vocabulary through two real Syncthing daemons on
// 127.0.0.1; bench/bench_twocomputers runs hundreds.
class TestTwoComputers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void schedules_data();
    void schedules();
    void cleanupTestCase();

private:
    std::unique_ptr<SyncthingPair> m_pair;
    QTemporaryDir m_data;
};

void TestTwoComputers::initTestCase() {
    if (SyncthingPair::program().isEmpty())
        QSKIP("syncthing is not installed (scripts/install-deps.sh installs it)");
    m_pair = std::make_unique<SyncthingPair>();
    QVERIFY2(m_pair->start(), qPrintable(m_pair->error()));
}

void TestTwoComputers::schedules_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {11u, 23u, 37u, 41u, 59u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestTwoComputers::schedules() {
    QFETCH(quint32, seed);
    const twocomputers::Outcome outcome =
        twocomputers::RunSchedule(*m_pair, m_data.path(), seed, 12);
    QVERIFY2(outcome.failures.isEmpty(),
             qPrintable(outcome.steps + QLatin1Char('\n') + outcome.failures.join(u'\n')));
}

void TestTwoComputers::cleanupTestCase() {
    // Members are destroyed in reverse order of declaration, so m_data would go before m_pair.
    // Ending the pair here lets it go while its directory still exists.
    m_pair.reset();
}

QTEST_GUILESS_MAIN(TestTwoComputers)
#include "tst_core_twocomputers.moc"
