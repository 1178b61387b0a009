// Today's work of the review order, in view in the main window: what is due and new on the
// status line, and a word before a test that would have nothing to ask.

#include "ui/form1.h"

#include "core/testengine.h"
#include "core/wordmemory.h"
#include "platform/dialogs.h"
#include "ui/optionspanel.h"

#include <QLabel>
#include <QLayout>
#include <QStatusBar>

void Form1::ShowTodaysWork() {
    // The status line takes its height from the lists and the work area, or gives it back.
    const auto showStatusLine = [this](bool shown) {
        if (statusBar()->isHidden() != shown)
            return;
        statusBar()->setVisible(shown);
        layout()->activate();
        LayoutMainWindow();
    };
    // A vocabulary never reviewed shows nothing new: no status line at all.
    if (wordMemory().isEmpty() || m_list.count() == 0) {
        if (m_todaysWork)
            showStatusLine(false);
        return;
    }
    if (!m_todaysWork) {
        m_todaysWork = new QLabel(this);
        m_todaysWork->setObjectName(QStringLiteral("OggiDaRipassare"));
        statusBar()->addWidget(m_todaysWork);
        statusBar()->hide(); // until it is laid out below
    }
    const LessonChoice choice = m_options->choice();
    const ReviewCounts counts = m_engine->CountReviews(choice);
    QString text =
        QStringLiteral("Da ripassare oggi: %1 · nuove: %2").arg(counts.due).arg(counts.newWords);
    if (counts.due + counts.newWords == 0)
        if (const QString next = m_engine->NextReviewsText(choice); !next.isEmpty())
            text += QStringLiteral(" · ") + next;
    m_todaysWork->setText(text);
    m_todaysWork->setAccessibleName(text);
    showStatusLine(true);
}

bool Form1::tellNothingToReviewToday() {
    if (m_engine->state().testOrder != TestEngine::kReviewOrder)
        return false;
    const ReviewCounts counts = m_engine->CountPreparedReviews();
    if (counts.due + counts.newWords > 0)
        return false;
    QString text = QStringLiteral("Oggi non c'è niente da ripassare nelle lezioni scelte: "
                                  "nessuna parola da ripassare e nessuna parola nuova.");
    if (QString next = m_engine->NextReviewsText(m_options->choice()); !next.isEmpty()) {
        next[0] = next[0].toUpper();
        text += QStringLiteral("\r\n") + next + QLatin1Char('.');
    }
    m_services.dialogs.Message(text, QStringLiteral("Ripasso"), Dialogs::Icon::Information,
                               Dialogs::Buttons::Ok);
    return true;
}
