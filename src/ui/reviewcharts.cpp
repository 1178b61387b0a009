/*
 * Draws the reviews to come and the reviews done as two line charts with a summary in words under
 * them. The constructor builds the charts, axes and series once; Rebuild then only replaces the
 * points, the count ranges and the texts, at construction and whenever the widget is shown. The
 * vocabulary and the memory are held by reference and read again each time, so both must outlive
 * this widget.
 */
#include "ui/reviewcharts.h"

#include "core/italiantext.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "core/wordstatistics.h"
#include "ui/accessiblechart.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The view takes ownership of the chart, and the parent that of the view.
QChartView* makeView(QChart* chart, const QString& title, QWidget* parent) {
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    AccessibleChart::Name(view, title);
    view->setMinimumSize(360, 260);
    return view;
}

// Days along the bottom, a label every five.
QValueAxis* dayAxis(int from, const QString& title) {
    auto* axis = new QValueAxis;
    // Both ends count: from 0 the axis runs to 29, from -29 to 0.
    axis->setRange(from, from + ReviewCharts::kDays - 1);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from 0, not from the start of the range, so today has a label on both
    // charts: 0, 5 .. 25 ahead and -25 .. -5, 0 behind.
    axis->setTickAnchor(0);
    axis->setTickInterval(5);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    return axis;
}

// Whole numbers up the side, from 0 to a round number at least `most`.
void countRange(QValueAxis* axis, int most) {
    // A quarter of the most, rounded up, so that the five ticks fall on whole numbers. A most of
    // 10 gives step 13 / 4 = 3 and an axis of 0, 3, 6, 9, 12; a most of 0 gives step 1 and an axis
    // up to 4, never an empty range.
    const int step = std::max(1, (most + 3) / 4);
    axis->setRange(0, 4 * step);
    axis->setTickCount(5);
}

QValueAxis* countAxis() {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%d"));
    countRange(axis, 0);
    return axis;
}

QLineSeries* daySeries(const QString& name) {
    auto* series = new QLineSeries;
    series->setName(name);
    // A line needs two points, so a series with a single day would show nothing without its marks.
    series->setPointsVisible(true);
    return series;
}

} // namespace

ReviewCharts::ReviewCharts(const VocabularyList& list, const WordMemory& memory, QWidget* parent)
    : QWidget(parent), m_list(list), m_memory(memory) {
    setObjectName(QStringLiteral("GraficiRipasso"));

    auto* forecastChart = new QChart;
    m_forecast = daySeries(QStringLiteral("Da ripassare"));
    // A series can be attached only to an axis of its own chart, so series and axis are both added
    // before attachAxis.
    forecastChart->addSeries(m_forecast);
    QValueAxis* ahead = dayAxis(0, QStringLiteral("giorni da oggi"));
    forecastChart->addAxis(ahead, Qt::AlignBottom);
    m_forecast->attachAxis(ahead);
    m_forecastAxis = countAxis();
    forecastChart->addAxis(m_forecastAxis, Qt::AlignLeft);
    m_forecast->attachAxis(m_forecastAxis);

    auto* doneChart = new QChart;
    m_done = daySeries(QStringLiteral("Ripassi fatti"));
    m_remembered = daySeries(QStringLiteral("Ricordate (%)"));
    doneChart->addSeries(m_done);
    doneChart->addSeries(m_remembered);
    QValueAxis* behind = dayAxis(-kDays + 1, QStringLiteral("giorni da oggi"));
    doneChart->addAxis(behind, Qt::AlignBottom);
    m_done->attachAxis(behind);
    m_remembered->attachAxis(behind);
    m_doneAxis = countAxis();
    doneChart->addAxis(m_doneAxis, Qt::AlignLeft);
    m_done->attachAxis(m_doneAxis);
    // The percentage has its own scale on the right; on the axis of the counts, a few reviews a
    // day would be flattened at the bottom.
    auto* share = new QValueAxis;
    share->setRange(0, 100);
    share->setTickCount(5);
    share->setLabelFormat(QStringLiteral("%d %%"));
    doneChart->addAxis(share, Qt::AlignRight);
    m_remembered->attachAxis(share);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("RiassuntoRipasso"));
    m_summary->setWordWrap(true);

    auto* charts = new QHBoxLayout;
    charts->addWidget(
        makeView(forecastChart, QStringLiteral("Ripassi previsti nei prossimi 30 giorni"), this));
    charts->addWidget(makeView(doneChart, QStringLiteral("Ripassi fatti e parte ricordata"), this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(charts, 1);
    layout->addWidget(m_summary);
    Rebuild();
}

void ReviewCharts::showEvent(QShowEvent* event) {
    // The memory may have changed while the widget was hidden, so the points are renewed before it
    // appears.
    Rebuild();
    QWidget::showEvent(event);
}

void ReviewCharts::Rebuild() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QVector<int> due = ReviewForecast(m_list.entries(), m_memory, now, kDays);
    const QVector<ReviewDay> done = ReviewHistory(m_memory, now, kDays);

    QList<QPointF> duePoints;
    int dueTotal = 0, dueMost = 0;
    for (int d = 0; d < due.size(); ++d) {
        duePoints << QPointF(d, due[d]);
        dueTotal += due[d];
        dueMost = std::max(dueMost, due[d]);
    }
    m_forecast->replace(duePoints);
    countRange(m_forecastAxis, dueMost);

    QList<QPointF> donePoints, sharePoints;
    int doneTotal = 0, rememberedTotal = 0, doneMost = 0;
    for (int d = 0; d < done.size(); ++d) {
        // The history starts with the oldest day: index 0 is day -29 and index 29 is today.
        const int day = d - kDays + 1;
        donePoints << QPointF(day, done[d].reviews);
        doneTotal += done[d].reviews;
        rememberedTotal += done[d].remembered;
        doneMost = std::max(doneMost, done[d].reviews);
        // A day without reviews has no share: it gets no point, which also avoids dividing by
        // zero, and the line runs straight between its neighbours.
        if (done[d].reviews > 0)
            sharePoints << QPointF(day, 100.0 * done[d].remembered / done[d].reviews);
    }
    m_done->replace(donePoints);
    m_remembered->replace(sharePoints);
    countRange(m_doneAxis, doneMost);

    // value(0) gives 0 should the forecast be empty, where due[0] would read past its end.
    QString text =
        QStringLiteral("Nei prossimi 30 giorni: %1 (oggi %2). Negli ultimi 30 giorni: %3")
            .arg(ReviewCount(dueTotal))
            .arg(due.value(0))
            .arg(ReviewCount(doneTotal));
    // The share is taken over all the reviews, not as a mean of the daily shares, and whole
    // division drops the fraction: 2 of 3 gives 66.
    if (doneTotal > 0)
        text +=
            QStringLiteral(", ricordate ") + PercentWithArticle(100 * rememberedTotal / doneTotal);
    m_summary->setText(text + QLatin1Char('.'));
    // makeView made both views children of this widget, so they are found here without being kept
    // as members.
    for (QChartView* view : findChildren<QChartView*>())
        AccessibleChart::Describe(view, m_summary->text());
}
