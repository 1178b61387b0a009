// The main window's part in the memory of the words: the engine records into it, the options
// panel shows what the review order would ask, and the file beside the vocabulary is read on
// opening and written with each save.

#include "ui/form1.h"

#include "core/testengine.h"
#include "core/wordmemory.h"
#include "platform/dialogs.h"
#include "ui/optionspanel.h"
#include "ui/reviewcharts.h"
#include "ui/vocabularytransfer.h"
#include "ui/wordstatisticswindow.h"

#include <QLayout>
#include <QScreen>
#include <QSpinBox>

namespace {
const QString kMemoryTitle = QStringLiteral("File di ripasso");
}

void Form1::setUpWordMemory() {
    m_engine->setMemory(m_memory.get());
    m_options->setReviewCounter(
        [this](const LessonChoice& choice) { return m_engine->CountReviews(choice); });
    connect(m_options, &OptionsPanel::retentionChanged, this,
            [this](int percent) { m_memory->setDesiredRetention(percent / 100.0); });
    connect(m_options, &OptionsPanel::newWordsPerDayChanged, this,
            [this](int count) { m_engine->setNewWordsPerDay(count); });
    // The panel starts from the settings of the last run.
    m_memory->setDesiredRetention(m_options->retentionBox()->value() / 100.0);
    m_engine->setNewWordsPerDay(m_options->newWordsBox()->value());
}

void Form1::LoadWordMemory() {
    QStringList problems;
    QString error;
    // The retention is already the panel's (set up once, then followed), so each word is
    // worked out once, as it is read.
    m_memory->clear();
    m_transfer->ForgetPendingRecordings(); // they were another vocabulary's
    if (!m_memory->load(vocabularyPath, problems, error))
        problems.prepend(error);
    tellMemoryProblems(problems);
}

// A copy put back in its file's place brings back its words, and the reviews recorded since
// the copy was taken are theirs too: the memory is that of the copy and of the file together.
void Form1::MergeWordMemoryOf(const QString& path) {
    QStringList problems;
    QString error;
    if (!m_memory->merge(path, problems, error))
        problems.prepend(error);
    tellMemoryProblems(problems);
}

// The vocabulary is open whatever its memory says; the lines that could not be read are told
// at once, in one box that still fits on the screen when the file is badly damaged.
void Form1::tellMemoryProblems(QStringList problems) {
    constexpr int kLinesTold = 10;
    if (problems.size() > kLinesTold) {
        const qsizetype more = problems.size() - kLinesTold;
        problems.resize(kLinesTold);
        problems << QStringLiteral("... e altre %1 righe non leggibili.").arg(more);
    }
    if (!problems.isEmpty())
        m_services.dialogs.Message(problems.join(QStringLiteral("\r\n")), kMemoryTitle,
                                   Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

void Form1::SaveWordMemory() {
    QString error;
    if (!m_memory->save(vocabularyPath, error))
        m_services.dialogs.Message(error, kMemoryTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    m_transfer->SavePendingRecordings(vocabularyPath);
}

void Form1::WordStatisticsCommand() {
    if (!m_statistics) {
        m_statistics = new WordStatisticsWindow(m_list, *m_memory, m_services.dialogs, this);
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
    auto* charts = new ReviewCharts(m_list, *m_memory, chartWindow);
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
