#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

class HistoryModel;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

// The history of tests as a chart, in a window of its own: per test, oldest to newest, the
// points ("Risult.Prova") and the critical entries ("'Cs'") of the history's rows. While it is
// shown it follows the history's model: a row added adds one point, a model filled afresh is
// drawn afresh in one step. Hidden, it does nothing and is drawn afresh when shown again.
//
// Past kDrawAllUpTo tests, each line goes through the lowest and the highest value of each run
// of neighbouring tests, one run per pixel of the chart's width (and through the first and
// the last test), rather than through every test: the line covers the same pixels, while
// drawing it and every later change cost a thousand points or two, not a hundred thousand.
class HistoryChart : public QWidget {
    Q_OBJECT
public:
    // The columns of a history row that the chart draws.
    static constexpr int kPointsColumn = 7;   // "Risult.Prova"
    static constexpr int kCriticalColumn = 4; // "'Cs'"
    static constexpr int kDrawAllUpTo = 2000;
    static QList<int> chartedColumns() { return {kPointsColumn, kCriticalColumn}; }

    explicit HistoryChart(HistoryModel* history, QWidget* parent = nullptr);

    QLineSeries* pointsSeries() const { return m_points; }
    QLineSeries* criticalSeries() const { return m_critical; }
    QValueAxis* testAxis() const { return m_testAxis; }
    QValueAxis* pointsAxis() const { return m_pointsAxis; }
    QValueAxis* criticalAxis() const { return m_criticalAxis; }
    // The line under the chart that says in words what it shows, for a screen reader too.
    QLabel* summary() const { return m_summary; }

    // Draws every row of the model again.
    void Rebuild();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What a line has shown so far: its lowest, highest and last value.
    struct Extent {
        bool any = false;
        double low = 0, high = 0, last = 0;
        void take(double value);
    };

    void follow(bool on);
    void appendRows(int first, int last);
    int runsForWidth() const;
    QList<QPointF> lineOf(int column, int runs, Extent& extent) const;
    void updateTestAxis();
    void showMarkers();
    void updateSummary();
    void applyTheme();
    qreal lineWidth() const;
    void fitLineWidth();

    HistoryModel* m_history;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QLineSeries* m_points = nullptr;
    QLineSeries* m_critical = nullptr;
    QValueAxis* m_testAxis = nullptr;
    QValueAxis* m_pointsAxis = nullptr;
    QValueAxis* m_criticalAxis = nullptr;
    QLabel* m_summary = nullptr;
    int m_rowsDrawn = 0;
    int m_runs = 0; // of the lines drawn in runs, or 0
    Extent m_pointsExtent;
    Extent m_criticalExtent;
    // The ranges last asked of the value axes, before rounding.
    QPointF m_pointsAsked{-1, -1};
    QPointF m_criticalAsked{-1, -1};
    QList<QMetaObject::Connection> m_following;
};
