/*
 * Turns the vocabulary, the chosen lessons and the word memory into the plain data the pages are
 * drawn from, and names the kinds and directions. EntriesToPrint() filters by lesson and then
 * orders; ProgressToPrint() works on such a list and adds the history, the forecast and the
 * hardest words. Chance comes from the seed and time from the now passed in, so the same input
 * gives the same result. The student's name is kept apart, in the program's settings.
 */
#include "ui/printjob.h"

#include "core/italiantext.h"
#include "core/testloglines.h"
#include "core/wordmemory.h"
#include "ui/programsettings.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {
const QString kStudentKey = QStringLiteral("stampa/studente");
constexpr int kHardestWords = 25;
constexpr int kForecastDays = 30;
// The history's columns that the chart draws: the points and the critical entries.
constexpr int kPointsField = 7;
constexpr int kCriticalField = 4;
} // namespace

QVector<bool> PrintJob::testShowsEnglish() const {
    // This fill is the whole answer unless the direction is mixed: true throughout for
    // FromEnglish, false throughout for ToEnglish.
    QVector<bool> shows(entries.size(), direction == PrintDirection::FromEnglish);
    if (direction == PrintDirection::Mixed) {
        // A new generator starts from the job's seed at each call, so the same job gets the same
        // sides however often it is asked.
        QRandomGenerator random(seed);
        for (bool& s : shows)
            s = random.bounded(2) == 0;
    }
    return shows;
}

QString PrintKindName(PrintKind kind) {
    switch (kind) {
    case PrintKind::List:
        return QStringLiteral("elenco");
    case PrintKind::Test:
        return QStringLiteral("verifica");
    case PrintKind::Cards:
        return QStringLiteral("schede");
    case PrintKind::Progress:
        return QStringLiteral("progressi");
    }
    return {};
}

QString PrintKindCaption(PrintKind kind) {
    QString name = PrintKindName(kind);
    // Needs a name that is not empty, so a new kind must first have its case in PrintKindName().
    name[0] = name[0].toUpper();
    return name;
}

std::optional<PrintKind> PrintKindFromName(const QString& name) {
    for (PrintKind kind : {PrintKind::List, PrintKind::Test, PrintKind::Cards, PrintKind::Progress})
        if (PrintKindName(kind) == name)
            return kind;
    return std::nullopt;
}

QString PrintDirectionCaption(PrintDirection direction) {
    switch (direction) {
    case PrintDirection::FromEnglish:
        return QStringLiteral("Dall' Inglese");
    case PrintDirection::ToEnglish:
        return QStringLiteral("All' Inglese");
    case PrintDirection::Mixed:
        return QStringLiteral("Misto");
    }
    return {};
}

std::optional<std::array<bool, 21>> ParseLessonList(const QString& text, QString& reason) {
    // One part is a number or a range, with spaces allowed around both: "1, 3-5" marks 1, 3, 4 and
    // 5. An empty part, as after a final comma, does not match and refuses the whole list.
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    std::array<bool, 21> lessons = {};
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& p : parts) {
        const QRegularExpressionMatch m = part.match(p);
        if (!m.hasMatch()) {
            reason = QStringLiteral("lezioni non valide: %1 (per esempio 1,3-5)").arg(text);
            return std::nullopt;
        }
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        // This also stops numbers too large for an int, which toInt() turns into 0: as the first
        // they are below 1, as the last they are smaller than the first.
        if (first < 1 || last > 20 || first > last) {
            reason = QStringLiteral("lezioni non valide: %1 (da 1 a 20)").arg(text);
            return std::nullopt;
        }
        for (int i = first; i <= last; ++i)
            lessons[i] = true;
    }
    return lessons;
}

std::array<bool, 21> LessonsOf(const LessonChoice& choice) {
    // Indexed by lesson number, so place 0 is unused and stays false.
    std::array<bool, 21> lessons = {};
    for (int i = 1; i <= 20; ++i)
        lessons[i] = choice.isSelected(i);
    return lessons;
}

