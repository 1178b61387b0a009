// Feeds arbitrary bytes to the reader of Anki packages, at each of its layers: as the package
// (the zip), as the collection's database, as the zstd-compressed newest collection, as the
// protobuf media list and meta, and as the HTML of a field. The first byte chooses the layer;
// the others are put into an otherwise sound package, so that the fuzzer reaches past the zip.
// Beyond not crashing, a package that reads must give a preview that accounts for its notes
// and stays within what a vocabulary holds.

#include "../tests/support/ankifixture.h"
#include "core/ankiexport.h"
#include "core/ankiimport.h"
#include "core/ankipackage.h"
#include "core/ankitext.h"
#include "core/importpreview.h"
#include "core/textrules.h"
#include "fuzzinput.h"

namespace {
QByteArray zipOf(const QVector<std::pair<const char*, QByteArray>>& entries) {
    QVector<std::pair<QString, QByteArray>> named;
    for (const auto& [name, bytes] : entries)
        named.append({QString::fromUtf8(name), bytes});
    return anki_fixture::zipOf(named);
}

// Fast rather than small: it runs for every input.
QByteArray zstd(const QByteArray& in) {
    return anki_fixture::zstd(in, 1);
}

// A sound collection of a few notes, as our exporter writes it.
const QByteArray& soundDatabase() {
    static const QByteArray db = [] {
        WordMemory memory;
        const QVector<VocabularyEntry> entries{{"01", " ", "dog", "cane"},
                                               {"02", "c", "cat", "gatto"}};
        memory.record(entries[0], Review{1700000000, 0, 2, 10, 0, false});
        AnkiExportInput input{entries, &memory, {}, "fuzz", 1700000000};
        QByteArray package;
        QString error;
        FormatAnkiPackage(input, package, error);
        return anki_fixture::entryOf(package, "collection.anki2");
    }();
    return db;
}

void check(const QByteArray& package) {
    ImportPreview preview;
    QString error;
    if (!preview.loadBytes(package, ImportFormat::Anki, error)) {
        require(!error.isEmpty());
        return;
    }
    const AnkiPackage& p = *preview.ankiPackage();
    require(preview.sourceRowCount() == p.notes.size());
    require(preview.rows().size() + preview.refusalCount() + preview.blankCount() ==
            preview.sourceRowCount());
    for (const ImportRow& row : preview.rows()) {
        const VocabularyEntry& e = row.entry;
        require(e.lessonNumber() >= 1 && e.lessonNumber() <= 20);
        require(!e.english.isEmpty() && !e.myLanguage.isEmpty());
        require(CharacterCount(e.english) <= kEngTextWidth);
        require(!HasLineBreak(e.english) && !HasLineBreak(e.myLanguage));
        require(preview.ankiNoteOf(row) != nullptr);
    }
    for (const AnkiNote& n : p.notes)
        require(p.fieldsOf(n).size() <= AnkiPackage::kMaxFields);
    // Another choice of fields for every type still accounts for every note.
    QVector<AnkiFieldChoice> choices = preview.ankiFields();
    for (AnkiFieldChoice& c : choices)
        std::swap(c.english, c.translation);
    preview.setAnkiFields(choices);
    require(preview.rows().size() + preview.refusalCount() + preview.blankCount() ==
            preview.sourceRowCount());
    AnkiImportExtras extras;
    if (CollectAnkiExtras(preview, extras, error))
        for (const AnkiImportExtras::Word& w : extras.words)
            for (const Review& r : w.reviews)
                require(int(r.grade()) >= 1 && int(r.grade()) <= 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const QByteArray meta("\x08\x03", 2);
    switch (data[0] % 6) {
    case 0: // the package itself
        check(bytes);
        break;
    case 1: // the database
        check(zipOf({{"collection.anki2", bytes}, {"media", "{}"}}));
        break;
    case 2: // the newest collection, compressed as it comes
        check(zipOf({{"collection.anki21b", bytes}, {"meta", meta}}));
        break;
    case 3: // the media list, with media entries to read
        check(zipOf({{"collection.anki21b", zstd(soundDatabase())},
                     {"media", zstd(bytes)},
                     {"meta", meta},
                     {"0", zstd("RIFF")}}));
        check(zipOf({{"collection.anki2", soundDatabase()}, {"media", bytes}, {"0", "x"}}));
        break;
    case 4: // meta
        check(zipOf({{"collection.anki21b", zstd(soundDatabase())}, {"meta", bytes}}));
        break;
    default: { // the HTML of a field
        const QString html = QString::fromUtf8(bytes);
        const QString text = AnkiFieldText(html);
        require(!text.startsWith(u' ') && !text.endsWith(u' ') && !text.contains(u'\n'));
        require(AnkiFieldText(AnkiFieldHtml(text)) == text);
        AnkiSoundNames(html);
        break;
    }
    }
    return 0;
}
