// The two rules every entry text passes on its way into the list: bracket and comma tidying,
// then the bracket check.

#include "core/textrules.h"

#include <QTest>

class TstTextRules : public QObject {
    Q_OBJECT
private slots:
    void normalisesThenChecks_data();
    void normalisesThenChecks();
    void tidyingTwiceChangesNothing();
};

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
    QTest::addRow("leading comma stops the comma step") << ",a (b,c)"
                                                        << ""
                                                        << ",a (b,c)"
                                                        << "" << 0;
    QTest::addRow("trailing comma gets its blank") << "a (b,)"
                                                   << ""
                                                   << "a (b, )"
                                                   << "" << 0;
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
    QTest::addRow("both kinds open in my language") << ""
                                                    << "a ( ["
                                                    << ""
                                                    << "a ([" << 12;
    QTest::addRow("nesting and counts are not examined") << "a ((b))"
                                                         << "x [[y]]"
                                                         << "a ((b)"
                                                         << "x [[y]" << 0;
    QTest::addRow("an English error hides one in my language") << "a (b"
                                                               << "c]"
                                                               << "a (b"
                                                               << "c]" << 1;

    // A closing bracket counts only after the opening one.
    QTest::addRow("square note before an unclosed round bracket") << "a[b] c("
                                                                  << ""
                                                                  << "a[b] c ("
                                                                  << "" << 23;
    QTest::addRow("stray closing bracket before the group") << "x[y) b(c)"
                                                            << ""
                                                            << "x[y) b (c)"
                                                            << "" << 13;
}

void TstTextRules::normalisesThenChecks() {
    QFETCH(QString, english);
    QFETCH(QString, mine);
    NormaliseTexts(english, mine);
    QTEST(english, "normalEnglish");
    QTEST(mine, "normalMine");
    QTEST(CheckBrackets(english, mine), "bracketError");
    // Tidying a tidy text changes nothing, so a saved file reads back the same.
    QCOMPARE(NormaliseText(english), english);
    QCOMPARE(NormaliseText(mine), mine);
}

// Every text of up to seven characters made of letters, blanks, brackets and commas: a tidied
// text is tidied already, so saving and reopening a file gives back the same entries.
void TstTextRules::tidyingTwiceChangesNothing() {
    const QString alphabet = QStringLiteral("a ()[],");
    const int n = int(alphabet.size());
    QString text;
    int checked = 0;
    for (int length = 0; length <= 7; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= n;
        for (int code = 0; code < combinations; ++code) {
            text.resize(length);
            for (int i = 0, rest = code; i < length; ++i, rest /= n)
                text[i] = alphabet[rest % n];
            const QString once = NormaliseText(text);
            if (NormaliseText(once) != once)
                QFAIL(qPrintable(
                    QStringLiteral("«%1» -> «%2» -> «%3»").arg(text, once, NormaliseText(once))));
            ++checked;
        }
    }
    QVERIFY(checked > 900000);
}

QTEST_APPLESS_MAIN(TstTextRules)
#include "tst_core_textrules.moc"