QVector<VocabularyEntry> EntriesToPrint(const QVector<VocabularyEntry>& entries,
                                        const std::array<bool, 21>& lessons, PrintKind kind,
                                        int order, quint32 seed, const WordMemory* memory,
                                        qint64 now) {
    // By lesson, read once per entry: the window makes this while the student waits.
    std::vector<std::pair<int, int>> byLesson; // lesson, index
    byLesson.reserve(size_t(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const int lesson = entries.at(i).lessonNumber();
        // The range is tested before the array is read: an entry with a lesson outside 1 to 20 is
        // left out and never used as an index.
        if (lesson >= 1 && lesson <= 20 && lessons[lesson])
            byLesson.emplace_back(lesson, i);
    }
    // Grouped by lesson, and stable so that the entries of one lesson keep their order: lessons 2,
    // 1, 2 become 1, 2, 2 with the two of lesson 2 as they were. A test skips this and starts from
    // the vocabulary's order.
    if (kind != PrintKind::Test)
        std::stable_sort(byLesson.begin(), byLesson.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<VocabularyEntry> chosen;
    chosen.reserve(qsizetype(byLesson.size()));
    for (const auto& [lesson, index] : byLesson)
        chosen.append(entries.at(index));
    if (kind != PrintKind::Test)
        return chosen;
    switch (order) {
    case 1: {
        QRandomGenerator random(seed);
        std::shuffle(chosen.begin(), chosen.end(), random);
        break;
    }
    case 3:
        std::reverse(chosen.begin(), chosen.end());
        break;
    case 4:
        // The critical entries stay in the vocabulary's order. With none among the chosen lessons
        // the list comes back empty.
        chosen.removeIf([](const VocabularyEntry& e) { return !e.isCritical(); });
        break;
    case 5:
        // On paper there is no today's schedule: the words least likely to be remembered
        // come first, those never reviewed after them in the list's order.
        if (memory) {
            // 2.0 is higher than a probability can be, which puts the words missing from the
            // memory at the end. The sort asks again at every comparison, so now must stay fixed:
            // a moving clock could give it contradictory answers.
            auto recall = [&](const VocabularyEntry& e) {
                const int i = memory->indexOf(e);
                return i < 0 ? 2.0 : memory->retrievability(memory->word(i), now);
            };
            std::stable_sort(chosen.begin(), chosen.end(),
                             [&](const VocabularyEntry& a, const VocabularyEntry& b) {
                                 return recall(a) < recall(b);
                             });
        }
        break;
    // Order 2 comes here, as does 0 when no order is selected: the vocabulary's order is kept.
    default:
        break;
    }
    return chosen;
}

PrintProgress ProgressToPrint(const QVector<VocabularyEntry>& entries, const WordMemory& memory,
                              const TestLogLines& history, qint64 now) {
    PrintProgress progress;
    for (qsizetype row = 0; row < history.size(); ++row) {
        // A field without a readable number is skipped for its own series only. The two lists can
        // therefore differ in length, and the same index need not mean the same test.
        const auto points = history.number(row, kPointsField);
        const auto critical = history.number(row, kCriticalField);
        if (points)
            progress.points.append(*points);
        if (critical)
            progress.critical.append(*critical);
    }
    if (history.isEmpty())
        progress.historySummary = QStringLiteral("Nessuna prova registrata.");
    else
        progress.historySummary =
            QStringLiteral("Prove: %1; ultimo Risult.Prova: %2; ultimo 'Cs': %3.")
                .arg(history.size())
                .arg(progress.points.isEmpty() ? QStringLiteral("-")
                                               : QString::number(progress.points.constLast()),
                     progress.critical.isEmpty() ? QStringLiteral("-")
                                                 : QString::number(progress.critical.constLast()));

    progress.forecast = ReviewForecast(entries, memory, now, kForecastDays);
    int total = 0;
    for (int n : std::as_const(progress.forecast))
        total += n;
    // The total adds up all the days of the forecast, and its first value is today. value(0) gives
    // 0 if the forecast is empty.
    progress.forecastSummary = QStringLiteral("Nei prossimi %1 giorni: %2 (oggi %3).")
                                   .arg(kForecastDays)
                                   .arg(ReviewCount(total))
                                   .arg(progress.forecast.value(0));

    QVector<WordStatisticsRow> rows = WordStatisticsRows(entries, memory, now);
    // Words never reviewed are dropped before the ranking, so they cannot take places among the
    // hardest.
    rows.removeIf([](const WordStatisticsRow& r) { return r.reviews == 0; });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const WordStatisticsRow& a, const WordStatisticsRow& b) {
                         // Lowest probability first, and more errors first when equal: 0.3 comes
                         // before 0.5, and 0.5 with 3 errors before 0.5 with 1.
                         if (a.probability != b.probability)
                             return a.probability < b.probability;
                         return a.errors > b.errors;
                     });
    // Only ever shortens: resizing a list of 10 rows to 25 would add 15 blank ones.
    if (rows.size() > kHardestWords)
        rows.resize(kHardestWords);
    progress.hardest = rows;
    return progress;
}

QString SavedStudentName() {
    return ProgramSettings().value(kStudentKey).toString().trimmed();
}

void SaveStudentName(const QString& name) {
    ProgramSettings().setValue(kStudentKey, name.trimmed());
}

QString MyLanguageHeaderOf(int countryCode) {
    switch (countryCode) {
    case 1:
        return QStringLiteral("ITALIANO");
    case 2:
        return QStringLiteral("FRANCESE");
    case 3:
        return QStringLiteral("TEDESCO");
    case 4:
        return QStringLiteral("SPAGNOLO");
    // Codes outside 1 to 4 get the neutral heading, so the column is never left without one.
    default:
        return QStringLiteral("MIA LINGUA");
    }
}
