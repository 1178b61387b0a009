// The two rules every entry text passes on its way into the list: bracket and comma tidying,
// then the bracket check; and how a percentage is read after its article.

#include "core/italiantext.h"
#include "core/textrules.h"

#include <QRandomGenerator>
#include <QTest>

// Pins down how entry texts are tidied and checked, and which article goes before a percentage. A
// table gives pairs of texts with their tidied forms and the expected bracket code. Two further
// slots feed generated texts to tidyingFault, which compares NormaliseText with tidiedOnce, a
// plain rendering of the same rules, and also demands that a second tidying changes nothing. That
// last property matters because a saved text is tidied again when it is read back.
class TstTextRules : public QObject {
    Q_OBJECT
private slots:
    void normalisesThenChecks_data();
    void normalisesThenChecks();
    void tidyingTwiceChangesNothing();
    void tidyingRandomTextsFollowsTheRules();
    void articleBeforeAPercentage_data();
    void articleBeforeAPercentage();
};

// The last column is the code returned for the tidied pair, not for the texts as typed; 0 means
// that no bracket error was found. A row can therefore start with faulty brackets and still expect
// 0, when tidying has cut the fault away.
void TstTextRules::normalisesThenChecks_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("normalEnglish");
    QTest::addColumn<QString>("normalMine");
    QTest::addColumn<int>("bracketError");

    // Tidying.
    QTest::addRow("alternatives get their blanks") << "to go(went,gone)"
                                                   << "andare"
                                                   << "to go (went, gone)"
                                                   << "andare" << 0;
    // The text ends at its first closing bracket, so the "x" behind it is lost. The blanks inside
    // the brackets go as well.
    QTest::addRow("note trimmed, tail after it dropped") << "house  [ home ]  x"
                                                         << "casa"
                                                         << "house [home]"
                                                         << "casa" << 0;
    QTest::addRow("no bracket: commas left alone") << "big,large"
                                                   << "big, large"
                                                   << "big,large"
                                                   << "big, large" << 0;
    QTest::addRow("opening bracket first: left alone") << "(note) word"
                                                       << "parola"
                                                       << "(note) word"
                                                       << "parola" << 0;
    QTest::addRow("every comma handled") << "x (a   ,b,c)"
                                         << ""
                                         << "x (a, b, c)"
                                         << "" << 0;
    // The loop over commas runs only while the comma found is past index 0. A comma at the very
    // start ends it at once, so the one in "(b,c)" gets no blank either.
    QTest::addRow("leading comma stops the comma step") << ",a (b,c)"
                                                        << ""
                                                        << ",a (b,c)"
                                                        << "" << 0;
    // This shape is stable only because the steps run in order: on a second pass the bracket step
    // trims "a (b, )" to "a (b,)" and the comma step then puts the blank back.
    QTest::addRow("trailing comma gets its blank") << "a (b,)"
                                                   << ""
                                                   << "a (b, )"
                                                   << "" << 0;
    // A round bracket is looked for first, wherever it stands, and a square one only if there is
    // none. Here the square bracket at index 0 would have left the text alone, but the round one
    // at index 5 is used and gets its blank.
    QTest::addRow("round bracket wins over an earlier square one") << "[x] y(z)"
                                                                   << ""
                                                                   << "[x] y (z)"
                                                                   << "" << 33;
    QTest::addRow("only spaces are blanks") << "a\t(b)"
                                            << ""
                                            << "a\t (b)"
                                            << "" << 0;
    QTest::addRow("already tidy text unchanged") << "casa (abitazione, dimora)"
                                                 << "house [home]"
                                                 << "casa (abitazione, dimora)"
                                                 << "house [home]" << 0;

    // The check looks at which brackets occur, after tidying.
    QTest::addRow("unclosed round bracket in English") << "word (a,b"
                                                       << "parola"
                                                       << "word (a, b"
                                                       << "parola" << 1;
    QTest::addRow("second group dropped, then valid") << "word (a) [b]"
                                                      << ""
                                                      << "word (a)"
                                                      << "" << 0;
    // The round bracket is the one worked on, so the text is cut after the first ")" and the final
    // "]" disappears. The check then sees a square bracket that is opened but not closed.
    QTest::addRow("mixed kinds after tidying: 13") << "word [a (b)]"
                                                   << ""
                                                   << "word [a (b)"
                                                   << "" << 13;
    QTest::addRow("only a closing round bracket in English") << "a)"
                                                             << ""
                                                             << "a)"
                                                             << "" << 10;
    QTest::addRow("only a closing square bracket in my language") << "dog (hound)"
                                                                  << "cane]"
                                                                  << "dog (hound)"
                                                                  << "cane]" << 80;
    QTest::addRow("unclosed round bracket in my language") << "house"
                                                           << "casa (abitazione"
                                                           << "house"
                                                           << "casa (abitazione" << 4;
    // The same code 12 is expected further down for an English text, "x [y)", so the number alone
    // does not tell which of the two texts is at fault.
    QTest::addRow("both kinds open in my language") << ""
                                                    << "a ( ["
                                                    << ""
                                                    << "a ([" << 12;
    // The cut at the first closing bracket leaves two opening and one closing, and this still
    // passes: the check asks which kinds of bracket occur, not how many.
    QTest::addRow("nesting and counts are not examined") << "a ((b))"
                                                         << "x [[y]]"
                                                         << "a ((b)"
                                                         << "x [[y]" << 0;
    // Each text alone has an error, yet only the English code comes back. The two are not added
    // together, so the other error shows up once the English text is mended.
    QTest::addRow("an English error hides one in my language") << "a (b"
                                                               << "c]"
                                                               << "a (b"
                                                               << "c]" << 1;

    // The first closing bracket counts wherever it stands; what a cut before the opening
    // bracket leaves is tidied again.
    QTest::addRow("round bracket unclosed after a note: the note stays") << "dog [n.] (hound"
                                                                         << ""
                                                                         << "dog [n.]"
                                                                         << "" << 0;
    QTest::addRow("closing bracket before the opening one cuts there") << "x) y (z"
                                                                       << ""
                                                                       << "x)"
                                                                       << "" << 10;
    // One pass is not enough here. The "(" is handled first and the cut at "]" leaves "a[b]"; only
    // a second pass, now finding "[" as the opening bracket, puts the blank before it.
    QTest::addRow("note left by the cut is tidied in turn") << "a[b] c("
                                                            << ""
                                                            << "a [b]"
                                                            << "" << 0;
    QTest::addRow("stray closing bracket before the group") << "x[y) b(c)"
                                                            << ""
                                                            << "x [y)"
                                                            << "" << 12;
}

