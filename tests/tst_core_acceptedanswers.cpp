// What a word accepts: the pieces of its texts, its own alternatives, the synonyms found among
// the candidates and the lines of the synonyms message.

#include "core/acceptedanswers.h"
#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "support/fakes.h"
#include "support/fixtures.h"

#include <QtTest>
#include <random>

namespace {

// An empty list means all lessons, not none. The same lesson given twice does no harm, since it
// only sets the same flag again.
LessonChoice forwardOver(const QList<int>& lessons) {
    LessonChoice c;
    c.order = 2;
    c.all = lessons.isEmpty();
    for (int n : lessons)
        c.lesson[n] = true;
    return c;
}

// Draws forward until the word at `position` is on test.
bool drawPosition(TestEngine& engine, int position) {
    // One draw more than there are valid positions, so that the search can start anywhere in the
    // list and still come round to `position`. False means that it never came up, and callers must
    // not go on to show a word then.
    for (int i = 0; i <= engine.state().VAlidi.size(); ++i) {
        engine.ChoiceTouched();
        engine.DrawNextWord();
        if (engine.state().curEntry == position)
            return true;
    }
    return false;
}

// `last` is included and slot 0 counts, so the result has last + 1 items; with -1 it is empty.
QStringList slotsUpTo(const TestState& s, int last) {
    QStringList answers;
    for (int k = 0; k <= last; ++k)
        answers << s.acceptedAnswers[k];
    return answers;
}

// The search as first written: every position of the list against every candidate.
struct FullScan {
    // Indexed as the engine's slots are, from 0 to kLastSlot. `count` is the last slot in use and
    // not how many there are, so 0 means slot 0 alone.
    std::array<QString, kLastSlot + 1> answers;
    int count = 0;
    QString lines;
};

// Builds the expected answers by the plainest route, to check the engine against. The word's own
// alternatives come first, then each candidate whose shown text has a piece equal to the word's
// key, in the order of the list whatever the order of `candidates`. `englishShown` says which side
// is the question; the other side gives the answers.
FullScan fullScan(const VocabularyList& list, const QVector<int>& candidates, int cur,
                  bool englishShown) {
    const auto shown = [&](int p) -> const QString& {
        return englishShown ? list.at(p).english : list.at(p).myLanguage;
    };
    const auto expected = [&](int p) -> const QString& {
        return englishShown ? list.at(p).myLanguage : list.at(p).english;
    };
    FullScan r;
    QString ownLine;
    const QStringList own = AlternativePieces(expected(cur));
    // Own alternatives start at slot 1 and leave slot 0 empty: "cane (cagnolino)" puts cane in 1
    // and cagnolino in 2, and the count is 2.
    if (own.size() > 1) {
        ownLine = r.lines = SynonymsLine(list.at(cur));
        for (int i = 0; i < own.size(); ++i)
            r.answers[i + 1] = own[i];
        r.count = int(own.size());
    } else {
        // Nothing placed yet. The next answer goes to count + 1, so the word finding itself first
        // lands in slot 0.
        r.count = -1;
    }
    const QString key = SynonymKey(shown(cur));
    for (int q = 1; q <= list.count(); ++q) {
        bool candidate = false;
        for (int v : candidates)
            candidate = candidate || v == q;
        if (!candidate)
            continue;
        // Each piece that matches counts, without stopping at the first: "cane (cane)" adds its
        // line and its answers twice.
        for (const QString& piece : AlternativePieces(shown(q))) {
            if (piece != key)
                continue;
            const QString line = SynonymsLine(list.at(q));
            // The word's own alternatives have already given this line. With a single piece
            // ownLine is empty and equals no line, so the word does list itself.
            if (line == ownLine)
                continue;
            r.lines += QLatin1Char('\r') + line;
            // With dog and hound both "cane" and hound asked, dog comes first: the count goes from
            // -1 to 0 and dog takes slot 1, where it is checked. When hound then finds itself the
            // count is no longer negative, so it adds its line but no answer. With dog asked, dog
            // takes slot 0 and hound slot 1.
            if (r.count < 0 && q != cur)
                r.count = 0;
            else if (q == cur && r.count >= 0)
                continue;
            const QStringList found = AlternativePieces(expected(q));
            // Answers past the last slot are dropped, though their line stays in the message. With
            // the count at 19 and three answers found, the first takes slot 20, the other two are
            // lost and the count stops at 20.
            for (int i = 0; i < found.size(); ++i)
                if (r.count + 1 + i <= kLastSlot)
                    r.answers[r.count + 1 + i] = found[i];
            r.count = std::min(r.count + int(found.size()), kLastSlot);
        }
    }
    return r;
}

} // namespace

