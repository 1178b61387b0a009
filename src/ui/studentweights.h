#pragma once

#include "core/fsrsfitter.h"
#include "core/fsrsscheduler.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

// The student's own memory weights, kept with the settings. They are fitted, with no button,
// to the reviews in the memory files of every vocabulary this student has opened (the paths
// are remembered; a file no longer there is skipped), in the background once 100 reviews have
// been added since the last fitting and at most once a day, and taken only when they foretell
// the later reviews better than the weights in use.
class StudentWeights : public QObject {
    Q_OBJECT
public:
    static constexpr int kReviewsBetweenFits = 100;

    explicit StudentWeights(QObject* parent = nullptr);
    ~StudentWeights() override;

    // The weights in use: the student's own once adopted, else the published defaults.
    static FsrsScheduler::Weights Stored();
    static bool HasOwn();
    // What "Statistiche delle parole" says about them, one line.
    static QString Summary();
    static QStringList RememberedPaths();

    // A vocabulary was opened: its memory file takes part from now on.
    void noteOpened(const QString& vocabularyPath);
    // Starts a fitting in the background when one is due; `today` for tests.
    void checkSoon(const QDate& today = QDate::currentDate());
    // Tests: waits for a fitting under way, then lets its result arrive.
    void waitForDone();
    bool isBusy() const { return m_busy; }

signals:
    // New weights were adopted: the memory and the recommended retention follow them.
    void weightsChanged(const FsrsScheduler::Weights& weights);

private:
    void finished(const FitOutcome& outcome, int total, const QDate& today);

    QThreadPool m_pool;
    bool m_busy = false;
};

// The window whose StudentWeights these are opened or saved the vocabulary at `path`: it takes
// part from now on, and a fitting starts if one is due.
void StudyForWeights(QObject* window, const QString& path);
