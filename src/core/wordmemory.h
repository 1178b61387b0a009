#pragma once

#include "core/filesystem.h"
#include "core/fsrsscheduler.h"
#include "core/reviewgrade.h"
#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// One completed word of a test.
struct Review {
    qint64 when = 0; // seconds since 1970, UTC
    int kind = 0;    // the test: 0 from English, 1 to English, 2 listening
    int seconds = 0;
    int timeLimit = 10;
    int wrongKeys = 0;
    bool helpUsed = false;
    // The computer it was made on (ComputerTag), so that two computers sharing the file keep
    // both of two reviews made in the same second; zero in files written before.
    quint32 origin = 0;

    // `letters`: of the answer expected (WordRecord::gradeOf knows them); 0 when not known.
    AnswerFacts facts(int letters = 0) const {
        return {helpUsed, wrongKeys, seconds, timeLimit, letters};
    }
    ReviewGrade grade(int letters = 0) const { return GradeAnswer(facts(letters)); }
    bool late() const { return facts().late(); }
    friend bool operator==(const Review&, const Review&) = default;
};

// What the program remembers of one word, known by its two texts.
struct WordRecord {
    QString english;
    QString myLanguage;
    QVector<Review> reviews; // oldest first

    // Worked out from the reviews.
    MemoryState state;
    qint64 lastDay = 0; // day of the last review, counted as in WordMemory::dayOf
    qint64 dueDay = 0;  // day the next review is due
    int errors = 0;     // reviews not answered cleanly and in time
    double meanSeconds = 0;

    bool isNew() const { return reviews.isEmpty(); }
    // The letters of the text typed in a review of that kind: the translation when the English
    // is shown, else the English.
    int answerLetters(int kind) const {
        return int(kind == 0 ? myLanguage.size() : english.size());
    }
    ReviewGrade gradeOf(const Review& r) const { return r.grade(answerLetters(r.kind)); }
};
// Its parts move as bytes, so a full list of words grows in place instead of being copied
// word by word; a part added here must be one that moves so too.
Q_DECLARE_TYPEINFO(WordRecord, Q_RELOCATABLE_TYPE);

// The memory of every word of a vocabulary, kept in a file of its own beside it
// ("NAME.ripasso"): one line per word, its texts first, then the date of its next review, its
// stability and difficulty for the reader's eye, and every review. Only the reviews are read
// back; the rest is worked out again, so a changed retention applies to every word at once.
// What cannot be read is kept as it is: a line of no word, and a review that cannot be read
// beside the good ones of its word, are written back unchanged.
class WordMemory {
public:
    // Version 2 marks each review with its computer; files of version 1 are read as they are.
    static constexpr int kVersion = 2;
    // Bounds that keep a damaged file from taking many times its size to read: a text of a
    // word, a line kept as it is, the problems named one by one, the file itself.
    static constexpr qsizetype kLongestText = 1000;        // bytes, as in the file
    static constexpr qsizetype kLongestKeptLine = 1 << 20; // bytes
    static constexpr qsizetype kLongestLine = 16 << 20;    // bytes; longer ones are not read
    static constexpr int kProblemsNamed = 1000;
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
    // "lista.eng" -> "lista.ripasso", beside the file a link points to.
    static QString PathFor(const QString& vocabularyPath);
    // Two texts as one key, which no other two texts give.
    static QString Key(const QString& english, const QString& myLanguage);
    // The files in which a save that could not read the memory file put its reviews, to be
    // added at the next reading ("lista.da-unire-20261229T213300Z.ripasso"), oldest first.
    static QStringList SetAsidePaths(const QString& memoryPath);

    explicit WordMemory(double desiredRetention = FsrsScheduler::kDefaultRetention);

    const FsrsScheduler& scheduler() const { return m_scheduler; }
    void setDesiredRetention(double retention);             // works every word out again
    void setWeights(const FsrsScheduler::Weights& weights); // the same

    // Local days are counted in the offset from UTC the program started with.
    qint64 dayOf(qint64 secsSinceEpoch) const;
    static QDate dateOfDay(qint64 day);
    void setUtcOffset(int seconds) { m_utcOffset = seconds; }

    bool isEmpty() const { return m_words.isEmpty(); }
    int size() const { return int(m_words.size()); }
    const WordRecord& word(int index) const { return m_words.at(index); }
    // -1 when the word has never been reviewed.
    int indexOf(const QString& english, const QString& myLanguage) const;
    int indexOf(const VocabularyEntry& e) const { return indexOf(e.english, e.myLanguage); }
    // The chance of recalling the word at that moment; 0 for a word never reviewed.
    double retrievability(const WordRecord& word, qint64 now) const;
    bool isDue(const WordRecord& word, qint64 now) const;
    // Words first reviewed on the day of `now`.
    int newOnDay(qint64 now) const;