// The first tests check the cutting of a text into pieces, expected answer and key. The later ones
// take a word through the engine in the order it needs: prepare a selection, draw until the word
// is on test, then show it in a direction, which fills the accepted answers and the message.
// fillsSlots compares these with results written by hand, and sameAnswersAsAFullScan with those
// that fullScan works out for generated vocabularies.
class TestAcceptedAnswers : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data to fill the table of the slot with the same name; it is
    // not run as a test itself.
    void splitsIntoPieces_data();
    void splitsIntoPieces();
    void cutsExpectedAnswerAndKey_data();
    void cutsExpectedAnswerAndKey();
    void fillsSlots_data();
    void fillsSlots();
    void oddTextsNeverFail();
    void sameAnswersAsAFullScan();
};

void TestAcceptedAnswers::splitsIntoPieces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::addRow("alternatives") << "cane (bastardino, cagnolino)"
                                  << QStringList{"cane", "bastardino", "cagnolino"};
    QTest::addRow("plain") << "  dog " << QStringList{"dog"};
    QTest::addRow("note stays in its piece") << "dog [animal]" << QStringList{"dog [animal]"};
    // A bracket that is never closed ends with the text.
    QTest::addRow("unclosed") << "to go (went" << QStringList{"to go", "went"};
    // With nothing before the bracket the text is one piece, brackets and comma included; there is
    // no main word for the others to be alternatives to.
    QTest::addRow("nothing before the bracket") << "(cane, gatto)" << QStringList{"(cane, gatto)"};
    QStringList many{"x"};
    QStringList alternatives;
    for (int i = 1; i <= 25; ++i)
        alternatives << QStringLiteral("a%1").arg(i);
    // Twenty pieces at most, the main word among them: x and a1 to a19 are kept, a20 to a25
    // dropped.
    many << alternatives.mid(0, 19);
    QTest::addRow("more than twenty") << "x (" + alternatives.join(", ") + ")" << many;
}

void TestAcceptedAnswers::splitsIntoPieces() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(AlternativePieces(text), pieces);

    VocabularyList list;
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs);
    // The engine keeps its pieces from index 1, so pieceCount is also the index of the last one.
    engine.SplitAlternatives(text);
    QCOMPARE(engine.state().pieceCount, pieces.size());
    QCOMPARE(engine.state().pieces[1], pieces.first());
    QCOMPARE(engine.state().pieces[engine.state().pieceCount], pieces.last());
}

void TestAcceptedAnswers::cutsExpectedAnswerAndKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("key");
    QTest::addRow("round") << "cane (cagnolino)"
                           << "cane"
                           << "cane";
    // The key keeps the note, so "dog [animal]" and "dog" are different questions and not
    // synonyms, while the expected answer is just "dog".
    QTest::addRow("square cuts the answer only") << "dog [animal]"
                                                 << "dog"
                                                 << "dog [animal]";
    QTest::addRow("plain") << "good morning"
                           << "good morning"
                           << "good morning";
    // A bracket at the very start is not cut, round here and square in the next row; cutting there
    // would leave an empty answer.
    QTest::addRow("bracket first") << "(cane)"
                                   << "(cane)"
                                   << "(cane)";
    QTest::addRow("note first") << "[nota] x"
                                << "[nota] x"
                                << "[nota] x";
}

void TestAcceptedAnswers::cutsExpectedAnswerAndKey() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, key);
    QCOMPARE(ExpectedAnswer(text), expected);
    QCOMPARE(SynonymKey(text), key);
}

