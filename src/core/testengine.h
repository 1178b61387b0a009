#pragma once

#include "core/acceptedanswers.h"
#include "core/fsrsscheduler.h"
#include "core/lessonchoice.h"
#include "core/vocabularyentry.h"

#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

class Dialogs;
class VocabularyList;
class WordMemory;
struct WordRecord;

// Which way a test asks: English shown and my language typed, the reverse, or the English
// spoken and its spelling typed (expected as in the my-language-to-English test).
enum class Direction { ToMine, ToEnglish, Listening };

// The pictures of the main button: neutral, smiling, laughing, sad.
enum class Face { Neutral, Smiling, Laughing, Sad };

struct ButtonLook {
    QString caption;
    Face face = Face::Neutral;
    QString toolTip; // kept from one look to the next until a new one is set
    friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};

// What a test remembers. It lives for the whole run and the three test windows share it, so a
// second test goes on with the score, the counts and the position of the first.
struct TestState {
    // Which words a test asks, and in which order.
    int testOrder = 2;     // 1 random, 2 forward, 3 backward, 4 critical only, 5 review
    QVector<int> VAlidi;   // the candidates: positions, ascending
    QStringList memoC;     // critical keys ("0007") of the whole vocabulary, ascending
    int candidatePos = -1; // index into VAlidi of the last word drawn
    int lastEntry = 0;     // position drawn last time, by any order
    int pendingEntry = 0;  // drawn and not yet completed; 0 = none
    int curEntry = 0;      // the word on test; 0 = none
    bool wordsExhausted = false;
    int criticalCount = 0; // critical candidates when the selection was prepared
    int criticalDelta = 0; // since then: +1 per flag cleared, -1 per flag set

    // The word on test and what it accepts.
    Direction direction = Direction::ToMine;
    QString engText, mineText;       // the expected one is the answer being followed
    QString engMatched, mineMatched; // the accepted answer the typed text last matched
    QString ownAnswer; // the word's own answer, cut as expected: accepted whatever the slots hold
    QString engKey, mineKey; // the shown word whose synonyms were looked up
    std::array<QString, kLastSlot + 1> acceptedAnswers; // slots 1..acceptedCount are checked
    int acceptedCount = 0;
    std::array<QString, kLastSlot + 1> pieces; // the last split, slots 1..pieceCount
    int pieceCount = 0;
    QString synonymLines; // the synonyms message, lines joined by "\r"
    QString ownLine;      // the word's own line when it lists alternatives

    // Typing.
    QString testOld;     // the answer at the previous change
    int answerWrong = 0; // 1 while the typed text is not a start of the expected one
    int typedLength = 0;
    int wordsDone = 0;          // completed since the start or the last reset of results
    bool wordCompleted = false; // the word on show has scored; editing the box again does not
    QString helpMask;
    int wrongKeys = 0;     // keystrokes of this word that left the text wrong
    bool helpUsed = false; // help was bought for this word

    // Time and score.
    int points = 1000;   // held within -32768 .. 32767
    int lastPenalty = 0; // points taken by the last answer tick or help request
    int timeLimit = 10;
    int answerSeconds = 0;
    int waitSeconds = 0;
    int blinkTicks = 0;
    bool blinking = false; // the word was critical when shown, so its pictures blink
    ButtonLook button;     // the main button: "Vai!", "Traduci...", "Sei lento!", ...
    bool soundsOn = false;
};

// A new word, as the window shows it.
struct WordShown {
    QString shownText;   // for the shown box; empty when the word is spoken
    QString lessonLabel; // "Lez/Num 03/57"
    bool blink = false;  // a critical word: run the blink timer, else stop it
    ButtonLook button;
};

// After each change of the answer box.
struct AnswerChecked {
    bool wrong = false;     // red text
    bool playAlert = false; // a wrong character was added, sounds on
    bool completed = false; // stop the answer timer, start the wait timer
    // Only when completed:
    int beeps = 0;
    ButtonLook button; // "Un altro?"
    int points = 0;
    QString counts; // "Fatti =12 Critici =3"
    bool showSynonyms = false;
    QString synonymsText, synonymsTitle;
};

struct AnswerTick {
    std::optional<ButtonLook> button; // "Sei lento!", once per word
    bool showHelpButton = false;      // false: hide the help button and the help box
    QString windowCaption;            // "... (Tempo Limite = 10)"
    int points = 0;
    int beeps = 0;
};

struct WaitTick {
    std::optional<ButtonLook> button; // "Allora?"
    bool stopTimer = false;
};

enum class BlinkPicture { Hai, Ohi };

struct HelpShown {
    QString text; // what the help box shows
    int points = 0;
};

// The words of the chosen lessons that the review order would ask today.
struct ReviewCounts {
    int due = 0;      // reviewed before and due by today
    int newWords = 0; // never reviewed, as many as today's limit still allows
};

// The test, without a window: which word to ask, which answers it accepts, how each keystroke,
// each tick and each help request scores. The windows show what it returns and never decide.
class TestEngine {
public:
    using RandomSource = std::function<int(int n)>; // uniform in 0 .. n-1

    // Without a random source the engine seeds its own from the clock.
    TestEngine(VocabularyList& list, Dialogs& dialogs, RandomSource random = {});
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    const TestState& state() const { return st; }

