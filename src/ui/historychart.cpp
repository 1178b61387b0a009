#include "ui/historychart.h"

#include "ui/accessiblechart.h"
#include "ui/historymodel.h"
#include "ui/units.h"
#include "ui/windowkeys.h"

#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const QString kTitle = QStringLiteral("Grafico delle prove");

// Up to about a dozen labelled ticks on the test axis, on whole tests.
void setTestRange(QValueAxis* axis, int tests) {
    const int last = std::max(tests, 1);
    // Each change of an axis lays out all of its labels again, a good part of a frame.
    if (axis->min() == 1 && axis->max() == std::max(last, 2) && axis->tickInterval() > 0 &&
        axis->tickType() == QValueAxis::TicksDynamic)
        return;
    int step = 1;
    for (const int candidate :
         {1,    2,    5,    10,    20,    25,    50,    100,    200,    250,    500,
          1000, 2000, 5000, 10000, 20000, 25000, 50000, 100000, 200000, 500000, 1000000}) {
        step = candidate;
        if (last / candidate <= 10)
            break;
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setMinorTickCount(0);
    // The wider step goes first: a range of thousands of tests with the step of a few would
    // make a label for every test, if only for a moment.
    if (step > axis->tickInterval())
        axis->setTickInterval(step);
    axis->setRange(1, std::max(last, 2));
    axis->setTickInterval(step);
}

// Bounds on round numbers about four steps apart (1, 2 or 5 times a power of ten), a tick on
// each, set in as few changes of the axis as can be: each lays out its labels again.
void setRoundRange(QValueAxis* axis, double low, double high) {
    const double rough = (high - low) / 4;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double step = power * (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10);
    const double from = std::floor(low / step) * step;
    const double to = std::ceil(high / step) * step;
    const int ticks = int(std::lround((to - from) / step)) + 1;
    if (axis->tickCount() != ticks)
        axis->setTickCount(ticks);
    axis->setRange(from, to);
}

// The range of the values with some room; floor, when given, is always inside it. asked is
// the range last given to the axis before it was rounded, so that the same values again
// leave the axis and its labels alone.
void setValueRange(QValueAxis* axis, QPointF& asked, bool any, double min, double max,
                   std::optional<double> floor) {
    double low = floor.value_or(0), high = low + 10;
    if (any) {
        low = floor ? std::min(*floor, min) : min;
        high = std::max(low + 10, max);
    }
    if (asked == QPointF(low, high))
        return;
    asked = QPointF(low, high);
    setRoundRange(axis, low, high);
}
} // namespace

