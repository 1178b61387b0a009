/*
 * Keeps the student's own memory weights in the settings and fits them again as answers
 * accumulate. StudyForWeights notes an opened vocabulary and asks for a check; checkSoon gathers
 * the reviews of the remembered vocabularies on a pool thread and fits there if enough are new.
 * The outcome is queued back to the object's own thread, where finished stores it and announces
 * weights that did better. m_busy spans that whole trip, so one check runs at a time.
 */
#include "ui/studentweights.h"

#include "core/wordmemory.h"
#include "ui/programsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <cmath>
#include <optional>

namespace {
const QString kWeightsKey = QStringLiteral("ripasso/pesi");
const QString kFittedFromKey = QStringLiteral("ripasso/pesi_da_risposte");
const QString kLossBeforeKey = QStringLiteral("ripasso/errore_prima");
const QString kLossAfterKey = QStringLiteral("ripasso/errore_dopo");
const QString kAdoptedKey = QStringLiteral("ripasso/pesi_adottati");
const QString kFitDayKey = QStringLiteral("ripasso/ultimo_adattamento");
const QString kReviewsAtFitKey = QStringLiteral("ripasso/risposte_all_adattamento");
const QString kLastFitFromKey = QStringLiteral("ripasso/ultimo_adattamento_su");
const QString kPathsKey = QStringLiteral("ripasso/vocabolari");
constexpr int kPathsKept = 200;

QString formatWeights(const FsrsScheduler::Weights& w) {
    QStringList parts;
    // 17 significant digits bring every double back exactly, so the weights read later are the
    // very ones that were fitted.
    for (double x : w)
        parts << QString::number(x, 'g', 17);
    return parts.join(QLatin1Char(' '));
}

// 21 numbers within their bounds, or nothing: a damaged setting gives the defaults.
std::optional<FsrsScheduler::Weights> parseWeights(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 21)
        return std::nullopt;
    FsrsScheduler::Weights w{};
    for (int k = 0; k < 21; ++k) {
        bool ok = false;
        w[size_t(k)] = parts[k].toDouble(&ok);
        if (!ok || !std::isfinite(w[size_t(k)]))
            return std::nullopt;
    }
    // Clipping serves as a test here: if it changes even one number, the whole set is refused
    // rather than used half corrected.
    FsrsScheduler::Weights clipped = w;
    FsrsFitter::Clip(clipped);
    if (clipped != w)
        return std::nullopt;
    return w;
}

QString decimal(double x) {
    return QLocale(QLocale::Italian).toString(x, 'f', 3);
}

} // namespace

StudentWeights::StudentWeights(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(1);
}

StudentWeights::~StudentWeights() {
    // A task still running uses this object's pointer, so the object must not go away under it;
    // closing can therefore take as long as a fitting.
    m_pool.waitForDone();
}

FsrsScheduler::Weights StudentWeights::Stored() {
    return parseWeights(ProgramSettings().value(kWeightsKey).toString())
        .value_or(FsrsScheduler::kDefaultWeights);
}

bool StudentWeights::HasOwn() {
    return parseWeights(ProgramSettings().value(kWeightsKey).toString()).has_value();
}

QString StudentWeights::Summary() {
    const ProgramSettings s;
    const int from = s.number(kFittedFromKey, 0, std::numeric_limits<int>::max(), 0);
    QString text = HasOwn() ? QStringLiteral("Parametri della memoria: i tuoi, adattati su %1 "
                                             "risposte.")
                                  .arg(from)
                            : QStringLiteral("Parametri della memoria: quelli predefiniti.");
    // The last fitting is told even when it was not adopted, so the two counts can differ: weights
    // fitted on 400 answers stay in use while the last attempt was on 900.
    if (s.contains(kLossBeforeKey) && s.contains(kLossAfterKey)) {
        const int last = s.number(kLastFitFromKey, 0, std::numeric_limits<int>::max(), 0);
        const bool adopted = s.value(kAdoptedKey).toBool();
        text += QStringLiteral(" Ultimo adattamento, su %1 risposte: errore di previsione (log "
                               "loss) %2 con i parametri di prima, %3 con quelli nuovi%4.")
                    .arg(last)
                    .arg(decimal(s.value(kLossBeforeKey).toDouble()),
                         decimal(s.value(kLossAfterKey).toDouble()),
                         adopted ? QStringLiteral(", adottati") : QStringLiteral(", non adottati"));
    }
    return text;
}

