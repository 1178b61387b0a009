// Feeds arbitrary bytes to the .eng reader. Beyond not crashing, what it keeps must be what a
// load may keep, saving it must give a file that reads back to the same entries and country,
// and reading and saving that file again must give the same bytes.

#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/textrules.h"
#include "fuzzinput.h"

namespace {

// A surrogate half without its partner, which no encoding can write back.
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
    const QByteArray bytes = fuzzBytes(data, size);

    // A tidied text is tidied already, whatever the text.
    const QString text = QString::fromLatin1(bytes.left(256));
    const QString once = NormaliseText(text);
    require(NormaliseText(once) == once);

    const EngReadResult first = ParseEngBytes(bytes);
    require(!first.tooManyEntries || first.entries.isEmpty());
    require(first.entries.size() <= kMaxEntries);
    // The first refused lines are kept, the others counted.
    require(first.problems.size() == std::min<qsizetype>(first.problemCount, kListedLines));
    int previousLine = 0;
    for (const EngLineProblem& problem : first.problems) {
        require(problem.lineNumber > previousLine && problem.lineNumber <= first.lineCount);
        previousLine = problem.lineNumber;
    }
    for (const EngLineNote& note : first.notes)
        require(note.lineNumber >= 1 && note.lineNumber <= first.lineCount &&
                note.tidiedLength > kEngTextWidth);
    for (const VocabularyEntry& e : first.entries) {
        require(e.lessonNumber() >= 1 && e.lessonNumber() <= 20 && e.lesson.size() == 2);
        require(CharacterCount(e.criticalFlag) == 1);
        require(CheckBrackets(e.english, e.myLanguage) == 0);
        // Columns count characters, so none is cut in two.
        require(!hasUnpairedSurrogate(e.english) && !hasUnpairedSurrogate(e.myLanguage) &&
                !hasUnpairedSurrogate(e.criticalFlag));
        // Each text is tidied, or kept as it stands because tidied it would not fit.
        for (const QString* t : {&e.english, &e.myLanguage})
            require(NormaliseText(*t) == *t || CharacterCount(NormaliseText(*t)) > kEngTextWidth);
    }
    if (first.tooManyEntries)
        return 0;
    // Whatever a load keeps, a save can write.
    require(FindOverlongText(first.entries).isEmpty());

    // As --normalise does it, twice: the second run reads back the same entries and country
    // and writes the same bytes.
    const int country = first.countryCode.value_or(0);
    const QByteArray saved =
        FormatEngFile(first.entries, country, ChooseWriteEncoding(first.entries, first.encoding));
    const EngReadResult second = ParseEngBytes(saved);
    require(second.problemCount == 0);
    require(second.entries == first.entries);
    require(second.countryCode == country);
    require(FormatEngFile(second.entries, country,
                          ChooseWriteEncoding(second.entries, second.encoding)) == saved);
    return 0;
}