void TstTextRules::normalisesThenChecks() {
    QFETCH(QString, english);
    QFETCH(QString, mine);
    // Both texts are changed in place, so the bracket check and the repeated tidying below work on
    // the tidied forms.
    NormaliseTexts(english, mine);
    QTEST(english, "normalEnglish");
    QTEST(mine, "normalMine");
    QTEST(CheckBrackets(english, mine), "bracketError");
    // Tidying a tidy text changes nothing, so a saved file reads back the same.
    QCOMPARE(NormaliseText(english), english);
    QCOMPARE(NormaliseText(mine), mine);
}

namespace {
// The tidying rules once, step by step as they are written, without the shortcuts of the
// program's own version.
QString tidiedOnce(QString t) {
    qsizetype p = t.indexOf(u'(');
    if (p < 0)
        p = t.indexOf(u'[');
    // Covers both a text without an opening bracket (-1) and one that begins with it (0). Either
    // is returned untouched, commas included.
    if (p <= 0)
        return t;
    t = TrimBlanks(t.left(p)) + u' ' + t.at(p) + TrimBlanks(t.mid(p + 1));
    // Searched for only now, because rebuilding the text has moved the positions. The search
    // starts at the beginning, not at the opening bracket, so a stray closing bracket further left
    // decides where the cut falls.
    qsizetype q = t.indexOf(u')');
    if (q < 0)
        q = t.indexOf(u']');
    // A closing bracket at index 0 makes no cut, as only the bracket itself would be left: ")a(b"
    // becomes ")a (b" and keeps its tail.
    if (q >= 1)
        t = TrimBlanks(t.left(q)) + t.at(q);
    qsizetype comma = t.indexOf(u',');
    while (comma > 0) {
        const QString head = TrimBlanks(t.left(comma));
        t = head + QStringLiteral(", ") + TrimBlanks(t.mid(comma + 1));
        // The comma just written stands at head.size(), so the search resumes one place after it;
        // starting at that place would find the same comma for ever. In "a (b,,c)" the second
        // comma is met next and loses the blank before it, giving "a (b,, c)".
        comma = t.indexOf(u',', head.size() + 1);
    }
    return t;
}

// Where one pass of the rules gives a text they leave alone, that is the result, byte for
// byte; and whatever the text, tidying the result changes nothing.
QString tidyingFault(const QString& text) {
    const QString result = NormaliseText(text);
    const QString once = tidiedOnce(text);
    // The exact comparison is made only where one pass already gives a stable text. "a[b] c("
    // gives "a[b]" and then "a [b]", so it is skipped here and judged only by the repeat test
    // below.
    if (tidiedOnce(once) == once && result != once)
        return QStringLiteral("«%1»: rules give «%2», tidying «%3»").arg(text, once, result);
    if (NormaliseText(result) != result)
        return QStringLiteral("«%1» -> «%2» -> «%3»").arg(text, result, NormaliseText(result));
    return {};
}
} // namespace

