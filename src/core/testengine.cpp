#include "core/testengine.h"

#include "core/reviewforecast.h"
#include "core/textrules.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <memory>
#include <random>

namespace {

constexpr int kStartPoints = 1000;
constexpr qint64 kDaySeconds = 86400;
constexpr int kSlowSeconds = 10; // past this the user is slow and may ask for help
constexpr int kBeepsAtCompletion = 10;

const QString kTranslate = QStringLiteral("Traduci...");
const QString kSpell = QStringLiteral("Scrivi...");
const QString kCritical = QStringLiteral("c");
const QString kNotCritical = QStringLiteral(" ");

QString trimTrailing(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == text.size() ? text : text.left(end);
}

bool expectsEnglish(Direction d) {
    return d != Direction::ToMine;
}

// The worth of an answer is judged by the chance of recall it leaves over the next two weeks,
// taken at eight points spread over them.
constexpr double kWorthDays = 15;
constexpr int kWorthPoints = 8;

// The forgetting curve of the weights, in single precision: enough to rank the words, and
// quicker on every word of a large vocabulary.
struct Curve {
    explicit Curve(const FsrsScheduler& s)
        : decay(float(s.weights()[20])), factor(float(std::pow(0.9, -1.0 / s.weights()[20]) - 1)) {}
    float decay, factor;
};

double recallAhead(const Curve& c, double fromDays, double stability) {
    const float perDay = c.factor / float(std::max(stability, FsrsScheduler::kMinStability));
    float sum = 0;
    for (int k = 1; k <= kWorthPoints; ++k)
        sum += std::pow(1.0f + perDay * float(fromDays + kWorthDays * k / kWorthPoints), -c.decay);
    return sum / kWorthPoints;
}

// What asking a reviewed word now adds to its chance of recall over the next two weeks, for
// each answer it takes: remembered, it grows more stable; forgotten, it falls back and is asked
// once more today.
double reviewWorth(const FsrsScheduler& s, const MemoryState& m, double elapsedDays) {
    const Curve c(s);
    const double r = s.retrievability(elapsedDays, m.stability);
    const double recalled = s.recallStability(m.difficulty, m.stability, r, ReviewGrade::Good);
    const double forgotten = s.forgetStability(m.difficulty, m.stability, r);
    const double asked = r * recallAhead(c, 0, recalled) + (1 - r) * recallAhead(c, 0, forgotten);
    return (asked - recallAhead(c, elapsedDays, m.stability)) / (2 - r);
}

// A new word is met not knowing it: the answer that meets it leaves the stability of a first
// "again".
double newWordWorth(const FsrsScheduler& s) {
    return recallAhead(Curve(s), 0, s.initialStability(ReviewGrade::Again));
}

const QString& expectedField(const VocabularyEntry& e, Direction d) {
    return expectsEnglish(d) ? e.english : e.myLanguage;
}

const QString& shownField(const VocabularyEntry& e, Direction d) {
    return expectsEnglish(d) ? e.myLanguage : e.english;
}

// The same entry, whatever its flag: a word moved by a sort or changed in the editor is not.
bool sameWord(const VocabularyEntry& a, const VocabularyEntry& b) {
    return a.lesson == b.lesson && a.english == b.english && a.myLanguage == b.myLanguage;
}

// Lessons are written "01" to "20"; reading them directly spares a copy per entry.
int lessonOf(const VocabularyEntry& e) {
    const QString& l = e.lesson;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (l.size() == 2 && digit(l[0]) && digit(l[1]))
        return (l[0].unicode() - u'0') * 10 + (l[1].unicode() - u'0');
    return e.lessonNumber();
}

// Zero-padded keys of up to four digits sort as text; longer ones come after them.
bool keyBefore(const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

TestEngine::RandomSource clockSeededRandom() {
    auto generator =
        std::make_shared<std::mt19937>(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    return [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

} // namespace

TestEngine::TestEngine(VocabularyList& list, Dialogs& dialogs, RandomSource random)
    : m_list(list), m_dialogs(dialogs), m_ownRandom(!random),
      m_random(m_ownRandom ? clockSeededRandom() : std::move(random)) {
    m_listConnection =
        QObject::connect(&m_list, &VocabularyList::entriesChanged, [this] { listChanged(); });
}

TestEngine::~TestEngine() {
    QObject::disconnect(m_listConnection);
}

QString TestEngine::CriticalKey(int position) {
    return QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0'));
}

QString TestEngine::countsText() const {
    return QLatin1String("Fatti =") + QString::number(st.wordsDone) + QLatin1String(" Critici =") +
           QString::number(st.criticalCount - st.criticalDelta);
}

// ---- results ----

void TestEngine::StartPracticePeriod() {
    st.points = kStartPoints;
}

void TestEngine::ResetResults(const LessonChoice& choice) {
    st.points = kStartPoints;
    st.wordsDone = 0;
    PrepareSelection(choice);
}

void TestEngine::addPoints(int delta) {
    st.points = std::clamp(st.points + delta, -32768, 32767);
}

// ---- selection ----

void TestEngine::PrepareSelection(const LessonChoice& choice) {
    st.criticalDelta = 0;
    st.criticalCount = 0;
    m_drawnSincePreparation = 0;
    m_beyondToday = false;
    m_roundKeys.clear();
    m_roundWords.clear();
    if (choice.order >= 1 && choice.order <= kReviewOrder)
        st.testOrder = choice.order;
    st.wordsExhausted = false;

    // One pass gives both lists: the critical keys of the whole vocabulary, and the candidates
    // (the critical ones only, for the critical order), both ascending.
    st.memoC.clear();
    QVector<int> candidates;
    candidates.reserve(st.testOrder == 4 ? 0 : m_list.count());
    for (int p = 1; p <= m_list.count(); ++p) {
        const VocabularyEntry& e = m_list.at(p);
        const bool critical = e.isCritical();
        if (critical)
            st.memoC.append(CriticalKey(p));
        if ((critical || st.testOrder != 4) && choice.isSelected(lessonOf(e))) {
            candidates.append(p);
            if (critical)
                ++st.criticalCount;
        }
    }
    if (st.testOrder == 2 || st.testOrder == 4)
        st.candidatePos = -1;
    else if (st.testOrder == 3)
        st.candidatePos = int(candidates.size());

    // Preparing the same candidates again keeps the synonyms found for them.
    if (!std::equal(candidates.cbegin(), candidates.cend(), st.VAlidi.cbegin(), st.VAlidi.cend())) {
        st.VAlidi = std::move(candidates);
        for (SynonymIndex& index : m_index)
            index.clear();
        m_memoryIndexValid = false;
    }
    if (st.testOrder == kReviewOrder) {
        const ReviewCounts counts = countCandidateReviews();
        m_reviewsPrepared = counts.due + counts.newWords;
    }
}

void TestEngine::RebuildCriticalKeys() {
    st.memoC.clear();
    for (int p = 1; p <= m_list.count(); ++p)
        if (m_list.at(p).isCritical())
            st.memoC.append(CriticalKey(p));
}

void TestEngine::ChoiceTouched() {
    st.pendingEntry = 0;
}

void TestEngine::ClearCandidates() {
    st.VAlidi.clear();
    m_memoryIndexValid = false;
    for (SynonymIndex& index : m_index)
        index.clear();
}

bool TestEngine::askRestart() {
    st.wordsExhausted = true;
    const auto answer = m_dialogs.Message(
        QStringLiteral("Terminati i vocaboli scelti ... ripartenza?"),
        QStringLiteral("Ripartenza..."), Dialogs::Icon::None, Dialogs::Buttons::OkCancel);
    if (answer != Dialogs::Button::Ok)
        return false;
    st.wordsExhausted = false;
    return true;
}

// Never the same entry twice in a row: the draw is among the other candidates, so one draw
// always does. A single candidate that was asked last is asked again.
int TestEngine::drawRandom(int n) {
    const auto pick = [this](int count) { return std::clamp(m_random(count), 0, count - 1); };
    const auto begin = st.VAlidi.cbegin();
    const auto last = std::lower_bound(begin, begin + n, st.lastEntry);
    if (n == 1 || last == begin + n || *last != st.lastEntry)
        return pick(n);
    const int skipped = int(last - begin);
    const int r = pick(n - 1);
    return r < skipped ? r : r + 1;
}

void TestEngine::DrawNextWord() {
    // An unfinished word is asked again, in whichever window comes next.
    if (st.pendingEntry != 0 && m_list.isValidPosition(st.pendingEntry))
        return;
    st.pendingEntry = 0;

    // Candidates past the end of the list (deleted since the preparation) cannot be asked; the
    // list is ascending, so they are its tail and the draw goes as if it ended before them.
    const int n = int(std::upper_bound(st.VAlidi.cbegin(), st.VAlidi.cend(), m_list.count()) -
                      st.VAlidi.cbegin());
    if (n == 0) {
        st.wordsExhausted = true;
        return;
    }

    switch (st.testOrder) {
    case 1:
        st.candidatePos = drawRandom(n);
        break;
    case 2:
        if (++st.candidatePos > n - 1) {
            if (!askRestart())
                return;
            st.candidatePos = 0;
        }
        break;
    case 3:
        st.candidatePos = std::min(st.candidatePos, n);
        if (--st.candidatePos < 0) {
            if (!askRestart())
                return;
            st.candidatePos = n - 1;
        }
        break;
    case 4:
        if (++st.candidatePos > n - 1) {
            m_dialogs.Message(QStringLiteral("Terminati i Critici ..."),
                              QStringLiteral("Cambiare le lezioni dalle Opzioni ..."),
                              Dialogs::Icon::None, Dialogs::Buttons::Ok);
            st.wordsExhausted = true;
            return;
        }
        break;
    case kReviewOrder:
        st.candidatePos = drawReview(n);
        if (st.candidatePos < 0) {
            QString done = QStringLiteral("Terminate le parole da ripassare oggi ...");
            if (const QString next = nextReviewsOf(st.VAlidi); !next.isEmpty())
                done += QLatin1String("\r\n") + next;
            m_dialogs.Message(done, QStringLiteral("Ripasso"), Dialogs::Icon::None,
                              Dialogs::Buttons::Ok);
            st.wordsExhausted = true;
            return;
        }
        break;
    }
    if (st.candidatePos < 0 || st.candidatePos >= n) {
        st.wordsExhausted = true;
        return;
    }

    st.curEntry = st.VAlidi.at(st.candidatePos);
    ++m_drawnSincePreparation;
    m_drawn = m_list.at(st.curEntry);
    if (st.testOrder == kReviewOrder &&
        !m_roundKeys.contains(WordMemory::Key(m_drawn.english, m_drawn.myLanguage))) {
        m_roundKeys.insert(WordMemory::Key(m_drawn.english, m_drawn.myLanguage));
        m_roundWords.append(m_drawn);
    }
    st.lastEntry = st.curEntry;
    st.pendingEntry = st.curEntry;
}

// Only the editor, a sort or a new file change the list while no word is being answered.
// A word drawn before no longer stands where it did, so it is forgotten rather than asked at
// a position that now holds another entry; the synonyms are found again for the new texts.
void TestEngine::listChanged() {
    if (m_writingFlag)
        return;
    // The critical keys name positions, so they follow every change of the list; they then
    // always match the entries marked critical.
    RebuildCriticalKeys();
    for (SynonymIndex& index : m_index)
        index.clear();
    m_memoryIndexValid = false;
    if (st.curEntry != 0 &&
        (!m_list.isValidPosition(st.curEntry) || !sameWord(m_list.at(st.curEntry), m_drawn))) {
        st.curEntry = 0;
        st.pendingEntry = 0;
    }
}

// ---- accepted answers ----

void TestEngine::SplitAlternatives(const QString& splitText) {
    const QStringList found = AlternativePieces(splitText);
    st.pieceCount = int(found.size());
    for (int i = 1; i <= st.pieceCount; ++i)
        st.pieces[i] = found.at(i - 1);
}

void TestEngine::CollectOwnAlternatives(Direction direction) {
    st.ownLine.clear();
    if (!m_list.isValidPosition(st.curEntry))
        return;
    const VocabularyEntry& e = m_list.at(st.curEntry);
    SplitAlternatives(expectedField(e, direction));
    if (st.pieceCount > 1) {
        st.ownLine = SynonymsLine(e);
        st.synonymLines = st.ownLine;
        for (int i = 1; i <= st.pieceCount; ++i)
            st.acceptedAnswers[i] = st.pieces[i];
        st.acceptedCount = st.pieceCount;
    } else {
        st.acceptedCount = -1;
    }
}

SynonymIndex& TestEngine::indexFor(Direction direction) {
    const bool englishShown = !expectsEnglish(direction);
    SynonymIndex& index = m_index[englishShown ? 0 : 1];
    if (!index.isBuilt())
        index.build(m_list, st.VAlidi, englishShown);
    return index;
}

void TestEngine::CollectSynonyms(Direction direction) {
    if (!m_list.isValidPosition(st.curEntry))
        return;
    const QString key = SynonymKey(shownField(m_list.at(st.curEntry), direction));
    (expectsEnglish(direction) ? st.mineKey : st.engKey) = key;

    // The word itself is a candidate and is found too: with no alternatives of its own its
    // answer lands in slot 0, never checked, and stays accepted as the fallback.
    for (int q : indexFor(direction).positions(key)) {
        const VocabularyEntry& synonym = m_list.at(q);
        const QString line = SynonymsLine(synonym);
        if (line == st.ownLine)
            continue;
        st.synonymLines += QLatin1Char('\r') + line;
        // Slot 0 is never checked: it may only hold the word's own answer, which is accepted
        // anyway as the fallback. Another entry found first must not land there, or a synonym
        // the message lists would be refused; the word found after its synonyms adds nothing.
        const bool itself = q == st.curEntry;
        if (st.acceptedCount < 0 && !itself)
            st.acceptedCount = 0;
        else if (itself && st.acceptedCount >= 0)
            continue;
        SplitAlternatives(expectedField(synonym, direction));
        for (int i = 1; i <= st.pieceCount && st.acceptedCount + i <= kLastSlot; ++i)
            st.acceptedAnswers[st.acceptedCount + i] = st.pieces[i];
        st.acceptedCount = std::min(st.acceptedCount + st.pieceCount, kLastSlot);
    }
}

// ---- a test window ----

void TestEngine::OpenTestWindow() {
    st.lastPenalty = 0;
    st.blinkTicks = 0;
    st.blinking = false;
    setButton(QStringLiteral("Vai!"), Face::Neutral, QStringLiteral("Cliccami per iniziare ..."));
    reseed();
}

void TestEngine::reseed() {
    if (m_ownRandom)
        m_random = clockSeededRandom();
}

void TestEngine::setButton(const QString& caption, Face face, const QString& toolTip) {
    st.button.caption = caption;
    st.button.face = face;
    if (!toolTip.isEmpty())
        st.button.toolTip = toolTip;
}

QString& TestEngine::expectedText() {
    return expectsEnglish(st.direction) ? st.engText : st.mineText;
}

WordShown TestEngine::ShowWord(Direction direction) {
    WordShown shown;
    st.blinkTicks = 0;
    if (!m_list.isValidPosition(st.curEntry))
        return shown;
    const VocabularyEntry& e = m_list.at(st.curEntry);
    st.direction = direction;
    st.blinking = e.isCritical();
    shown.blink = st.blinking;
    shown.lessonLabel =
        QLatin1String("Lez/Num ") + e.lesson + QLatin1Char('/') + QString::number(st.curEntry);

    if (expectsEnglish(direction)) {
        st.engText = ExpectedAnswer(e.english);
        st.engMatched = st.engText;
        st.ownAnswer = st.engText;
        st.mineText = trimTrailing(e.myLanguage);
        if (direction == Direction::ToEnglish)
            shown.shownText = st.mineText;
    } else {
        st.mineText = ExpectedAnswer(e.myLanguage);
        st.mineMatched = st.mineText;
        st.ownAnswer = st.mineText;
        st.engText = trimTrailing(e.english);
        shown.shownText = st.engText;
    }

    st.acceptedAnswers.fill(QString());
    st.acceptedCount = 0;
    // The listening test accepts only the spoken word.
    if (direction != Direction::Listening) {
        st.synonymLines.clear();
        CollectOwnAlternatives(direction);
        CollectSynonyms(direction);
    }

    // The answer box is empty for a new word.
    st.testOld.clear();
    st.wordCompleted = false;
    st.typedLength = 0;
    st.answerWrong = 0;
    st.answerSeconds = 0;
    st.wrongKeys = 0;
    st.helpUsed = false;
    setButton(direction == Direction::Listening ? kSpell : kTranslate, Face::Neutral);
    shown.button = st.button;
    return shown;
}

AnswerChecked TestEngine::CheckAnswer(const QString& typed) {
    AnswerChecked result;
    QString& expected = expectedText();
    QString& matched = expectsEnglish(st.direction) ? st.engMatched : st.mineMatched;
    st.typedLength = int(typed.size());
    st.answerWrong = 0;

    // Follow the first accepted answer the typed text starts; failing all, the word's own
    // answer if it starts it, else the last one it did. The word's own answer may sit in slot
    // 0, which is not checked, while a synonym beginning alike was followed at the first
    // letters: without this the student's right answer would turn red.
    if (st.acceptedCount >= 1) {
        expected = matched;
        bool found = false;
        for (int k = 1; k <= st.acceptedCount && !found; ++k)
            if (st.acceptedAnswers[k].startsWith(typed)) {
                matched = st.acceptedAnswers[k];
                expected = matched;
                found = true;
            }
        if (!found && st.ownAnswer.startsWith(typed)) {
            matched = st.ownAnswer;
            expected = matched;
        }
    }

    if (!expected.startsWith(typed)) {
        result.wrong = true;
        st.answerWrong = 1;
        result.playAlert = st.soundsOn && typed.size() > st.testOld.size();
        if (typed.size() > st.testOld.size())
            ++st.wrongKeys;
    }
    st.testOld = typed;

    // The window empties the box before every word; that never completes one. A word scores
    // once: typing it again after completion would count it and its prize twice.
    if (!st.wordCompleted && !typed.isEmpty() && trimTrailing(typed) == expected)
        complete(result);
    return result;
}

void TestEngine::complete(AnswerChecked& result) {
    result.completed = true;
    st.wordCompleted = true;
    result.beeps = st.soundsOn ? kBeepsAtCompletion : 0;
    st.pendingEntry = 0;
    st.wordsDone = std::min(st.wordsDone + 1, 32767);
    setButton(QStringLiteral("Un altro?"), Face::Laughing,
              QStringLiteral("Cliccami per un nuovo giro ..."));
    result.button = st.button;
    st.waitSeconds = 0;
    recordReview();

    // Late or helped, a word becomes critical; in time and unhelped, it stops being critical.
    if (m_list.isValidPosition(st.curEntry)) {
        const QString& flag = m_list.at(st.curEntry).criticalFlag;
        if (TrimBlanks(flag).isEmpty() && !st.blinking && st.lastPenalty > 0)
            MarkCritical();
        if (m_list.at(st.curEntry).isCritical() && st.lastPenalty == 0)
            ClearCritical();
    }

    addPoints(int(expectedText().size()));
    st.lastPenalty = 0;
    result.points = st.points;
    result.counts = countsText();

    if (st.acceptedCount >= 2) {
        result.showSynonyms = true;
        result.synonymsText = st.synonymLines;
        result.synonymsTitle = QLatin1String("Sinonimi di:  ") +
                               (expectsEnglish(st.direction) ? st.mineKey : st.engKey) +
                               QLatin1String(" (entro le Lezioni scelte)");
    }
}

// ---- memory of the words ----

void TestEngine::setMemory(WordMemory* memory) {
    m_memory = memory;
    m_memoryIndexValid = false;
    m_worthDay = -1;
}

void TestEngine::setClock(Clock clock) {
    m_clock = std::move(clock);
}

qint64 TestEngine::now() const {
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

// Measured as the answer timer would have measured it: the limit of the answer completed.
void TestEngine::recordReview() {
    if (!m_memory || !m_list.isValidPosition(st.curEntry))
        return;
    Review r;
    r.when = now();
    r.kind = int(st.direction);
    r.seconds = st.answerSeconds;
    r.timeLimit = std::max(kSlowSeconds, int(expectedText().size()));
    r.wrongKeys = st.wrongKeys;
    r.helpUsed = st.helpUsed;
    m_memory->record(m_list.at(st.curEntry), r);
}

void TestEngine::refreshMemoryIndex(int n) {
    if (m_memoryIndexValid && m_memoryIndexRevision == m_memory->revision() &&
        m_memoryIndex.size() == n)
        return;
    m_memoryIndex.resize(n);
    for (int i = 0; i < n; ++i)
        m_memoryIndex[i] = m_memory->indexOf(m_list.at(st.VAlidi.at(i)));
    m_memoryIndexRevision = m_memory->revision();
    m_memoryIndexValid = true;
}

double TestEngine::worthOf(int word, const WordRecord& record, qint64 now) {
    const qint64 last = record.reviews.back().when;
    if (m_worthMark.at(word) != last) {
        m_worth[word] = reviewWorth(m_memory->scheduler(), record.state,
                                    double(now - last) / double(kDaySeconds));
        m_worthMark[word] = last;
    }
    return m_worth.at(word);
}

// The word whose answer teaches most. A due word is worth what asking it now adds to its chance
// of recall over the next two weeks, for each answer it takes, as the student's own weights
// foretell; a new word, while today's limit of new words allows, what meeting it gives. So a
// backlog larger than a sitting no longer keeps the day's new words out, and the weights, not
// the days overdue, decide which due words a short sitting reaches: a word nearly lost gains
// little from one answer when the weights say so, and a student who forgets new words at once
// sees his due words first. Never the word just asked while another one can be. When today's
// words are done the student's time still goes where it teaches most (said once): first to the
// words not seen today most at risk, those due by the next day's study and already likelier to
// be forgotten than half way from the retention aimed at to certainty; then to further new
// words beyond the limit, since a word reviewed days early gains little stability while a new
// one is a word more; then to the other words at risk; and last to the words forgotten today:
// asked again within minutes a word is remembered anyway and the answer teaches little, and it
// is due again the next day. -1 when nothing at all is left.
int TestEngine::drawReview(int n) {
    const qint64 t = now();
    const qint64 today = m_memory ? m_memory->dayOf(t) : 0;
    int newIndex = -1, newAlternative = -1, dueIndex = -1, dueAlternative = -1;
    int againIndex = -1, riskIndex = -1, laterRiskIndex = -1;
    double dueWorth = -std::numeric_limits<double>::infinity();
    // The chance of recall falls with the time since the last review over the stability, the
    // same curve for every word: that ratio ranks the words at risk, without working the chance
    // out.
    double againRatio = -1, riskRatio = -1, laterRiskRatio = -1;
    // At risk: likelier to be forgotten than half way from the retention aimed at to certainty.
    double riskFrom = 0;
    if (m_memory) {
        const FsrsScheduler& s = m_memory->scheduler();
        riskFrom = s.intervalDaysFor((1.0 + s.desiredRetention()) / 2) * double(kDaySeconds);
        refreshMemoryIndex(n);
        if (m_worthDay != today || m_worthWeights != s.weights() ||
            m_worthRevision != m_memory->revision()) {
            m_worth.resize(m_memory->size());
            m_worthMark.fill(-1, m_memory->size());
            m_worthDay = today;
            m_worthWeights = s.weights();
            m_worthRevision = m_memory->revision();
        }
    }
    const auto keep = [](double value, int i, double& best, int& bestIndex) {
        if (value > best)
            best = value, bestIndex = i;
    };
    for (int i = 0; i < n; ++i) {
        const bool last = st.VAlidi.at(i) == st.lastEntry;
        const int w = m_memory ? m_memoryIndex.at(i) : -1;
        if (w < 0) {
            int& slot = last ? newAlternative : newIndex;
            if (slot < 0)
                slot = i;
            continue;
        }
        const WordRecord& record = m_memory->word(w);
        const bool due = m_memory->isDue(record, t);
        const bool seenToday = record.lastDay >= today;
        if (!due && (last || seenToday))
            continue;
        if (due && last) {
            dueAlternative = i;
            continue;
        }
        if (due && !seenToday) {
            keep(worthOf(w, record, t), i, dueWorth, dueIndex);
            continue;
        }
        const double ratio = double(t - record.reviews.back().when) /
                             std::max(record.state.stability, FsrsScheduler::kMinStability);
        if (due) {
            keep(ratio, i, againRatio, againIndex);
        } else if (ratio > riskFrom && record.dueDay <= today + 1) {
            keep(ratio, i, riskRatio, riskIndex);
        } else if (ratio > riskFrom) {
            keep(ratio, i, laterRiskRatio, laterRiskIndex);
        }
    }
    const int newToday = m_memory ? m_memory->newOnDay(t) : 0;
    const bool newAllowed = newToday < m_newWordsPerDay;
    if (newAllowed && newIndex >= 0 &&
        (dueIndex < 0 || newWordWorth(m_memory->scheduler()) > dueWorth))
        return newIndex;
    if (dueIndex >= 0)
        return dueIndex;
    int next = riskIndex >= 0        ? riskIndex
               : newIndex >= 0       ? newIndex
               : laterRiskIndex >= 0 ? laterRiskIndex
                                     : againIndex;
    if (next < 0 && dueAlternative >= 0)
        return dueAlternative;
    if (next < 0 && newAllowed && newAlternative >= 0)
        return newAlternative;
    // Only going beyond today's words is news: a word forgotten today was due today.
    if (next >= 0 && next != againIndex && !m_beyondToday) {
        m_beyondToday = true;
        m_dialogs.Message(QStringLiteral("Parole di oggi finite: continuo con le più a rischio"),
                          QStringLiteral("Ripasso"), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    }
    return next;
}

QString TestEngine::ProgressText() const {
    const int n = int(st.VAlidi.size());
    int place = m_drawnSincePreparation, of = n;
    if (st.testOrder == 2 || st.testOrder == 4)
        place = st.candidatePos + 1;
    else if (st.testOrder == 3)
        place = n - st.candidatePos;
    else if (st.testOrder == kReviewOrder) {
        place = int(m_roundWords.size());
        of = std::max(m_reviewsPrepared, place);
    }
    QString text =
        QStringLiteral("Parola %1 di %2").arg(std::clamp(place, 0, std::max(of, 0))).arg(of);
    if (st.testOrder == kReviewOrder)
        if (const int again = repeatsPending(); again > 0)
            text += QStringLiteral(" · %1 da ripetere").arg(again);
    return text;
}

// The words asked since the preparation, the one on test aside, that are due again today.
int TestEngine::repeatsPending() const {
    if (!m_memory)
        return 0;
    const qint64 t = now();
    int again = 0;
    for (const VocabularyEntry& e : m_roundWords) {
        if (e.english == m_drawn.english && e.myLanguage == m_drawn.myLanguage)
            continue;
        const int w = m_memory->indexOf(e);
        if (w >= 0 && m_memory->isDue(m_memory->word(w), t))
            ++again;
    }
    return again;
}

ReviewCounts TestEngine::CountPreparedReviews() {
    return countCandidateReviews();
}

QString TestEngine::NextReviewsText(const LessonChoice& choice) const {
    QVector<int> positions;
    for (int p = 1; p <= m_list.count(); ++p)
        if (choice.isSelected(lessonOf(m_list.at(p))))
            positions << p;
    return nextReviewsOf(positions);
}

QString TestEngine::nextReviewsOf(const QVector<int>& positions) const {
    if (!m_memory)
        return {};
    QVector<const VocabularyEntry*> words;
    words.reserve(positions.size());
    for (int p : positions)
        if (m_list.isValidPosition(p))
            words << &m_list.at(p);
    const qint64 t = now();
    return NextReviewText(ForecastNextReviews(words, *m_memory, t, m_newWordsPerDay), *m_memory, t);
}

// The same count over the candidates just prepared, which are the chosen lessons' entries:
// the memory found for each serves the draws that follow.
ReviewCounts TestEngine::countCandidateReviews() {
    const int n = int(st.VAlidi.size());
    if (!m_memory)
        return countReviewsAt(QVector<int>(n, -1));
    refreshMemoryIndex(n);
    return countReviewsAt(m_memoryIndex);
}

ReviewCounts TestEngine::CountReviews(const LessonChoice& choice) const {
    QVector<int> places;
    for (int p = 1; p <= m_list.count(); ++p) {
        const VocabularyEntry& e = m_list.at(p);
        if (choice.isSelected(lessonOf(e)))
            places << (m_memory ? m_memory->indexOf(e) : -1);
    }
    return countReviewsAt(places);
}

// Words due now, and new words today's limit still allows, among words known by their places
// in the memory (-1: never reviewed).
ReviewCounts TestEngine::countReviewsAt(const QVector<int>& places) const {
    ReviewCounts counts;
    const qint64 t = now();
    int fresh = 0;
    for (const int w : places) {
        if (w < 0)
            ++fresh;
        else if (m_memory->isDue(m_memory->word(w), t))
            ++counts.due;
    }
    const int allowed = m_newWordsPerDay - (m_memory ? m_memory->newOnDay(t) : 0);
    counts.newWords = std::clamp(allowed, 0, fresh);
    return counts;
}

void TestEngine::writeFlag(const QString& flag) {
    // Only a flag changes: the word stays where it is and its synonyms stay the same.
    m_writingFlag = true;
    m_list.setCriticalFlag(st.curEntry, flag);
    m_writingFlag = false;
    m_drawn.criticalFlag = flag;
}

void TestEngine::MarkCritical() {
    if (!m_list.isValidPosition(st.curEntry))
        return;
    const QString key = CriticalKey(st.curEntry);
    st.memoC.insert(std::lower_bound(st.memoC.begin(), st.memoC.end(), key, keyBefore), key);
    writeFlag(kCritical);
    --st.criticalDelta;
}

void TestEngine::ClearCritical() {
    if (!m_list.isValidPosition(st.curEntry))
        return;
    const qsizetype at = st.memoC.indexOf(CriticalKey(st.curEntry));
    if (at < 0)
        return;
    st.memoC.removeAt(at);
    writeFlag(kNotCritical);
    ++st.criticalDelta;
}

HelpShown TestEngine::HelpClick() {
    const QString& expected = expectedText();
    const int length = int(expected.size());
    const int shown = std::min(st.typedLength, length);
    st.helpMask.clear();
    for (qsizetype i = shown; i < length; ++i) {
        const QChar c = expected.at(i);
        st.helpMask += c == QLatin1Char(' ') || c == QLatin1Char('?') ? c : QLatin1Char('#');
    }
    st.lastPenalty = length / 2;
    st.helpUsed = true;
    addPoints(-st.lastPenalty);
    return {expected.left(shown) + st.helpMask, st.points};
}

AnswerTick TestEngine::AnswerTimerTick() {
    AnswerTick tick;
    st.answerSeconds = std::min(st.answerSeconds + 1, 32767);
    // Only the translation tests tell the user he is slow, and whatever the limit.
    if (st.button.caption == kTranslate && st.answerSeconds > kSlowSeconds) {
        setButton(QStringLiteral("Sei lento!"), Face::Sad);
        tick.button = st.button;
    }
    tick.showHelpButton = st.answerWrong == 1 && st.answerSeconds > kSlowSeconds;

    // The limit follows the answer being typed, so it can change between ticks.
    st.timeLimit = std::max(kSlowSeconds, int(expectedText().size()));
    static const QString prefixes[] = {QStringLiteral("    Prova dall'Inglese"),
                                       QStringLiteral("    Prova all'Inglese"),
                                       QStringLiteral("    Comprensione Orale")};
    tick.windowCaption = prefixes[int(st.direction)] + QLatin1String(" ... (Tempo Limite = ") +
                         QString::number(st.timeLimit) + QLatin1Char(')');

    st.lastPenalty = st.answerSeconds / st.timeLimit;
    addPoints(-st.lastPenalty);
    tick.points = st.points;
    tick.beeps = st.soundsOn && st.answerSeconds > st.timeLimit ? 1 : 0;
    return tick;
}

WaitTick TestEngine::WaitTimerTick() {
    WaitTick tick;
    ++st.waitSeconds;
    if (st.waitSeconds > 5) {
        setButton(QStringLiteral("Allora?"), Face::Smiling);
        tick.button = st.button;
        tick.stopTimer = true;
    }
    return tick;
}

BlinkPicture TestEngine::BlinkTimerTick() {
    // Wraps to an even count so the pictures keep alternating however long the word waits.
    st.blinkTicks = st.blinkTicks == 32767 ? 0 : st.blinkTicks + 1;
    return st.blinkTicks % 2 == 0 ? BlinkPicture::Hai : BlinkPicture::Ohi;
}
