// "Grafico delle prove": the history of tests drawn per test, oldest to newest, in a window of
// its own that follows the log.

#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/form1.h"
#include "ui/historychart.h"
#include "ui/testwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <memory>

namespace {
QByteArray logLine(int points, int critical) {
    return QStringLiteral("22/12/2026;10:00:00;10:05:00;1;%1; TUTTE;3;%2;0\r\n")
        .arg(critical)
        .arg(points)
        .toLatin1();
}

QList<QPointF> pointsOf(const QLineSeries* series) {
    return series->points();
}
} // namespace

class TstHistoryChart : public QObject, protected MainWindowFixture {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> tmp;

    QString logPath() const { return tmp->filePath(QStringLiteral("verbi.log")); }
    void open(const QByteArray& log) {
        const QString path = tmp->filePath(QStringLiteral("verbi.eng"));
        QVERIFY(writeFile(path,
                          "@@ 1 1=ita\r\n" + dataLine("01  ", "dog", "cane").toLatin1() + "\r\n"));
        QVERIFY(writeFile(logPath(), log));
        QVERIFY(w->OpenVocabularyFile(path));
        dialogs->messages.clear();
    }

private slots:
    void init() {
        makeMainWindow();
        tmp = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { deleteMainWindow(); }

    void chartShowsEveryTestOldestFirst() {
        // The third line is broken: its test keeps its place but gives no points.
        open(logLine(1004, 1) + logLine(990, 2) + "22/12/2026;10:00:00\r\n" + logLine(1012, 0));
        w->HistoryCommand();
        const QRect tablePlace = w->laStoria()->geometry();
        QAction* item = w->menu(QStringLiteral("menuGrafico"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Grafico delle prove"));
        item->trigger();

        HistoryChart* chart = w->historyChart();
        QVERIFY(chart && chart->isVisible() && chart->isWindow());
        QCOMPARE(chart->windowTitle(), QStringLiteral("Grafico delle prove"));
        QCOMPARE(w->panelState, 3);
        QVERIFY(w->laStoria()->isVisible());
        QCOMPARE(w->laStoria()->geometry(), tablePlace); // the table keeps its place and size
        QCOMPARE(chart->pointsSeries()->name(), QStringLiteral("Risult.Prova"));
        QCOMPARE(chart->criticalSeries()->name(), QStringLiteral("'Cs'"));
        QCOMPARE(pointsOf(chart->pointsSeries()), (QList<QPointF>{{1, 1004}, {2, 990}, {4, 1012}}));
        QCOMPARE(pointsOf(chart->criticalSeries()), (QList<QPointF>{{1, 1}, {2, 2}, {4, 0}}));
        QCOMPARE(chart->testAxis()->min(), 1.0);
        QCOMPARE(chart->testAxis()->max(), 4.0);
        QVERIFY(chart->pointsAxis()->min() <= 990 && chart->pointsAxis()->max() >= 1012);
        QVERIFY(chart->pointsAxis()->min() > 0); // the points use the height they need
        QCOMPARE(chart->summary()->text(),
                 QStringLiteral("Prove: 4; ultimo Risult.Prova: 1012; ultimo 'Cs': 0"));
        QCOMPARE(chart->summary()->accessibleName(), chart->summary()->text());
    }

    void chartCommandShowsTheHistoryFirst() {
        open(QByteArray());
        w->ChartCommand();
        QCOMPARE(w->panelState, 3);
        QCOMPARE(w->menu(QStringLiteral("menuStoria"))->text(),
                 QStringLiteral("Nascondi la storia delle prove"));
        QVERIFY(w->historyChart()->isVisible());
        QVERIFY(w->historyChart()->pointsSeries()->points().isEmpty());
        QCOMPARE(w->historyChart()->summary()->text(), QStringLiteral("Nessuna prova registrata"));
        // A second use raises the same window.
        HistoryChart* chart = w->historyChart();
        w->ChartCommand();
        QCOMPARE(w->historyChart(), chart);
        QCOMPARE(w->panelState, 3);

        // The guide opened over the history leaves it shown: the chart does not hide it.
        chart->close();
        w->InstructionsCommand();
        QCOMPARE(w->panelState, 11);
        w->ChartCommand();
        QVERIFY(w->laStoria()->isVisible());
        QVERIFY(chart->isVisible());
    }

    // A test closed while the chart is open adds its line at once; showing the history again
    // (the rows read afresh) draws the same.
    void followsTheLogAtOnce() {
        open(logLine(1000, 0));
        w->ChartCommand();
        HistoryChart* chart = w->historyChart();
        QCOMPARE(chart->pointsSeries()->count(), 1);

        w->StartTest(Form1::TestToMine);
        TestWindow* t = w->testWindow();
        QVERIFY(t);
        t->Command1Click();
        QTest::keyClicks(t->textit(), QStringLiteral("cane"));
        t->close();
        QCOMPARE(chart->pointsSeries()->count(), 2);
        QCOMPARE(chart->pointsSeries()->at(1), QPointF(2, 1004));
        QCOMPARE(chart->summary()->text(),
                 QStringLiteral("Prove: 2; ultimo Risult.Prova: 1004; ultimo 'Cs': 0"));

        // The history emptied and filled again.
        QAbstractItemModel* model = w->laStoria()->model();
        model->removeRows(0, model->rowCount());
        QCOMPARE(chart->pointsSeries()->count(), 0);
        QCOMPARE(chart->summary()->text(), QStringLiteral("Nessuna prova registrata"));
        w->HistoryCommand();
        QCOMPARE(chart->pointsSeries()->count(), 2);
        QCOMPARE(chart->pointsSeries()->at(0), QPointF(1, 1000));
    }

    void manyTestsStayReadable() {
        QByteArray log;
        for (int i = 0; i < 2000; ++i)
            log += logLine(1000 + (i % 50) - 25, i % 7);
        open(log);
        w->ChartCommand();
        HistoryChart* chart = w->historyChart();
        QCOMPARE(chart->pointsSeries()->count(), 2000);
        QCOMPARE(chart->criticalSeries()->count(), 2000);
        QCOMPARE(chart->testAxis()->max(), 2000.0);
        // A dozen labelled ticks at most, and lines without a marker per test.
        QVERIFY(chart->testAxis()->max() / chart->testAxis()->tickInterval() <= 10);
        QVERIFY(!chart->pointsSeries()->pointsVisible());
        QVERIFY(chart->pointsAxis()->min() <= 975 && chart->pointsAxis()->max() >= 1024);
        QVERIFY(chart->criticalAxis()->max() >= 6);
    }
};

QTEST_MAIN(TstHistoryChart)
#include "tst_historychart.moc"
