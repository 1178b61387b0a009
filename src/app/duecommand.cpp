#include "app/duecommand.h"

#include "app/terminal.h"

#include "core/wordmemory.h"

#include <QMap>

namespace {

constexpr int kDatesShown = 10;

} // namespace

int RunDueCommand(const QString& path, qint64 now) {
    EngReadResult result;
    if (!ReadVocabularyForCommand(path, result))
        return NothingDone;
    WordMemory memory;
    QStringList problems;
    QString error;
    if (!memory.load(path, problems, error)) {
        PrintError(error);
        return NothingDone;
    }
    if (result.problemCount > 0)
        PrintProblems(result, path + QStringLiteral(": "));
    for (const QString& problem : problems)
        PrintError(problem);

    // Counted over the words of the vocabulary: a memory of a word since deleted is no review.
    const qint64 today = memory.dayOf(now);
    int due = 0, never = 0;
    QMap<qint64, int> later;
    for (const VocabularyEntry& e : result.entries) {
        const int w = memory.indexOf(e);
        if (w < 0)
            ++never;
        else if (memory.word(w).dueDay <= today)
            ++due;
        else
            ++later[memory.word(w).dueDay];
    }
    QString text = QStringLiteral("Da ripassare oggi: %1\nMai ripassate: %2\n").arg(due).arg(never);
    if (!later.isEmpty())
        text += QStringLiteral("Prossimi ripassi:\n");
    int shown = 0;
    for (auto it = later.cbegin(); it != later.cend() && shown < kDatesShown; ++it, ++shown)
        text += QStringLiteral("%1\t%2\n")
                    .arg(WordMemory::dateOfDay(it.key()).toString(Qt::ISODate))
                    .arg(it.value());
    WriteBytes(stdout, text.toUtf8());
    // The counts leave out what could not be read, as the exit status says.
    return result.problemCount > 0 || !problems.isEmpty() ? SomeRefused : AllDone;
}
