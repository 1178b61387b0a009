#pragma once

#include <QWidget>

class QAbstractItemModel;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

// The history of tests as a chart, in a window of its own: per test, oldest to newest, the
// points ("Risult.Prova") and the critical entries ("'Cs'") of the history's rows. It follows
// the history's model as it changes: a row added shows at once, a model emptied and filled
// again is drawn afresh.
class HistoryChart : public QWidget {
    Q_OBJECT
public:
    // The columns of a history row that the chart draws.
    static constexpr int kPointsColumn = 7;   // "Risult.Prova"
    static constexpr int kCriticalColumn = 4; // "'Cs'"

    explicit HistoryChart(QAbstractItemModel* history, QWidget* parent = nullptr);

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

private:
    void appendRows(int first, int last);
    void updateAxesAndSummary();
    void applyTheme();

    QAbstractItemModel* m_history;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QLineSeries* m_points = nullptr;
    QLineSeries* m_critical = nullptr;
    QValueAxis* m_testAxis = nullptr;
    QValueAxis* m_pointsAxis = nullptr;
    QValueAxis* m_criticalAxis = nullptr;
    QLabel* m_summary = nullptr;
    int m_rowsDrawn = 0;
};
