/*
 * Builds the fixed description of a test window from a direction and a country code, and turns its
 * spelt-out headings into the words a screen reader says. forTest() fills a TestLook from tables
 * of texts and rectangles; nothing here draws. The order of the headings carries meaning: the
 * naming methods take the first for the box with the shown word and the second for the box with
 * the answer, so forTest() must keep that order. In the listening test the first heading is only a
 * title, and no box is named as showing the word.
 */
#include "ui/testlook.h"

namespace {

// All six members have one type and are filled by position in textsFor(), so two texts swapped
// there would still compile. The pointers refer to string literals, which last as long as the
// program.
struct CountryTexts {
    const char* toMineCaption;
    const char* toMineHeading;
    const char* background;
    const char* icon;
    const char* toEnglishCaption;
    const char* toEnglishHeading;
};

CountryTexts textsFor(int countryCode) {
    switch (countryCode) {
    case 1:
        return {"   Prova dall'Inglese all'Italiano",
                "A L L '   I T A L I A N O",
                "bg-italy",
                "flag-italy",
                "   Prova dall'Italiano all'Inglese",
                "D A L L'   I T A L I A N O"};
    case 2:
        return {"   Prova dall'Inglese al Francese",
                "A L    F R A N C E S E",
                "bg-france",
                "flag-france",
                "   Prova dal Francese all'Inglese",
                "D A L    F R A N C E S E"};
    case 3:
        return {"   Prova dell'Inglese al Tedesco",
                "A L   T E D E S C O",
                "bg-germany",
                "flag-germany",
                "   Prova dal Tedesco all'Inglese",
                "D A L    T E D E S C O"};
    case 4:
        return {"   Prova dall'Inglese allo Spagnolo",
                "A L L O   S P A G N O L O",
                "bg-spain",
                "flag-spain",
                "   Prova dallo Spagnolo all'Inglese",
                "D A L L O    S P A G N O L O"};
    // A code other than 1 to 4 gets the texts for "my language", so no code leaves a pointer null.
    default:
        return {"   Prova dall'Inglese alla Mia Lingua",
                "A L L A   M I A   L I N G U A",
                "bg-others",
                "flag-none",
                "   Prova dalla Mia Lingua all'Inglese",
                "D A L L A    M I A    L I N G U A"};
    }
}

// The upper and the lower box, each under its heading.
const QRect kUpperHeading(720, 1080, 7560, 255);
// TestWindow::build() names a box after the heading that ends above its top and starts less than
// 500 twips over it. Here the heading runs from 1080 to 1334 and the box starts at 1380, so both
// tests hold; a move of either must keep them.
const QRect kUpperBox(240, 1380, 8520, 480);
const QRect kLowerHeading(720, 2040, 7560, 255);
const QRect kLowerBox(240, 2340, 8520, 480);

} // namespace

TestLook TestLook::forTest(Direction direction, int countryCode) {
    TestLook look;
    look.direction = direction;
    const CountryTexts texts = textsFor(countryCode);
    switch (direction) {
    case Direction::ToMine:
        look.objectName = QStringLiteral("Form2");
        look.caption = QString::fromUtf8(texts.toMineCaption);
        look.background = QString::fromLatin1(texts.background);
        look.icon = QString::fromLatin1(texts.icon);
        look.headings = {
            {QStringLiteral("Label2"), QStringLiteral("D A L L'     I N G L E S E"), kUpperHeading},
            {QStringLiteral("Label3"), QString::fromUtf8(texts.toMineHeading), kLowerHeading}};
        look.englishBox = kUpperBox;
        look.mineBox = kLowerBox;
        look.ctrlLabel = QStringLiteral("Ctrl per la pronuncia");
        break;
    case Direction::ToEnglish:
        look.objectName = QStringLiteral("Form3");
        look.clientWidth = 9045;
        look.caption = QString::fromUtf8(texts.toEnglishCaption);
        // The pictures do not depend on the country code here; it still picks the caption and the
        // upper heading.
        look.background = QStringLiteral("bg-uk");
        look.icon = QStringLiteral("flag-uk");
        // The word shown comes first: my language on top, the English typed below it.
        look.headings = {
            {QStringLiteral("Label3"), QString::fromUtf8(texts.toEnglishHeading), kUpperHeading},
            {QStringLiteral("Label2"), QStringLiteral("A L L'   I N G L E S E"), kLowerHeading}};
        look.mineBox = kUpperBox;
        look.englishBox = kLowerBox;
        look.ctrlLabel = QStringLiteral("Ctrl per la pronuncia");
        break;
    case Direction::Listening:
        // No text of the country is used: the listening look is the same for every code.
        look.objectName = QStringLiteral("Form4");
        look.clientWidth = 9045;
        look.caption = QStringLiteral("   Comprensione Orale");
        look.background = QStringLiteral("bg-uk");
        look.icon = QStringLiteral("listen-test");
        // Below the score and the counts, which share the top right corner with the title, and
        // with room between each box and the heading of the next.
        look.headings = {
            {QStringLiteral("Labe0"), QStringLiteral("C O M P R E N S I O N E    O R A L E"),
             QRect(705, 1000, 7560, 255)},
            {QStringLiteral("Label1"), QStringLiteral("S C R I V I     L O    S P E L L I N G"),
             QRect(720, 1500, 7560, 255)},
            {QStringLiteral("Label2"), QStringLiteral("C H E     S I G N I F I C A"),
             QRect(720, 2460, 7560, 255)}};
        look.englishBox = QRect(240, 1800, 8460, 480);
        look.mineBox = QRect(240, 2760, 8475, 480);
        look.showsLesson = false;
        look.ctrlLabel = QStringLiteral("Ctrl per riascoltare");
        break;
    }
    return look;
}

QString TestLook::Spoken(const QString& heading) {
    // Words are parted by two spaces or more, letters by one.
    QStringList words;
    // Five spaces after "D A L L'" give the pieces "D A L L'" and " I N G L E S E"; the space left
    // over from an odd run goes with those between the letters.
    for (const QString& word : heading.split(QStringLiteral("  "), Qt::SkipEmptyParts))
        words << QString(word).remove(QLatin1Char(' '));
    QString spoken = words.join(QLatin1Char(' ')).toLower();
    // An elided article is joined to its word: "dall' inglese" becomes "dall'inglese".
    spoken.replace(QStringLiteral("' "), QStringLiteral("'"));
    if (!spoken.isEmpty())
        spoken[0] = spoken[0].toUpper();
    return spoken;
}

QString TestLook::shownBoxName() const {
    if (direction == Direction::Listening)
        return {};
    // The word shown comes first, under the upper heading.
    return Spoken(headings.value(0).text);
}

// value() gives an empty Heading when the list is too short, and so an empty name rather than a
// failed index.
QString TestLook::answerBoxName() const {
    return Spoken(headings.value(direction == Direction::Listening ? 1 : 1).text);
}

QString TestLook::wordAnnouncement(const QString& progress, const QString& shown) const {
    QString text = progress.isEmpty() ? QString() : progress + QStringLiteral(". ");
    if (direction == Direction::Listening)
        return text + QStringLiteral("Ascolta la parola e scrivila; Ctrl per riascoltarla. In "
                                     "attesa della risposta.");
    QString answer = answerBoxName();
    if (!answer.isEmpty())
        answer[0] = answer[0].toLower();
    // The three values go in with one arg() call, so a percent sign and a digit in the shown word
    // are not taken for a placeholder.
    return text + QStringLiteral("%1: %2. Scrivi %3.").arg(shownBoxName(), shown, answer);
}