HistoryChart::HistoryChart(HistoryModel* history, QWidget* parent)
    : QWidget(parent, Qt::Window), m_history(history) {
    setObjectName(QStringLiteral("GraficoProve"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    WindowKeys::CloseOnEscape(this);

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
    AccessibleChart::Name(m_view, kTitle);
    m_view->setRenderHint(QPainter::Antialiasing);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelGrafico"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_summary->setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_summary);
    resize(Units::fromPoints(540), Units::fromPoints(345));

    applyTheme();
    // The lines read these for every row at each redraw.
    m_history->KeepNumbersOf(chartedColumns());
}

void HistoryChart::Extent::take(double value) {
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    last = value;
    any = true;
}

void HistoryChart::showEvent(QShowEvent* event) {
    follow(true);
    Rebuild();
    QWidget::showEvent(event);
}

void HistoryChart::hideEvent(QHideEvent* event) {
    follow(false);
    QWidget::hideEvent(event);
}

// Shown, the chart follows the model; hidden, it costs nothing, however the history changes.
void HistoryChart::follow(bool on) {
    for (const QMetaObject::Connection& c : std::as_const(m_following))
        disconnect(c);
    m_following.clear();
    if (!on)
        return;
    // New rows are added as they come; anything else redraws the whole history.
    m_following
        << connect(m_history, &QAbstractItemModel::rowsInserted, this,
                   [this](const QModelIndex&, int first, int last) { appendRows(first, last); })
        << connect(m_history, &QAbstractItemModel::rowsRemoved, this, &HistoryChart::Rebuild)
        << connect(m_history, &QAbstractItemModel::rowsMoved, this, &HistoryChart::Rebuild)
        << connect(m_history, &QAbstractItemModel::modelReset, this, &HistoryChart::Rebuild)
        << connect(m_history, &QAbstractItemModel::layoutChanged, this, &HistoryChart::Rebuild)
        << connect(m_history, &QAbstractItemModel::dataChanged, this,
                   [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                       // The marks of unwritten lines change no number.
                       if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                           Rebuild();
                   });
}

// One run of tests per pixel of the plot's width, on the screen's own pixels.
int HistoryChart::runsForWidth() const {
    const qreal plot = m_chart->plotArea().width();
    const qreal width = plot > 0 ? plot : m_view->width();
    return std::clamp(int(std::ceil(width * devicePixelRatioF())), 200, 4000);
}

// The points of one line in test order: every test, or the outline of each run of tests.
QList<QPointF> HistoryChart::lineOf(int column, int runs, Extent& extent) const {
    extent = Extent();
    const int rows = m_history->rowCount();
    QList<QPointF> line;
    if (runs == 0) {
        line.reserve(rows);
        for (int row = 0; row < rows; ++row)
            // Test k of the chart is row k of the table, even where a line gives no number.
            if (const auto value = m_history->number(row, column)) {
                line.append(QPointF(row + 1, *value));
                extent.take(*value);
            }
        return line;
    }
    line.reserve(3 * runs);
    for (int run = 0; run < runs; ++run) {
        const int from = int(qint64(rows) * run / runs);
        const int to = int(qint64(rows) * (run + 1) / runs);
        struct Test {
            int row = -1;
            double value = 0;
        } first, low, high, last;
        for (int row = from; row < to; ++row) {
            const auto value = m_history->number(row, column);
            if (!value)
                continue;
            extent.take(*value);
            const Test test{row, double(*value)};
            if (first.row < 0)
                first = test;
            if (low.row < 0 || test.value < low.value)
                low = test;
            if (high.row < 0 || test.value > high.value)
                high = test;
            last = test;
        }
        if (first.row < 0)
            continue;
        // The line starts and ends on the tests themselves, and a point added later joins it
        // where it ended.
        Test kept[] = {run == 0 ? first : low, low, high, run == runs - 1 ? last : high};
        std::sort(std::begin(kept), std::end(kept),
                  [](const Test& a, const Test& b) { return a.row < b.row; });
        for (int i = 0; i < 4; ++i)
            if (i == 0 || kept[i].row != kept[i - 1].row)
                line.append(QPointF(kept[i].row + 1, kept[i].value));
    }
    return line;
}

void HistoryChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wider than its runs, the outline would show them: drawn again at the new width.
    if (m_runs > 0 && isVisible() && runsForWidth() > m_runs)
        Rebuild();
}

void HistoryChart::Rebuild() {
    m_rowsDrawn = m_history->rowCount();
    if (m_rowsDrawn == 0 && m_history->isLoading()) {
        // Emptied for a reading under way: the lines go, the axes wait for the rows, which
        // are most often those of the same log again.
        m_points->clear();
        m_critical->clear();
        m_pointsExtent = m_criticalExtent = Extent();
        m_runs = 0;
        updateSummary();
        return;
    }
    // Markers first: switched on or off afterwards they are made or dropped once a point.
    showMarkers();
    m_runs = m_rowsDrawn > kDrawAllUpTo ? runsForWidth() : 0;
    // Smoothing an outline a pixel apart costs most of its drawing and shows nothing more.
    m_view->setRenderHint(QPainter::Antialiasing, m_runs == 0);
    QList<QPointF> points = lineOf(kPointsColumn, m_runs, m_pointsExtent);
    QList<QPointF> critical = lineOf(kCriticalColumn, m_runs, m_criticalExtent);
    // The axes move with the lines empty, or every change would lay the lines out again;
    // then one replace per line, so each computes its geometry once, not once a point.
    m_points->clear();
    m_critical->clear();
    fitLineWidth();
    updateTestAxis();
    // The points move around their start of 1000; the critical count is seen against none.
    setValueRange(m_pointsAxis, m_pointsAsked, m_pointsExtent.any, m_pointsExtent.low,
                  m_pointsExtent.high, std::nullopt);
    setValueRange(m_criticalAxis, m_criticalAsked, m_criticalExtent.any, m_criticalExtent.low,
                  m_criticalExtent.high, 0.0);
    m_points->replace(points);
    m_critical->replace(critical);
    updateSummary();
}

void HistoryChart::appendRows(int first, int last) {
    if (first != m_rowsDrawn || last > first) { // rows put in before the end, or many at once
        Rebuild();
        return;
    }
    m_rowsDrawn = last + 1;
    showMarkers();
    // One test more: one point on each line, the axes moved only as far as it needs.
    const auto add = [&](int column, QLineSeries* series, Extent& extent, QValueAxis* axis,
                         QPointF& asked, std::optional<double> floor) {
        const auto value = m_history->number(first, column);
        if (!value)
            return;
        extent.take(*value);
        series->append(QPointF(first + 1, *value));
        if (*value < axis->min() || *value > axis->max())
            setValueRange(axis, asked, true, extent.low, extent.high, floor);
    };
    add(kPointsColumn, m_points, m_pointsExtent, m_pointsAxis, m_pointsAsked, std::nullopt);
    add(kCriticalColumn, m_critical, m_criticalExtent, m_criticalAxis, m_criticalAsked, 0.0);
    updateTestAxis();
    updateSummary();
}

void HistoryChart::updateTestAxis() {
    setTestRange(m_testAxis, m_rowsDrawn);
}

// Markers help on a few tests and hide the line on many.
void HistoryChart::showMarkers() {
    const bool few = m_rowsDrawn <= 40;
    if (m_points->pointsVisible() != few)
        m_points->setPointsVisible(few);
    if (m_critical->pointsVisible() != few)
        m_critical->setPointsVisible(few);
}

void HistoryChart::updateSummary() {
    const auto lastOf = [](const Extent& e) {
        return e.any ? QString::number(e.last) : QStringLiteral("-");
    };
    if (m_rowsDrawn == 0) {
        m_summary->setText(QStringLiteral("Nessuna prova registrata"));
    } else {
        m_summary->setText(QStringLiteral("Prove: %1; ultimo Risult.Prova: %2; ultimo 'Cs': %3")
                               .arg(m_rowsDrawn)
                               .arg(lastOf(m_pointsExtent), lastOf(m_criticalExtent)));
    }
    m_summary->setAccessibleName(m_summary->text());
    AccessibleChart::Describe(m_view, m_summary->text());
}

// Light or dark with the desktop, so the chart never stands out as a white block.
void HistoryChart::applyTheme() {
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    m_chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    QPen pointsPen(dark ? QColor(0x6c, 0xb6, 0xf2) : QColor(0x1f, 0x5f, 0xb0));
    pointsPen.setWidthF(lineWidth());
    m_points->setPen(pointsPen);
    QPen criticalPen(dark ? QColor(0xff, 0x9e, 0x5e) : QColor(0xc0, 0x4a, 0x00));
    criticalPen.setWidthF(lineWidth());
    m_critical->setPen(criticalPen);
}

// An outline is a band as wide as its runs' spread already: a thinner pen shows the same
// pixels and is drawn on the quick path, a line wider than one pixel being traced as a shape
// segment by segment.
qreal HistoryChart::lineWidth() const {
    return m_runs > 0 ? 1 : 2;
}

void HistoryChart::fitLineWidth() {
    for (QLineSeries* series : {m_points, m_critical})
        if (series->pen().widthF() != lineWidth()) {
            QPen pen = series->pen();
            pen.setWidthF(lineWidth());
            series->setPen(pen);
        }
}

void HistoryChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QWidget::changeEvent(event);
}
