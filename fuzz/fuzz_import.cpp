// Feeds arbitrary bytes to the import, as delimited text and as a KVTML document. Beyond not
// crashing, every row must be accounted for, what would be stored must be what a vocabulary
// can hold, and a long list of refusals is cut at the same place whatever the file.

#include "core/importpreview.h"
#include "core/textrules.h"
#include "fuzzinput.h"

namespace {
void check(const ImportPreview& preview) {
    require(preview.rows().size() <= kMaxEntries);
    require(preview.refusals().size() == std::min(preview.refusalCount(), kListedLines));
    require(preview.duplicates().size() == std::min(preview.duplicateCount(), kListedLines));
    int byKind = 0;
    for (int kind = 0; kind < ImportRefusal::kKinds; ++kind)
        byKind += preview.refusalCount(ImportRefusal::Kind(kind));
    require(byKind == preview.refusalCount());
    // Against an empty vocabulary nothing is a duplicate: each row is taken, refused or blank.
    require(preview.rows().size() + preview.refusalCount() + preview.blankCount() ==
            preview.sourceRowCount());
    for (const ImportRow& row : preview.rows()) {
        const VocabularyEntry& e = row.entry;
        require(e.lessonNumber() >= 1 && e.lessonNumber() <= 20);
        require(!e.english.isEmpty() && !e.myLanguage.isEmpty());
        require(CharacterCount(e.english) <= kEngTextWidth &&
                CharacterCount(e.myLanguage) <= kEngTextWidth);
        require(CheckBrackets(e.english, e.myLanguage) == 0);
        require(!HasLineBreak(e.english) && !HasLineBreak(e.myLanguage));
        for (const QString* t : {&e.english, &e.myLanguage})
            require(NormaliseText(*t) == *t || CharacterCount(NormaliseText(*t)) > kEngTextWidth);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    for (const ImportFormat format : {ImportFormat::Delimited, ImportFormat::Kvtml}) {
        ImportPreview preview;
        QString error;
        if (!preview.loadBytes(bytes, format, error)) {
            require(!error.isEmpty());
            continue;
        }
        check(preview);
        // Read another way, the same file still accounts for every row.
        ImportOptions o = preview.options();
        o.separator = o.separator == u',' ? QChar(u';') : QChar(u',');
        o.headerRow = !o.headerRow;
        preview.setOptions(o);
        check(preview);
    }
    return 0;
}