void TestAcceptedAnswers::fillsSlots_data() {
    QTest::addColumn<QStringList>("vocabulary");
    QTest::addColumn<QList<int>>("lessons");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("asked");
    // The place in the list is the slot, so an empty first item means that slot 0 was left unused.
    QTest::addColumn<QStringList>("answers"); // 0 .. acceptedCount
    QTest::addColumn<QString>("ownLine");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("key");

    const auto E = Direction::ToEnglish;
    const auto M = Direction::ToMine;
    const QString dog = "(Lez.01)   dog = cane";
    const QString hound = "(Lez.01)   hound = cane";

    // The word finds itself: its answer lands in slot 0, which is never checked.
    QTest::addRow("alone") << QStringList{"01|cat|gatto", "01|dog|cane"} << QList<int>{} << E << 2
                           << QStringList{"dog"} << ""
                           << "\r" + dog << "cane";
    QTest::addRow("two translations, first asked")
        << QStringList{"01|dog|cane", "01|cat|gatto", "01|hound|cane"} << QList<int>{} << E << 1
        << QStringList{"dog", "hound"} << ""
        << "\r" + dog + "\r" + hound << "cane";
    // A synonym found before the word itself goes to slot 1, where it is checked: the message
    // lists "dog", so "dog" must be accepted.
    QTest::addRow("two translations, second asked")
        << QStringList{"01|dog|cane", "01|cat|gatto", "01|hound|cane"} << QList<int>{} << E << 3
        << QStringList{"", "dog"} << ""
        << "\r" + dog + "\r" + hound << "cane";
    // The own line opens the message without the \r that comes before each synonym's line, and it
    // is not listed again when the word finds itself.
    QTest::addRow("own alternatives, to English")
        << QStringList{"01|dog (hound, puppy)|cane"} << QList<int>{} << E << 1
        << QStringList{"", "dog", "hound", "puppy"} << "(Lez.01)   dog (hound, puppy) = cane"
        << "(Lez.01)   dog (hound, puppy) = cane"
        << "cane";
    QTest::addRow("own alternatives, to my language")
        << QStringList{"01|dog|cane (cagnolino)"} << QList<int>{} << M << 1
        << QStringList{"", "cane", "cagnolino"} << "(Lez.01)   dog = cane (cagnolino)"
        << "(Lez.01)   dog = cane (cagnolino)"
        << "dog";
    // The synonym brings all its pieces: cane is in slot 0, cagnolino in 1 and cucciolo in 2.
    QTest::addRow("a synonym's alternatives")
        << QStringList{"01|dog|cane", "03|dog|cagnolino (cucciolo)"} << QList<int>{} << M << 1
        << QStringList{"cane", "cagnolino", "cucciolo"} << ""
        << "\r(Lez.01)   dog = cane\r(Lez.03)   dog = cagnolino (cucciolo)"
        << "dog";
    // Only lesson 1 is chosen, so hound in lesson 2 is neither accepted nor listed, though its
    // translation is the same.
    QTest::addRow("synonym outside the lessons")
        << QStringList{"01|dog|cane", "02|hound|cane"} << QList<int>{1} << E << 1
        << QStringList{"dog"} << ""
        << "\r" + dog << "cane";
    // A capital or an accent makes another key, so neither of the other two is a synonym.
    QTest::addRow("keys compare exactly")
        << QStringList{"01|dog|cane", "01|hound|Cane", "01|puppy|càne"} << QList<int>{} << E << 1
        << QStringList{"dog"} << ""
        << "\r" + dog << "cane";
    QTest::addRow("a note is never required") << QStringList{"01|dog [animal]|cane"} << QList<int>{}
                                              << E << 1 << QStringList{"dog [animal]"} << ""
                                              << "\r(Lez.01)   dog [animal] = cane"
                                              << "cane";
    QTest::addRow("found once per matching piece")
        << QStringList{"01|dog|cane", "01|hound|cane (cane)"} << QList<int>{} << E << 1
        << QStringList{"dog", "hound", "hound"} << ""
        << "\r" + dog + "\r(Lez.01)   hound = cane (cane)\r(Lez.01)   hound = cane (cane)"
        << "cane";

    // Twenty-five translations of one word: the slots stop at 20, the message lists them all.
    QStringList many;
    QStringList answers;
    QString lines;
    for (int i = 1; i <= 25; ++i) {
        many << QStringLiteral("01|w%1|cane").arg(i);
        // w1 is the word asked and takes slot 0, so w21 is the one in slot 20, the last. The
        // answers are therefore 21, while the lines go on to 25.
        if (i <= 21)
            answers << QStringLiteral("w%1").arg(i);
        lines += QStringLiteral("\r(Lez.01)   w%1 = cane").arg(i);
    }
    QTest::addRow("more than twenty")
        << many << QList<int>{} << E << 1 << answers << "" << lines << "cane";
}

