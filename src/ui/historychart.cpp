#include "ui/historychart.h"

#include "ui/units.h"

#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <optional>

namespace {
const QString kTitle = QStringLiteral("Grafico delle prove");

// A field of a row as a number; a line of the log that did not split well gives none.
bool numberAt(const QAbstractItemModel* model, int row, int column, double& value) {
    bool ok = false;
    value = model->index(row, column).data().toString().trimmed().toInt(&ok);
    return ok;
}

// Up to about a dozen labelled ticks on the test axis, on whole tests.
void setTestRange(QValueAxis* axis, int tests) {
    const int last = std::max(tests, 1);
    int step = 1;
    for (const int candidate : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000}) {
        step = candidate;
        if (last / candidate <= 10)
            break;
    }
    axis->setRange(1, std::max(last, 2));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setMinorTickCount(0);
}

// The range of the values with some room; floor, when given, is always inside it.
void setValueRange(QValueAxis* axis, const QList<QPointF>& points, std::optional<double> floor) {
    double low = floor.value_or(0), high = low + 10;
    if (!points.isEmpty()) {
        const auto [min, max] =
            std::minmax_element(points.cbegin(), points.cend(),
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        low = floor ? std::min(*floor, min->y()) : min->y();
        high = std::max(low + 10, max->y());
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
}
} // namespace

HistoryChart::HistoryChart(QAbstractItemModel* history, QWidget* parent)
    : QWidget(parent, Qt::Window), m_history(history) {
    setObjectName(QStringLiteral("GraficoProve"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);

    m_points = new QLineSeries;
    m_points->setName(QStringLiteral("Risult.Prova"));
    m_critical = new QLineSeries;
    m_critical->setName(QStringLiteral("'Cs'"));

    m_chart = new QChart;
    m_chart->setTitle(kTitle);
    m_chart->addSeries(m_points);
    m_chart->addSeries(m_critical);
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    m_testAxis = new QValueAxis;
    m_testAxis->setTitleText(QStringLiteral("Prova"));
    m_testAxis->setLabelFormat(QStringLiteral("%d"));
    m_pointsAxis = new QValueAxis;
    m_pointsAxis->setTitleText(QStringLiteral("Risult.Prova"));
    m_pointsAxis->setLabelFormat(QStringLiteral("%d"));
    m_criticalAxis = new QValueAxis;
    m_criticalAxis->setTitleText(QStringLiteral("'Cs'"));
    m_criticalAxis->setLabelFormat(QStringLiteral("%d"));
    // One grid, the points'; a second would cross it at other heights.
    m_criticalAxis->setGridLineVisible(false);
    m_chart->addAxis(m_testAxis, Qt::AlignBottom);
    m_chart->addAxis(m_pointsAxis, Qt::AlignLeft);
    m_chart->addAxis(m_criticalAxis, Qt::AlignRight);
    m_points->attachAxis(m_testAxis);
    m_points->attachAxis(m_pointsAxis);
    m_critical->attachAxis(m_testAxis);
    m_critical->attachAxis(m_criticalAxis);

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("GraficoVista"));
    m_view->setAccessibleName(kTitle);
    m_view->setRenderHint(QPainter::Antialiasing);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelGrafico"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_summary->setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_summary);
    resize(Units::fromPoints(540), Units::fromPoints(345));

    // New rows are added as they come; anything else redraws the whole history.
    connect(m_history, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { appendRows(first, last); });
    connect(m_history, &QAbstractItemModel::rowsRemoved, this, &HistoryChart::Rebuild);
    connect(m_history, &QAbstractItemModel::rowsMoved, this, &HistoryChart::Rebuild);
    connect(m_history, &QAbstractItemModel::modelReset, this, &HistoryChart::Rebuild);
    connect(m_history, &QAbstractItemModel::layoutChanged, this, &HistoryChart::Rebuild);
    connect(m_history, &QAbstractItemModel::dataChanged, this, &HistoryChart::Rebuild);

    applyTheme();
    Rebuild();
}

void HistoryChart::Rebuild() {
    m_rowsDrawn = 0;
    m_points->clear();
    m_critical->clear();
    appendRows(0, m_history->rowCount() - 1);
}

void HistoryChart::appendRows(int first, int last) {
    if (first != m_rowsDrawn) { // rows put in before the end: draw everything again
        Rebuild();
        return;
    }
    QList<QPointF> points, critical;
    for (int row = first; row <= last; ++row) {
        double value = 0;
        // Test k of the chart is row k of the table, even where a line gives no number.
        if (numberAt(m_history, row, kPointsColumn, value))
            points.append(QPointF(row + 1, value));
        if (numberAt(m_history, row, kCriticalColumn, value))
            critical.append(QPointF(row + 1, value));
    }
    m_rowsDrawn = std::max(m_rowsDrawn, last + 1);
    // One append per series: thousands of rows are drawn once, not once a row.
    if (!points.isEmpty())
        m_points->append(points);
    if (!critical.isEmpty())
        m_critical->append(critical);
    updateAxesAndSummary();
}

void HistoryChart::updateAxesAndSummary() {
    const QList<QPointF> points = m_points->points();
    const QList<QPointF> critical = m_critical->points();
    setTestRange(m_testAxis, m_rowsDrawn);
    // The points move around their start of 1000; the critical count is seen against none.
    setValueRange(m_pointsAxis, points, std::nullopt);
    setValueRange(m_criticalAxis, critical, 0.0);
    // Markers help on a few tests and hide the line on many.
    const bool few = m_rowsDrawn <= 40;
    m_points->setPointsVisible(few);
    m_critical->setPointsVisible(few);

    if (m_rowsDrawn == 0) {
        m_summary->setText(QStringLiteral("Nessuna prova registrata"));
    } else {
        m_summary->setText(
            QStringLiteral("Prove: %1; ultimo Risult.Prova: %2; ultimo 'Cs': %3")
                .arg(m_rowsDrawn)
                .arg(points.isEmpty() ? QStringLiteral("-") : QString::number(points.last().y()))
                .arg(critical.isEmpty() ? QStringLiteral("-")
                                        : QString::number(critical.last().y())));
    }
    m_summary->setAccessibleName(m_summary->text());
}

// Light or dark with the desktop, so the chart never stands out as a white block.
void HistoryChart::applyTheme() {
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    m_chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    QPen pointsPen(dark ? QColor(0x6c, 0xb6, 0xf2) : QColor(0x1f, 0x5f, 0xb0));
    pointsPen.setWidthF(2);
    m_points->setPen(pointsPen);
    QPen criticalPen(dark ? QColor(0xff, 0x9e, 0x5e) : QColor(0xc0, 0x4a, 0x00));
    criticalPen.setWidthF(2);
    m_critical->setPen(criticalPen);
}

void HistoryChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QWidget::changeEvent(event);
}