// Every text of up to seven characters made of letters, blanks, brackets and commas.
void TstTextRules::tidyingTwiceChangesNothing() {
    const QString alphabet = QStringLiteral("a ()[],");
    const int n = int(alphabet.size());
    QString text;
    int checked = 0;
    for (int length = 0; length <= 7; ++length) {
        // Becomes 7 to the power of length. The largest, 7^7 = 823543, fits easily in an int, and
        // length 0 gives one combination, the empty text.
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= n;
        for (int code = 0; code < combinations; ++code) {
            text.resize(length);
            // Reads code as a number in base 7, lowest digit first, so that each code gives a
            // different text. For length 3, code 9 has the digits 2, 1, 0 and spells "( a".
            for (int i = 0, rest = code; i < length; ++i, rest /= n)
                text[i] = alphabet[rest % n];
            if (const QString fault = tidyingFault(text); !fault.isEmpty())
                QFAIL(qPrintable(fault));
            ++checked;
        }
    }
    // The seven powers and the empty text add up to 960800, of which only 137257 are shorter than
    // seven characters. The limit thus fails if the longest length is left out.
    QVERIFY(checked > 900000);
}

// Longer texts, rich in brackets, blanks and commas, drawn with a fixed seed.
void TstTextRules::tidyingRandomTextsFollowsTheRules() {
    // The fixed seed draws the same texts on each run, so a failure can be repeated. Changing the
    // seed, the alphabet or the order of the draws changes all the texts that follow.
    QRandomGenerator random(20261222);
    // Blanks and commas are listed twice to double their chance, and with the four brackets they
    // make up eight of the ten characters. Lengths run from 0 to 59.
    const QString alphabet = QStringLiteral("  ab()[],,");
    for (int i = 0; i < 20000; ++i) {
        QString text;
        const int length = int(random.bounded(60));
        for (int k = 0; k < length; ++k)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        if (const QString fault = tidyingFault(text); !fault.isEmpty())
            QFAIL(qPrintable(fault));
    }
}

// Read as it is written: the article elides before a number named with a vowel.
void TstTextRules::articleBeforeAPercentage_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "lo 0 %";
    QTest::newRow("1") << 1 << "l'1 %";
    QTest::newRow("2") << 2 << "il 2 %";
    QTest::newRow("8") << 8 << "l'8 %";
    QTest::newRow("11") << 11 << "l'11 %";
    QTest::newRow("18") << 18 << "il 18 %";
    QTest::newRow("80") << 80 << "l'80 %";
    QTest::newRow("89") << 89 << "l'89 %";
    QTest::newRow("90") << 90 << "il 90 %";
    QTest::newRow("100") << 100 << "il 100 %";
    QTest::newRow("800") << 800 << "l'800 %";
    QTest::newRow("1000") << 1000 << "il 1000 %";
    QTest::newRow("8000") << 8000 << "l'8000 %";
}

void TstTextRules::articleBeforeAPercentage() {
    QFETCH(int, percent);
    QFETCH(QString, text);
    QCOMPARE(PercentWithArticle(percent), text);
}

// No application object is created, which is enough here since the slots work on strings alone,
// without files or an event loop.
QTEST_APPLESS_MAIN(TstTextRules)
#include "tst_core_textrules.moc"
