/*
 * Carries an Anki package's review history and recordings into the program's own word memory and
 * recordings. ChooseAnkiFields can change which fields hold the English and the translation, and
 * CollectAnkiExtras reads that choice, so the choice has to be made first. What is collected sits
 * in AnkiImportExtras, and RecordAnkiReviews and SaveAnkiRecordings write it out from there
 * without going back to the package.
 */
#include "core/ankiimport.h"

#include "core/ankitext.h"
#include "core/recordings.h"

#include <QFileInfo>

Review ReviewFromAnki(const AnkiReview& review, bool englishOnFront) {
    Review r;
    r.when = review.whenMs / 1000;
    // With English on the front, card 0 gives kind 0 and card 1 gives kind 1; with English
    // elsewhere the two swap. Cards from 2 up give kind 0 either way.
    const bool fromEnglish = (review.cardOrd == 0) == englishOnFront || review.cardOrd > 1;
    r.kind = fromEnglish ? 0 : 1;
    // The limit splits the grades into bands of seconds: 10 and more for ease 2, 4 to 9 for ease
    // 3, 0 to 3 for the default case. An answer of 25 seconds with ease 3 is stored as 9, so that
    // the time does not contradict the grade.
    r.timeLimit = 10;
    const int seconds = int(std::clamp(review.timeMs / 1000, 0, 3600));
    // The facts that give Anki's grade, keeping the time where the grade allows it.
    switch (review.ease) {
    case 1:
        r.helpUsed = true;
        r.seconds = seconds;
        break;
    case 2: // clean, but at the limit or after it
        r.seconds = std::clamp(seconds, r.timeLimit, 3600);
        break;
    case 3:
        r.seconds = std::clamp(seconds, r.timeLimit / 3 + 1, r.timeLimit - 1);
        break;
    default:
        r.seconds = std::min(seconds, r.timeLimit / 3);
        break;
    }
    return r;
}

bool CollectAnkiExtras(const ImportPreview& preview, AnkiImportExtras& extras, QString& error) {
    extras = AnkiImportExtras{};
    const AnkiPackage* p = preview.ankiPackage();
    if (!p)
        return true;
    extras.words.reserve(preview.rows().size());
    for (const ImportRow& row : preview.rows()) {
        const AnkiNote* note = preview.ankiNoteOf(row);
        if (!note || note->type < 0)
            continue;
        const AnkiFieldChoice choice = preview.ankiFields().value(note->type);
        AnkiImportExtras::Word word;
        word.entry = row.entry;
        for (const AnkiReview& r : p->reviews.value(note->id))
            word.reviews << ReviewFromAnki(r, choice.english == 0);
        // The first sound of the English field that is playable and present in the package wins. A
        // field index past the note's end gives an empty text.
        for (const QString& name : AnkiSoundNames(p->fieldsOf(*note).value(choice.english))) {
            if (IsPlayableRecording(name) && p->hasMedia(name)) {
                word.sound = name;
                break;
            }
        }
        if (!word.sound.isEmpty()) {
            // One unreadable sound fails the whole collection, and extras is then only part
            // filled.
            if (!p->readMedia(word.sound, word.soundBytes, error))
                return false;
            ++extras.recordingCount;
        }
        // Counted before the word is moved into the list.
        extras.reviewCount += int(word.reviews.size());
        if (!word.reviews.isEmpty() || !word.sound.isEmpty())
            extras.words.append(std::move(word));
    }
    return true;
}

void RecordAnkiReviews(const AnkiImportExtras& extras, WordMemory& memory) {
    for (const AnkiImportExtras::Word& w : extras.words)
        for (const Review& r : w.reviews)
            memory.record(w.entry, r);
}

bool SaveAnkiRecordings(const AnkiImportExtras& extras, const QString& vocabularyPath,
                        QString& error) {
    for (const AnkiImportExtras::Word& w : extras.words) {
        if (w.sound.isEmpty())
            continue;
        QString suffix = QFileInfo(w.sound).suffix().toLower();
        if (suffix == QLatin1String("oga"))
            suffix = QStringLiteral("ogg");
        if (!Recordings::Save(vocabularyPath, w.entry.english, suffix, w.soundBytes, error))
            return false;
    }
    return true;
}

bool ChooseAnkiFields(ImportPreview& preview, const QString& names, QString& error) {
    const AnkiPackage* p = preview.ankiPackage();
    if (!p) {
        error = QStringLiteral("--fields vale solo per un pacchetto Anki (.apkg o .colpkg).");
        return false;
    }
    // Exactly one comma is accepted, so a field whose name contains a comma has to be given by its
    // number.
    const QStringList parts = names.split(QLatin1Char(','));
    if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty()) {
        error = QStringLiteral("--fields vuole due campi, l'inglese e la traduzione: "
                               "--fields Front,Back o --fields 1,2.");
        return false;
    }
    // The field of a note type a part names: by its number, or by its name.
    const auto find = [](const AnkiNoteType& type, const QString& part) {
        bool number = false;
        // A part that reads as a number is a position, even when a field bears that number as its
        // name: 2 gives index 1, 0 gives -1.
        const int n = part.toInt(&number);
        if (number)
            return n >= 1 && n <= type.fields.size() ? n - 1 : -1;
        for (int f = 0; f < type.fields.size(); ++f)
            if (type.fields[f].trimmed().compare(part, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    };
    // A copy, handed back at the end, so an error on the way leaves the preview as it was.
    QVector<AnkiFieldChoice> choices = preview.ankiFields();
    bool any = false;
    for (int t = 0; t < p->types.size(); ++t) {
        const int english = find(p->types[t], parts[0].trimmed());
        const int translation = find(p->types[t], parts[1].trimmed());
        if (english < 0 || translation < 0)
            continue;
        if (english == translation) {
            error = QStringLiteral("--fields: l'inglese e la traduzione sono lo stesso campo.");
            return false;
        }
        // Relies on ankiFields having an entry for each note type. Types that lack one of the two
        // fields keep their earlier choice.
        choices[t] = {english, translation};
        any = true;
    }
    if (!any) {
        QStringList known;
        for (const AnkiNoteType& t : p->types)
            known << QStringLiteral("%1: %2").arg(t.name, t.fields.join(QStringLiteral(", ")));
        error = QStringLiteral("--fields %1: nessun tipo di nota del pacchetto ha questi campi "
                               "(%2).")
                    .arg(names, known.join(QStringLiteral("; ")));
        return false;
    }
    preview.setAnkiFields(choices);
    return true;
}