    // The memory of the words, or none: without it no review is recorded and the review order
    // treats every word as new. The clock gives seconds since 1970 (UTC).
    using Clock = std::function<qint64()>;
    static constexpr int kReviewOrder = 5;
    static constexpr int kDefaultNewWordsPerDay = 20;
    void setMemory(WordMemory* memory);
    void setClock(Clock clock);
    void setNewWordsPerDay(int limit) { m_newWordsPerDay = std::max(0, limit); }
    int newWordsPerDay() const { return m_newWordsPerDay; }
    ReviewCounts CountReviews(const LessonChoice& choice) const;
    // The same count over the words prepared for the next test.
    ReviewCounts CountPreparedReviews();
    // When the next reviews of the chosen lessons fall once today's are done: "prossimo
    // ripasso: domani, 12 parole"; empty without a memory or when nothing is to come.
    QString NextReviewsText(const LessonChoice& choice) const;
    // "Parola N di M": the word on test within the chosen words. The forward, backward and
    // critical orders count its place in their series; the random and review orders count the
    // words drawn since the preparation, out of the candidates or of today's reviews. In the
    // review order a word asked again the same day is not counted again, and the words asked
    // that are due again are told: "Parola 5 di 27 · 3 da ripetere".
    QString ProgressText() const;
    void setSoundsOn(bool on) { st.soundsOn = on; }
    QString countsText() const; // "Fatti =12 Critici =3"

    // Results: 1000 points for a vocabulary just opened or started; "Azzera risultati" also
    // counts the words from 0 again and prepares the selection afresh.
    void StartPracticePeriod();
    void ResetResults(const LessonChoice& choice);

    // Selection. A lesson box or order button touched in the options forgets the pending word;
    // a window whose words ran out clears the candidates before preparing them again.
    void PrepareSelection(const LessonChoice& choice);
    void ChoiceTouched();
    void DrawNextWord(); // may ask whether to restart
    void ClearCandidates();
    // The critical keys again from the list as it stands (the lists do this when they open).
    void RebuildCriticalKeys();

    // One test window: open it, then for each word draw, show, check every change of the
    // answer, help on request, and pass on the ticks of its three timers.
    void OpenTestWindow();
    WordShown ShowWord(Direction direction);
    AnswerChecked CheckAnswer(const QString& typed);
    HelpShown HelpClick();
    AnswerTick AnswerTimerTick();  // every second while the word is answered
    WaitTick WaitTimerTick();      // every second after completion
    BlinkPicture BlinkTimerTick(); // every half second while the word is critical

    // Steps of the above.
    void SplitAlternatives(const QString& splitText);
    void CollectOwnAlternatives(Direction direction);
    void CollectSynonyms(Direction direction);
    void MarkCritical();
    void ClearCritical();
    static QString CriticalKey(int position); // 7 gives "0007"

private:
    bool askRestart();
    int drawReview(int n);
    qint64 now() const;
    void recordReview();
    void refreshMemoryIndex(int n);
    ReviewCounts countCandidateReviews();
    ReviewCounts countReviewsAt(const QVector<int>& places) const;
    void setButton(const QString& caption, Face face, const QString& toolTip = {});
    void reseed();
    int drawRandom(int n);
    void complete(AnswerChecked& result);
    void addPoints(int delta);
    void writeFlag(const QString& flag);
    void listChanged();
    SynonymIndex& indexFor(Direction direction);
    QString& expectedText();

    VocabularyList& m_list;
    Dialogs& m_dialogs;
    bool m_ownRandom = false; // the clock-seeded generator, reseeded when a window opens
    RandomSource m_random;
    TestState st;            // named short: every procedure reads and writes it
    VocabularyEntry m_drawn; // the word at curEntry when it was drawn, to notice it has moved
    std::array<SynonymIndex, 2> m_index; // by English shown, by my language shown
    bool m_writingFlag = false;
    QMetaObject::Connection m_listConnection;

    WordMemory* m_memory = nullptr;
    Clock m_clock;
    int m_newWordsPerDay = kDefaultNewWordsPerDay;
    int m_drawnSincePreparation = 0;
    int m_reviewsPrepared = 0;  // due and new words when the review order was prepared
    bool m_beyondToday = false; // today's words are done and the review order went on
    QString nextReviewsOf(const QVector<int>& positions) const;
    int repeatsPending() const;
    // The words the review order has asked since the preparation, by their texts.
    QSet<QString> m_roundKeys;
    QVector<VocabularyEntry> m_roundWords;
    // For each candidate, its word in the memory (-1: new), built when the review order needs
    // it and again after the list, the candidates or the memory's words changed.
    QVector<int> m_memoryIndex;
    quint64 m_memoryIndexRevision = 0;
    bool m_memoryIndexValid = false;
    // For each word of the memory, what asking it would be worth, worked out once a day with the
    // weights of that day, and again for a word reviewed since: its last review's time marks
    // it (-1: not worked out). The worth changes little within a sitting, and working it out
    // for every word at every draw would slow a large vocabulary down.
    QVector<double> m_worth;
    QVector<qint64> m_worthMark;
    qint64 m_worthDay = -1;
    FsrsScheduler::Weights m_worthWeights{};
    quint64 m_worthRevision = 0;
    double worthOf(int word, const WordRecord& record, qint64 now);
};
