// Feeds arbitrary bytes to the .eng reader. Beyond not crashing, what it keeps must be what a
// load may keep, and saving it must give a file that reads back to the same entries and
// country.

#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/textrules.h"

#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition) {
    if (!condition)
        std::abort();
}

// A surrogate half without its partner, which a column boundary can leave in a text; no
// encoding can write it back.
bool hasUnpairedSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text[i + 1].isLowSurrogate()))
            return true;
        if (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const EngReadResult first = ParseEngBytes(bytes);

    require(!first.tooManyEntries || first.entries.isEmpty());
    require(first.entries.size() <= kMaxEntries);
    int previousLine = 0;
    for (const EngLineProblem& problem : first.problems) {
        require(problem.lineNumber > previousLine && problem.lineNumber <= first.lineCount);
        previousLine = problem.lineNumber;
    }
    bool writable = !first.tooManyEntries;
    for (const VocabularyEntry& e : first.entries) {
        require(e.lessonNumber() >= 1 && e.lessonNumber() <= 20 && e.lesson.size() == 2);
        require(e.criticalFlag.size() == 1);
        require(CheckBrackets(e.english, e.myLanguage) == 0);
        if (hasUnpairedSurrogate(e.english) || hasUnpairedSurrogate(e.myLanguage) ||
            hasUnpairedSurrogate(e.criticalFlag))
            writable = false;
        // Tidying works on the first "(" even when it then cuts at an earlier "]": «a[b] c(»
        // becomes «a[b]», which a second reading tidies to «a [b]». Only texts that tidying
        // leaves as they are can be expected back unchanged.
        if (NormaliseText(e.english) != e.english || NormaliseText(e.myLanguage) != e.myLanguage)
            writable = false;
    }
    // Tidying can make a text longer than its column; the writer refuses such a list.
    if (!writable || !FindOverlongText(first.entries).isEmpty())
        return 0;

    const int country = first.countryCode.value_or(0);
    const QByteArray saved =
        FormatEngFile(first.entries, country, ChooseWriteEncoding(first.entries, first.encoding));
    const EngReadResult second = ParseEngBytes(saved);
    require(second.problems.isEmpty());
    require(second.entries == first.entries);
    require(second.countryCode == country);
    return 0;
}
