// The main window's part in the memory of the words: the engine records into it, the options
// panel shows what the review order would ask, and the windows show it. The file beside the
// vocabulary is read and written with the vocabulary's other files (StudyFiles).

#include "ui/form1.h"

#include "core/testengine.h"
#include "core/wordmemory.h"
#include "ui/optionspanel.h"
#include "ui/reviewcharts.h"
#include "ui/studentweights.h"
#include "ui/wordstatisticswindow.h"

#include <QLayout>
#include <QScreen>
#include <QSpinBox>

void Form1::setUpWordMemory() {
    m_engine->setMemory(&m_files.memory());
    m_options->setReviewCounter(
        [this](const LessonChoice& choice) { return m_engine->CountReviews(choice); });
    connect(m_options, &OptionsPanel::retentionChanged, this,
            [this](int percent) { m_files.memory().setDesiredRetention(percent / 100.0); });
    connect(m_options, &OptionsPanel::newWordsPerDayChanged, this,
            [this](int count) { m_engine->setNewWordsPerDay(count); });
    // The panel starts from the settings of the last run.
    m_files.memory().setDesiredRetention(m_options->retentionBox()->value() / 100.0);
    m_engine->setNewWordsPerDay(m_options->newWordsBox()->value());
    // The student's own weights, and the retention they recommend, follow each fitting.
    auto* weights = new StudentWeights(this);
    const auto adopt = [this](const FsrsScheduler::Weights& w) {
        m_files.memory().setWeights(w);
        m_options->setRecommendedRetention(RecommendedRetentionPercent(w));
    };
    adopt(StudentWeights::Stored());
    connect(weights, &StudentWeights::weightsChanged, this, adopt);
}

void Form1::WordStatisticsCommand() {
    if (!m_statistics) {
        m_statistics = new WordStatisticsWindow(m_list, m_files.memory(), m_services.dialogs, this);
        placeBeside(m_statistics);
    } else {
        m_statistics->refresh();
    }
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void Form1::attachReviewCharts(QWidget* chartWindow) {
    QLayout* layout = chartWindow->layout();
    if (!layout)
        return;
    auto* charts = new ReviewCharts(m_list, m_files.memory(), chartWindow);
    layout->addWidget(charts);
    // Taller by the new charts, so that those of the tests keep their room, and wide enough for
    // the two side by side; never larger than the screen, where the window would be placed
    // with its edge out of sight.
    QSize size(std::max(chartWindow->width(), layout->minimumSize().width()),
               chartWindow->height() + charts->sizeHint().height());
    if (const QScreen* s = screen()) {
        const QSize decoration = frameGeometry().size() - this->size();
        size = size.boundedTo(s->availableGeometry().size() - decoration);
    }
    chartWindow->resize(size);
}
