// "Grafico delle prove": the history of tests drawn per test, oldest to newest, in a window of
// its own that follows the log.

#include "core/testlog.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/browsepanel.h"
#include "ui/form1.h"
#include "ui/historychart.h"
#include "ui/historymodel.h"
#include "ui/mnemonickeeper.h"
#include "ui/testwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <functional>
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

// A log of many lines: points 1000 + i % 50 - 25 and i % 7 critical entries, unless given.
QByteArray manyLines(int count, const std::function<int(int)>& points = {}) {
    QByteArray log;
    for (int i = 0; i < count; ++i)
        log += logLine(points ? points(i) : 1000 + (i % 50) - 25, i % 7);
    return log;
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

    // Saved under a new name, the vocabulary keeps its history: the chart goes on showing
    // the tests taken under the old one.
    void aNewNameKeepsTheHistory() {
        open(logLine(1004, 1) + logLine(990, 2));
        w->menu(QStringLiteral("menuGrafico"))->trigger();
        HistoryChart* chart = w->historyChart();
        QVERIFY(chart && chart->isVisible());
        const QString summary = chart->summary()->text();
        QCOMPARE(summary, QStringLiteral("Prove: 2; ultimo Risult.Prova: 990; ultimo 'Cs': 2"));
        const QString renamed = tmp->filePath(QStringLiteral("nuovo.eng"));
        dialogs->paths << renamed;
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QCOMPARE(w->vocabularyPath, renamed);
        QCOMPARE(chart->summary()->text(), summary);
        QCOMPARE(readFile(tmp->filePath(QStringLiteral("nuovo.log"))), readFile(logPath()));
    }

    void chartShowsEveryTestOldestFirst() {
        // The third line is broken: its test keeps its place but gives no points.
        open(logLine(1004, 1) + logLine(990, 2) + "22/12/2026;10:00:00\r\n" + logLine(1012, 0));
        w->HistoryCommand();
        const QRect tablePlace = w->laStoria()->geometry();
        QAction* item = w->menu(QStringLiteral("menuGrafico"));
        QVERIFY(item);
        QCOMPARE(MnemonicKeeper::Plain(item->text()), QStringLiteral("Grafico delle prove"));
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
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuStoria"))->text()),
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

    // Showing the history replaces its rows in one step, never one row at a time.
    void historyIsFilledInOneStep() {
        open(manyLines(300));
        QSignalSpy resets(w->laStoria()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(w->laStoria()->model(), &QAbstractItemModel::rowsInserted);
        w->HistoryCommand();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserts.size(), 0);
        QCOMPARE(w->laStoria()->model()->rowCount(), 300);
    }

    // A long log is read away from the window: the rows come in one step when it is done,
    // and a test closed meanwhile is among them.
    void longLogIsReadOnItsOwnThread() {
        const int lines = int(HistoryModel::kReadAtOnceBytes / logLine(1000, 0).size()) + 500;
        open(manyLines(lines, [](int i) { return i; }));
        w->HistoryCommand();
        auto* model = w->browsePanel()->historyModel();
        QVERIFY(model->isLoading());
        QCOMPARE(model->rowCount(), 0);
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(model->rowCount(), lines);
        QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("0"));
        QCOMPARE(model->index(lines - 1, 7).data().toString(), QString::number(lines - 1));

        w->HistoryCommand();
        w->HistoryCommand();
        QVERIFY(model->isLoading());
        w->StartTest(Form1::TestToMine); // closes the history; the reading goes on
        w->testWindow()->Command1Click();
        QTest::keyClicks(w->testWindow()->textit(), QStringLiteral("cane"));
        w->testWindow()->close();
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(model->rowCount(), lines + 1);
        QCOMPARE(model->index(lines, 7).data().toString(), QStringLiteral("1004"));
        QCOMPARE(model->index(lines - 1, 7).data().toString(), QString::number(lines - 1));
    }

    // Hidden, the chart does nothing; shown again it draws the history as it is then. A test
    // closed while it is shown adds one point and replaces none.
    void hiddenChartCostsNothingAndOneTestAddsOnePoint() {
        open(logLine(1000, 0) + logLine(1010, 1));
        w->ChartCommand();
        HistoryChart* chart = w->historyChart();
        QCOMPARE(chart->pointsSeries()->count(), 2);
        chart->close();
        w->HistoryCommand();
        writeFile(logPath(), logLine(990, 0));
        QSignalSpy replaced(chart->pointsSeries(), &QXYSeries::pointsReplaced);
        QSignalSpy added(chart->pointsSeries(), &QXYSeries::pointAdded);
        w->HistoryCommand(); // the history shown afresh from a shorter log
        QCOMPARE(w->laStoria()->model()->rowCount(), 1);
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(chart->pointsSeries()->count(), 2);

        w->ChartCommand();
        QCOMPARE(pointsOf(chart->pointsSeries()), (QList<QPointF>{{1, 990}}));
        replaced.clear();
        w->StartTest(Form1::TestToMine);
        w->testWindow()->Command1Click();
        QTest::keyClicks(w->testWindow()->textit(), QStringLiteral("cane"));
        w->testWindow()->close();
        QCOMPARE(added.size(), 1);
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(pointsOf(chart->pointsSeries()), (QList<QPointF>{{1, 990}, {2, 1004}}));
        QCOMPARE(chart->testAxis()->max(), 2.0);
        QVERIFY(chart->pointsAxis()->max() >= 1004);
    }

    // Past a few thousand tests each line goes through the extremes of every run of tests:
    // every point drawn is a test as it stands, first and last test included, and no highest
    // or lowest value is lost.
    void longHistoryIsOutlinedTruly() {
        const int lines = 12000;
        QVERIFY(lines > 2 * HistoryChart::kDrawAllUpTo);
        const auto points = [](int i) {
            return i == 7777 ? 1900 : i == 123 ? 100 : 1000 + (i * 37) % 101 - 50;
        };
        open(manyLines(lines, points));
        w->ChartCommand();
        QTRY_VERIFY(!w->browsePanel()->historyLoading());
        HistoryChart* chart = w->historyChart();
        const QList<QPointF> drawn = pointsOf(chart->pointsSeries());
        QVERIFY2(drawn.size() < lines / 2, qPrintable(QString::number(drawn.size())));
        QCOMPARE(drawn.first(), QPointF(1, points(0)));
        QCOMPARE(drawn.last(), QPointF(lines, points(lines - 1)));
        QVERIFY(drawn.contains(QPointF(7778, 1900)));
        QVERIFY(drawn.contains(QPointF(124, 100)));
        for (int i = 1; i < drawn.size(); ++i) {
            QVERIFY(drawn[i].x() > drawn[i - 1].x());
            QCOMPARE(drawn[i].y(), double(points(int(drawn[i].x()) - 1)));
        }
        QCOMPARE(chart->testAxis()->max(), double(lines));
        QVERIFY(chart->pointsAxis()->min() <= 100 && chart->pointsAxis()->max() >= 1900);
        QCOMPARE(chart->summary()->text(),
                 QStringLiteral("Prove: %1; ultimo Risult.Prova: %2; ultimo 'Cs': %3")
                     .arg(lines)
                     .arg(points(lines - 1))
                     .arg((lines - 1) % 7));
    }

    // At the window's first size every header and every date and time of the history shows
    // whole, measured as it is drawn: the text's width in the table's fonts within its
    // section. The lessons' long lists keep their tooltips.
    void historyColumnsShowTheirTextsWhole_data() {
        QTest::addColumn<QString>("locale");
        QTest::addRow("system") << QString();
        for (const char* name : {"C", "it_IT", "en_US", "de_DE", "fr_FR", "es_ES"})
            QTest::addRow("%s", name) << QString::fromLatin1(name);
    }
    void historyColumnsShowTheirTextsWhole() {
        QFETCH(QString, locale);
        const QLocale where = locale.isEmpty() ? QLocale::system() : QLocale(locale);
        const QString lessons =
            QStringLiteral(" 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
        const QString line = QStringList{LogDate(QDate(2026, 12, 22), where),
                                         LogTime(QTime(23, 58, 58), where),
                                         LogTime(QTime(11, 58, 58), where),
                                         "32767",
                                         "32767",
                                         lessons,
                                         "32767",
                                         "-32768",
                                         "32767"}
                                 .join(QLatin1Char(';'));
        open(line.toUtf8() + "\r\n");
        w->HistoryCommand();
        QTableView* table = w->laStoria();
        const QHeaderView* header = table->horizontalHeader();
        const int room = table->viewport()->width();
        const QVector<int> widths = locale.isEmpty()
                                        ? QVector<int>()
                                        : BrowsePanel::HistoryColumnWidths(table, room, where);
        const auto width = [&](int column) {
            return widths.isEmpty() ? header->sectionSize(column) : widths[column];
        };
        const int headerMargins =
            2 * table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int cellMargins =
            2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        QFont italic = table->font();
        italic.setItalic(true);
        int total = 0;
        for (int column = 0; column < 9; ++column) {
            const QString name = table->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->fontMetrics().horizontalAdvance(name) + headerMargins <= width(column),
                     qPrintable(name));
            const QString text = table->model()->index(0, column).data().toString();
            if (column != 5) {
                for (const QFont& font : {table->font(), italic})
                    QVERIFY2(QFontMetrics(font).horizontalAdvance(text) + cellMargins <
                                 width(column),
                             qPrintable(text));
            }
            QCOMPARE(table->model()->index(0, column).data(Qt::ToolTipRole).toString(), text);
            total += width(column);
        }
        // All nine side by side, none beyond the table's edge.
        QVERIFY2(total <= room, qPrintable(QStringLiteral("%1 > %2").arg(total).arg(room)));
    }

    // While a long log is read the chart keeps its axes, and the numbers it draws are read
    // along with the rows: whatever the log holds when the reading ends is what the lines and
    // the axes show, the chart opened in mid-reading or not, a row taken out or not.
    void longLogRereadIsChartedAsItNowStands() {
        const int lines = int(HistoryModel::kReadAtOnceBytes / logLine(1000, 0).size()) + 500;
        open(manyLines(lines));
        w->HistoryCommand();
        auto* model = w->browsePanel()->historyModel();
        QVERIFY(model->isLoading());
        w->ChartCommand(); // opened while the rows are read
        HistoryChart* chart = w->historyChart();
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(chart->pointsSeries()->at(0), QPointF(1, 975));
        QCOMPARE(chart->testAxis()->max(), double(lines));

        // The same log again leaves the axes as they were; a longer one with other values
        // moves them.
        w->HistoryCommand();
        w->HistoryCommand();
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(chart->testAxis()->max(), double(lines));
        QVERIFY(chart->pointsAxis()->max() < 1500);
        const int more = lines + 100;
        QVERIFY(writeFile(logPath(), manyLines(more, [](int i) { return 2000 + i % 11; })));
        w->HistoryCommand();
        w->HistoryCommand();
        QVERIFY(model->isLoading());
        QCOMPARE(chart->pointsSeries()->count(), 0);
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(chart->testAxis()->max(), double(more));
        QVERIFY(chart->pointsAxis()->min() <= 2000 && chart->pointsAxis()->max() >= 2010);
        QVERIFY(chart->pointsAxis()->min() > 1000);
        const QList<QPointF> drawn = pointsOf(chart->pointsSeries());
        QCOMPARE(drawn.first(), QPointF(1, 2000));
        QCOMPARE(drawn.last(), QPointF(more, 2000 + (more - 1) % 11));

        // A row taken out: the numbers of the others move up with them.
        QVERIFY(model->removeRows(0, 1));
        QCOMPARE(model->number(0, HistoryChart::kPointsColumn), std::optional<int>(2001));
        QCOMPARE(model->number(more - 2, HistoryChart::kCriticalColumn),
                 std::optional<int>((more - 1) % 7));
        QCOMPARE(chart->pointsSeries()->at(0), QPointF(1, 2001));
        QCOMPARE(chart->testAxis()->max(), double(more - 1));

        // Back to a few tests: every one drawn, with the pen of a line of single tests.
        const qreal outlineWidth = chart->pointsSeries()->pen().widthF();
        QVERIFY(writeFile(logPath(), logLine(990, 1) + logLine(1010, 2)));
        w->HistoryCommand();
        w->HistoryCommand();
        QCOMPARE(pointsOf(chart->pointsSeries()), (QList<QPointF>{{1, 990}, {2, 1010}}));
        QCOMPARE(chart->testAxis()->max(), 2.0);
        QVERIFY(chart->pointsAxis()->min() <= 990 && chart->pointsAxis()->max() >= 1010);
        QVERIFY(chart->criticalAxis()->min() == 0 && chart->criticalAxis()->max() >= 2);
        QVERIFY(chart->pointsSeries()->pen().widthF() > outlineWidth);
        QCOMPARE(chart->criticalSeries()->pen().widthF(), chart->pointsSeries()->pen().widthF());
    }

    void manyTestsStayReadable() {
        open(manyLines(2000));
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