void TestAcceptedAnswers::fillsSlots() {
    QFETCH(QStringList, vocabulary);
    QFETCH(QList<int>, lessons);
    QFETCH(Direction, direction);
    QFETCH(int, asked);
    QFETCH(QStringList, answers);
    QFETCH(QString, ownLine);
    QFETCH(QString, lines);
    QFETCH(QString, key);

    VocabularyList list;
    list.setEntries(entriesOf(vocabulary));
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs);
    engine.PrepareSelection(forwardOver(lessons));
    // ShowWord works on the word last drawn, so the one asked must be on test before it is called.
    QVERIFY(drawPosition(engine, asked));
    engine.ShowWord(direction);

    const TestState& s = engine.state();
    // acceptedCount is the index of the last slot, one less than the number of items.
    QCOMPARE(s.acceptedCount, int(answers.size()) - 1);
    QCOMPARE(slotsUpTo(s, s.acceptedCount), answers);
    QCOMPARE(s.ownLine, ownLine);
    QCOMPARE(s.synonymLines, lines);
    // The key comes from the side that is shown: the English text when the answer is in the user's
    // language, the other one otherwise.
    QCOMPARE(direction == Direction::ToMine ? s.engKey : s.mineKey, key);
}

// Texts the reader and the editor would have tidied, or are just unusual: a word built from
// them can be shown and answered without anything failing.
void TestAcceptedAnswers::oddTextsNeverFail() {
    const QStringList odd{
        "",     "(",           ")",   "()",       "x ()", "x (,)",     "x (a), b, c", "a) b (c",
        "x(a)", " ( a , b ) ", ",,,", "x (a,,b)", "[",    "x [a (b)]", "((",          "x (a, b"};
    for (const QString& english : odd) {
        const QStringList pieces = AlternativePieces(english);
        // Even the empty text gives one piece, so code that takes the first needs no check of its
        // own.
        QVERIFY2(!pieces.isEmpty() && pieces.size() <= kLastSlot, qPrintable(english));

        VocabularyList list;
        // Two entries with the same odd English text, so that the search for synonyms meets it as
        // the question and as a candidate. The first also has it as the translation.
        list.setEntries({{"01", " ", english, english}, {"01", " ", english, "x"}});
        FakeDialogs dialogs;
        TestEngine engine(list, dialogs);
        engine.PrepareSelection(forwardOver({}));
        for (const Direction d : {Direction::ToMine, Direction::ToEnglish, Direction::Listening}) {
            QVERIFY(drawPosition(engine, 1));
            engine.ShowWord(d);
            QVERIFY(engine.state().acceptedCount <= kLastSlot);
            const QString answer =
                d == Direction::ToMine ? engine.state().mineText : engine.state().engText;
            // The outcomes of these three calls are not compared: what counts is that answer, help
            // and timer all get through with such a text. The space added to the answer makes it
            // differ from the stored text.
            engine.CheckAnswer(answer + " ");
            engine.HelpClick();
            engine.AnswerTimerTick();
        }
    }
}