QStringList StudentWeights::RememberedPaths() {
    return ProgramSettings().value(kPathsKey).toStringList();
}

void StudentWeights::noteOpened(const QString& vocabularyPath) {
    if (vocabularyPath.isEmpty())
        return;
    const QString path = QFileInfo(vocabularyPath).absoluteFilePath();
    QStringList paths = RememberedPaths();
    // Removing before prepending keeps each path once, the latest opened first: A, B, C becomes C,
    // A, B when C is opened again. Past the limit, the path opened longest ago is dropped.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > kPathsKept)
        paths.removeLast();
    ProgramSettings().setValue(kPathsKey, paths);
}

void StudentWeights::checkSoon(const QDate& today) {
    const ProgramSettings s;
    // The day is stored only by finished, so a check that found too few new answers does not stop
    // another on the same day.
    if (m_busy || s.value(kFitDayKey).toDate() == today)
        return;
    const QStringList paths = RememberedPaths();
    if (paths.isEmpty())
        return;
    // Settings are read here and copied into the task, which then touches none of them from its
    // thread.
    const int reviewsAtFit = s.number(kReviewsAtFitKey, 0, std::numeric_limits<int>::max(), 0);
    const FsrsScheduler::Weights inUse = Stored();
    m_busy = true;
    QPointer<StudentWeights> self(this);
    m_pool.start([self, paths, reviewsAtFit, inUse, today] {
        std::vector<FitHistory> histories;
        for (const QString& path : paths) {
            WordMemory memory;
            QStringList problems;
            QString error;
            // A vocabulary with no memory file, or with one that fails to load, is passed over,
            // and the others still count.
            if (!QFileInfo::exists(WordMemory::PathFor(path)) ||
                !memory.load(path, problems, error))
                continue;
            std::vector<FitHistory> more = FsrsFitter::HistoriesOf(memory);
            histories.insert(histories.end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
        }
        const int total = FsrsFitter::CountReviews(histories);
        FitOutcome outcome;
        outcome.weights = inUse;
        outcome.reviews = total;
        // Only answers given since the last fitting count. The total covers just the vocabularies
        // that could be read now, so it can also fall, and a fitting then waits longer.
        const bool due = total - reviewsAtFit >= kReviewsBetweenFits;
        if (due)
            outcome = FsrsFitter::FitAndJudge(histories, inUse);
        // The settings, m_busy and the signal belong to the object's thread, hence the queued
        // call. The pointer is tested again inside it, as the object may go away before the call
        // is delivered.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, outcome, total, due, today] {
                    if (!self)
                        return;
                    self->m_busy = false;
                    if (due)
                        self->finished(outcome, total, today);
                },
                Qt::QueuedConnection);
    });
}

void StudentWeights::waitForDone() {
    m_pool.waitForDone();
    // The pool being idle means only that the result was queued; handling the events is what runs
    // finished.
    QCoreApplication::processEvents();
}

void StudentWeights::finished(const FitOutcome& outcome, int total, const QDate& today) {
    ProgramSettings s;
    // Day and total are stored before any return, so an attempt without a verdict also counts as
    // today's and sets the mark for the next.
    s.setValue(kFitDayKey, today);
    s.setValue(kReviewsAtFitKey, total);
    // Too few reviews to judge: nothing was compared, and the next fitting waits for more.
    if (outcome.heldOutReviews == 0)
        return;
    s.setValue(kLastFitFromKey, outcome.reviews);
    s.setValue(kLossBeforeKey, outcome.lossInUse);
    s.setValue(kLossAfterKey, outcome.lossFitted);
    s.setValue(kAdoptedKey, outcome.better);
    if (!outcome.better)
        return;
    s.setValue(kWeightsKey, formatWeights(outcome.weights));
    s.setValue(kFittedFromKey, outcome.reviews);
    // Reading back passes the weights through the same checks as at start, so listeners get the
    // defaults if the stored text were refused. It sees the new value at once, as QSettings
    // objects on the same file share their data within a process.
    emit weightsChanged(Stored()); // as the next run will read them
}

void StudyForWeights(QObject* window, const QString& path) {
    auto* weights = window ? window->findChild<StudentWeights*>() : nullptr;
    if (!weights || path.isEmpty())
        return;
    // Noted first, so that the check already includes the vocabulary just opened.
    weights->noteOpened(path);
    weights->checkSoon();
}