    // A review without a computer's mark gets the one of this memory (ComputerTag::local()
    // unless a test set another).
    void record(const VocabularyEntry& entry, const Review& review);
    void setOrigin(quint32 tag) { m_origin = tag; }
    quint32 origin() const { return m_origin; }
    // The editor changed a word's texts: its memory goes with it (merged with any memory the
    // new texts had).
    void rename(const VocabularyEntry& from, const VocabularyEntry& to);
    // The word was deleted: its memory goes, and is given back for an undo.
    std::optional<WordRecord> take(const VocabularyEntry& entry);
    void put(const WordRecord& record);
    void clear();
    bool isChanged() const { return m_changed; }
    // The last save could not replace the file but set this memory aside beside it, where the
    // next reading finds it.
    bool isSetAside() const { return m_setAsideBySave; }
    // Grows whenever a word is added or removed, so that indexes into it can be checked.
    quint64 revision() const { return m_revision; }

    // The file as text, and back. A line that cannot be read is named in `problems`, Italian
    // (the first kProblemsNamed, then how many more), and kept aside to be written back; the
    // others are read. False, with the reason in `problems`, for a file that is not a memory
    // file of a version this program knows.
    QByteArray format() const;
    bool parse(const QByteArray& bytes, QStringList& problems);
    // Lines of the file that are no word, as they were read, each ended by a line feed.
    const QByteArray& unreadableLines() const { return m_unreadableLines; }
    // The problems of the last reading that were only counted, past the kProblemsNamed named:
    // the last line about them in `problems` ("... e altre N righe") stands for all of them.
    qsizetype problemsNotNamed() const { return m_problemsNotNamed; }

    // Reads the file beside the vocabulary, and what saves set aside beside it; a missing file
    // is an empty memory. False with an Italian reason when it exists but cannot be read.
    bool load(const QString& vocabularyPath, QStringList& problems, QString& error,
              FileSystem& fs = FileSystem::system());
    // Adds the reviews of the file beside that vocabulary to those held (a word held by both
    // keeps the reviews of both), as load reports; the words held stay.
    bool merge(const QString& vocabularyPath, QStringList& problems, QString& error);
    // Adds the reviews of another memory (a conflict copy read from a synced folder): a review
    // both hold is kept once.
    void mergeFrom(const WordMemory& other);
    // Writes the file beside the vocabulary, with what another window wrote there since it was
    // read and what saves set aside: reviews of both are kept, a word deleted here stays
    // deleted. Nothing is written for a memory that is empty and has no file. A file that
    // cannot be read, or is not of a version this program writes, is never replaced: the
    // memory held is then set aside beside it, to be added at the next reading, and false
    // returned with an error that says where.
    bool save(const QString& vocabularyPath, QString& error, FileSystem& fs = FileSystem::system());

private:
    enum class Refusal { None, NoHeader, UnknownVersion };
    struct Reading;
    class Writing;
    struct SetAside {
        QString path;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        quint64 inode = 0;
    };

    void update(WordRecord& word) const;
    static void mergeReviews(QVector<Review>& into, const QVector<Review>& reviews);
    int add(WordRecord record);
    void addUnreadableReviews(const QString& key, QByteArrayView fields);
    void readLine(Reading& reading, QByteArrayView line, bool overlong);
    bool readLines(Reading& reading, const QString& path, FileSystem& fs, QString& reason);
    void finishReading(Reading& reading);
    bool readFile(const QString& path, FileSystem& fs, QStringList& problems, QString& reason);
    bool mergeFile(const QString& path, FileSystem& fs, QString& reason, Refusal& refusal);
    void readSetAside(const QString& memoryPath, QStringList& problems, QVector<SetAside>* seen);
    bool writeFile(const QString& path, const QString& vocabularyPath, FileSystem& fs,
                   QString& reason) const;
    QString setAside(const QString& memoryPath, const QString& vocabularyPath, FileSystem& fs,
                     QString& reason);

    // The words are found through a table of their indexes, open addressed: no copy of their
    // texts is held twice.
    qsizetype homeSlot(const QString& english, const QString& myLanguage) const;
    void placeIndex(int index);
    void eraseIndex(int index);
    void moveIndex(int from, int to);
    void reserveIndex(qsizetype words);

    FsrsScheduler m_scheduler;
    int m_utcOffset = 0;
    QVector<WordRecord> m_words;
    QVector<int> m_slots;    // -1 for a free one; a power of two, at least twice the words
    QSet<QString> m_dropped; // deleted here since the file was read
    // Reviews that could not be read, as in the file ("\t...\t..."), by the key of their word.
    QHash<QString, QByteArray> m_unreadableReviews;
    QByteArray m_unreadableLines;
    Refusal m_refusal = Refusal::None;
    qsizetype m_problemsNotNamed = 0;
    QString m_setAsidePath; // where this memory was last set aside
    bool m_setAsideBySave = false;
    bool m_changed = false;
    quint64 m_revision = 0;
    quint32 m_origin;
};
