#include "ui/reviewcharts.h"

#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "core/wordstatistics.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

QChartView* makeView(QChart* chart, const QString& title, QWidget* parent) {
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setAccessibleName(title);
    view->setMinimumSize(360, 240);
    return view;
}

QBarCategoryAxis* dayAxis(int from, int count) {
    auto* axis = new QBarCategoryAxis;
    QStringList days;
    for (int d = from; d < from + count; ++d)
        days << QString::number(d);
    axis->append(days);
    return axis;
}

} // namespace

ReviewCharts::ReviewCharts(const VocabularyList& list, const WordMemory& memory, QWidget* parent)
    : QWidget(parent), m_list(list), m_memory(memory) {
    setObjectName(QStringLiteral("GraficiRipasso"));

    auto* forecastChart = new QChart;
    m_forecast = new QBarSeries;
    forecastChart->addSeries(m_forecast);
    QBarCategoryAxis* ahead = dayAxis(0, kDays);
    ahead->setTitleText(QStringLiteral("giorni da oggi"));
    forecastChart->addAxis(ahead, Qt::AlignBottom);
    m_forecast->attachAxis(ahead);
    m_forecastAxis = new QValueAxis;
    m_forecastAxis->setLabelFormat(QStringLiteral("%d"));
    forecastChart->addAxis(m_forecastAxis, Qt::AlignLeft);
    m_forecast->attachAxis(m_forecastAxis);

    auto* doneChart = new QChart;
    m_done = new QBarSeries;
    doneChart->addSeries(m_done);
    m_remembered = new QLineSeries;
    m_remembered->setName(QStringLiteral("Ricordate (%)"));
    doneChart->addSeries(m_remembered);
    QBarCategoryAxis* behind = dayAxis(-kDays + 1, kDays);
    behind->setTitleText(QStringLiteral("giorni fa (0 = oggi)"));
    doneChart->addAxis(behind, Qt::AlignBottom);
    m_done->attachAxis(behind);
    m_remembered->attachAxis(behind);
    m_doneAxis = new QValueAxis;
    m_doneAxis->setLabelFormat(QStringLiteral("%d"));
    doneChart->addAxis(m_doneAxis, Qt::AlignLeft);
    m_done->attachAxis(m_doneAxis);
    auto* share = new QValueAxis;
    share->setRange(0, 100);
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
    Rebuild();
    QWidget::showEvent(event);
}

void ReviewCharts::Rebuild() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QVector<int> due = ReviewForecast(m_list.entries(), m_memory, now, kDays);
    const QVector<ReviewDay> done = ReviewHistory(m_memory, now, kDays);

    m_forecast->clear();
    auto* dueSet = new QBarSet(QStringLiteral("Da ripassare"));
    int dueTotal = 0, dueMost = 0;
    for (int n : due) {
        *dueSet << n;
        dueTotal += n;
        dueMost = std::max(dueMost, n);
    }
    m_forecast->append(dueSet);
    m_forecastAxis->setRange(0, std::max(1, dueMost));

    m_done->clear();
    m_remembered->clear();
    auto* doneSet = new QBarSet(QStringLiteral("Ripassi fatti"));
    int doneTotal = 0, rememberedTotal = 0, doneMost = 0;
    for (int d = 0; d < done.size(); ++d) {
        *doneSet << done[d].reviews;
        doneTotal += done[d].reviews;
        rememberedTotal += done[d].remembered;
        doneMost = std::max(doneMost, done[d].reviews);
        if (done[d].reviews > 0)
            m_remembered->append(d, 100.0 * done[d].remembered / done[d].reviews);
    }
    m_done->append(doneSet);
    m_doneAxis->setRange(0, std::max(1, doneMost));

    QString text = QStringLiteral("Nei prossimi 30 giorni: %1 ripassi (oggi %2). "
                                  "Negli ultimi 30 giorni: %3 ripassi")
                       .arg(dueTotal)
                       .arg(due.value(0))
                       .arg(doneTotal);
    if (doneTotal > 0)
        text += QStringLiteral(", ricordate il %1 %").arg(100 * rememberedTotal / doneTotal);
    m_summary->setText(text + QLatin1Char('.'));
}