// Generated vocabularies full of shared words, brackets and repeats: for every word, both ways,
// the engine accepts exactly what a scan of every candidate accepts, also after flags change
// and after an entry is edited.
void TestAcceptedAnswers::sameAnswersAsAFullScan() {
    // A fixed seed, so a failure comes back on the next run. The distribution is left to each
    // standard library, so another one may generate other vocabularies.
    std::mt19937 random(11);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Few words, and some that differ only by a capital, so that many entries share a key and near
    // matches turn up as well.
    const QStringList english{"dog", "cat", "house", "Dog", "to go", "home"};
    const QStringList mine{"cane", "gatto", "casa", "Cane", "andare", "dimora"};
    const auto text = [&](const QStringList& words) {
        QString t = words[pick(int(words.size()))];
        // One text in three gets one to three alternatives, as the loop runs once more than the
        // number picked. Of the rest one in six gets a note, which is one in nine of all texts.
        if (pick(3) == 0) {
            QStringList alternatives;
            for (int i = pick(3); i >= 0; --i)
                alternatives << words[pick(int(words.size()))];
            t += " (" + alternatives.join(", ") + ")";
        } else if (pick(6) == 0) {
            t += " [nota]";
        }
        return t;
    };

    for (int round = 0; round < 4; ++round) {
        QVector<VocabularyEntry> entries;
        // Values in braces are worked out from left to right, so the random numbers are always
        // used in the same order: lesson, flag, English, translation.
        for (int i = 0; i < 60; ++i)
            entries.append({QStringLiteral("0%1").arg(1 + pick(4)),
                            pick(3) == 0 ? QStringLiteral("c") : QStringLiteral(" "), text(english),
                            text(mine)});
        VocabularyList list;
        list.setEntries(entries);
        FakeDialogs dialogs;
        TestEngine engine(list, dialogs);
        // The two lessons may be the same one, which just makes a smaller selection.
        LessonChoice choice = forwardOver({1 + pick(4), 1 + pick(4)});
        if (round == 3)
            choice.order = 4;
        engine.PrepareSelection(choice);

        // Prepared again before each pass: the critical order never starts over by itself.
        const auto compareAll = [&] {
            // Gives back false instead of using QVERIFY, which returns without a value and can't
            // stand in a lambda that returns a bool.
            engine.PrepareSelection(choice);
            for (int p : engine.state().VAlidi) {
                if (!drawPosition(engine, p))
                    return false;
                for (const Direction d : {Direction::ToMine, Direction::ToEnglish}) {
                    engine.ShowWord(d);
                    // The scan gets the engine's own valid positions, so it checks the search for
                    // synonyms and not the choice of the words.
                    const FullScan want =
                        fullScan(list, engine.state().VAlidi, p, d == Direction::ToMine);
                    const TestState& s = engine.state();
                    if (s.acceptedCount != want.count || s.synonymLines != want.lines)
                        return false;
                    // Slot 0 is compared even when the count is -1, where both sides must have
                    // left it empty.
                    for (int k = 0; k <= std::max(want.count, 0); ++k)
                        if (s.acceptedAnswers[k] != want.answers[k])
                            return false;
                }
            }
            return true;
        };
        // With no valid word compareAll would have nothing to compare and would give true.
        QVERIFY(!engine.state().VAlidi.isEmpty());
        QVERIFY(compareAll());
        engine.PrepareSelection(choice);
        // mid() makes a copy, so the loop goes on over the same five positions whatever the flag
        // changes do to the engine's list.
        for (int p : engine.state().VAlidi.mid(0, 5)) {
            QVERIFY(drawPosition(engine, p));
            list.at(p).isCritical() ? engine.ClearCritical() : engine.MarkCritical();
        }
        QVERIFY(compareAll());
        const int edited = engine.state().VAlidi.first();
        // The edit goes to the list directly and not through the engine. The lesson stays, so the
        // word is still in the chosen ones, while the new texts have a shared word and an
        // alternative: results kept from before the edit would differ from the scan.
        list.replace(edited, {list.at(edited).lesson, QStringLiteral(" "), QStringLiteral("dog"),
                              QStringLiteral("cane (gatto)")});
        QVERIFY(compareAll());
    }
}

QTEST_GUILESS_MAIN(TestAcceptedAnswers)
#include "tst_core_acceptedanswers.moc"
