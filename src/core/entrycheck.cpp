/*
 * Turns the four texts of the editor into an entry to store, or into a refusal naming the field at
 * fault. The texts are trimmed and the lesson and flag filled out before anything is measured. The
 * checks then run in a fixed order and the first failure returns at once, so later steps can rely
 * on what earlier ones have ruled out.
 */
#include "core/entrycheck.h"

#include "core/engformat.h"
#include "core/textrules.h"

namespace {
EntryCheck refused(const char* message, EntryCheck::Field field) {
    EntryCheck check;
    check.message = QString::fromUtf8(message);
    check.field = field;
    return check;
}

const char kLength[] = "Lunghezza errata in qualche campo";
} // namespace

EntryCheck CheckEntryFields(const QString& lesson, const QString& flag, const QString& english,
                            const QString& myLanguage) {
    QString lezn = TrimBlanks(lesson);
    QString lezCC = TrimBlanks(flag);
    QString linin = TrimBlanks(english);
    QString linit = TrimBlanks(myLanguage);
    if (lezCC.isEmpty())
        lezCC = QStringLiteral(" ");
    // "5" becomes "05"; an empty lesson stays empty, for the presence check to refuse.
    if (lezn.size() == 1)
        lezn.prepend(QLatin1Char('0'));

    if (lezn.size() > 2)
        return refused(kLength, EntryCheck::LessonField);
    if (lezCC.size() > 1)
        return refused(kLength, EntryCheck::FlagField);
    if (CharacterCount(linin) > kEditorEnglishLength)
        return refused(kLength, EntryCheck::EnglishField);
    if (CharacterCount(linit) > kEngTextWidth)
        return refused(kLength, EntryCheck::MyLanguageField);

    const char kMissing[] = "Qualche dato è mancante";
    if (lezn.isEmpty())
        return refused(kMissing, EntryCheck::LessonField);
    if (linin.isEmpty())
        return refused(kMissing, EntryCheck::EnglishField);
    if (linit.isEmpty())
        return refused(kMissing, EntryCheck::MyLanguageField);

    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Reading at(1) needs the checks above: what reaches this line has exactly two characters.
    // With both known to be digits, comparing as text orders them like numbers: "07" passes, "00"
    // and "21" do not.
    const bool digits = isDigit(lezn.at(0)) && isDigit(lezn.at(1));
    if (!digits || lezn < QLatin1String("01") || lezn > QLatin1String("20"))
        return refused("Nr Lezione fuori dai limiti", EntryCheck::LessonField);

    NormaliseTexts(linin, linit);
    // The second call leaves the translation out: if the English fails alone it is named,
    // otherwise the translation.
    if (CheckBrackets(linin, linit) != 0)
        return refused("Errore nell'uso delle parentesi", CheckBrackets(linin, QString()) != 0
                                                              ? EntryCheck::EnglishField
                                                              : EntryCheck::MyLanguageField);
    if (CharacterCount(linin) > kEngTextWidth)
        return refused(kLength, EntryCheck::EnglishField);
    if (CharacterCount(linit) > kEngTextWidth)
        return refused(kLength, EntryCheck::MyLanguageField);

    EntryCheck check;
    check.entry = {lezn, lezCC, linin, linit};
    return check;
}
