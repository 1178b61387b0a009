#pragma once

#include "core/backupstore.h"
#include "core/engformat.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/filestamp.h"
#include "core/testlog.h"
#include "core/vocabularyentry.h"
#include "core/vocabularylock.h"
#include "core/wordmemory.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class Dialogs;

// What became of one replacement of a file that keeps a copy of its previous version.
struct Replacement {
    bool written = false;
    // The copy could not be made and the file was left alone for want of it.
    bool refusedWithoutCopy = false;
    QString copy;  // the copy of the previous version, empty when none was needed or made
    QString error; // why the file was not written
    WriteReport report;
};

// Replaces or creates the file at out through write, keeping its previous version in the
// folder of copies first (the copy ending in copyExtension). When that copy cannot be made,
// goOnWithoutCopy(error) decides: the window's save goes on (and says so once), a command
// leaves the file alone. After a failed write the copy goes only while the old file is still
// whole, since once it was replaced (a folder sync that failed) the copy is the only previous
// version left.
Replacement
ReplaceKeepingACopy(BackupStore& backups, const QString& out, const QString& copyExtension,
                    const std::function<bool(const QString& error)>& goOnWithoutCopy,
                    const std::function<bool(QString& error, WriteReport& report)>& write);

// One vocabulary's family of files and every rule about them: the .eng itself, the memory of
// its words (.ripasso), the history of its tests (.log), its lock, the copies of its earlier
// versions and the stamp that tells whether another program changed it since it was read or
// last written. The main window and the commands open, save and restore through it; the
// questions it asks go through the Dialogs seam.
class StudyFiles {
public:
    explicit StudyFiles(Dialogs& dialogs, BackupStore backups = BackupStore());

    // The names of the companions of the vocabulary at vocabularyPath.
    static QString memoryPathFor(const QString& vocabularyPath);
    static QString logPathFor(const QString& vocabularyPath);
    static QString lockPathFor(const QString& vocabularyPath);
    enum class Companion { None, Log, Memory };
    // Whether file is the log or the memory of the vocabulary at vocabularyPath: of the name
    // given, of the file it leads to through links, or of another name of that same file (a
    // hard link, a link made the other way round), since each holds that file's history.
    static Companion companionOf(const QString& vocabularyPath, const QString& file);

    // The absolute path of the file the work stands for; empty for a vocabulary of no file yet.
    const QString& path() const { return m_path; }
    // The encoding the vocabulary was read in, which the next save keeps where it can.
    EngEncoding encoding() const { return m_encoding; }
    void setEncoding(EngEncoding encoding) { m_encoding = encoding; }

    WordMemory& memory() { return m_memory; }
    const WordMemory& memory() const { return m_memory; }
    TestLog& log() { return m_log; }
    BackupStore& backups() { return m_backups; }
    const VocabularyLock& lock() const { return m_lock; }
    const FileStamp& stamp() const { return m_stamp; }
    // A file is being read or written now.
    bool isBusy() const { return m_busy; }

    // Reads the vocabulary at path; heldPath is the file it then stands for (path itself, the
    // original of a copy, or empty for a copy of no known origin). First takes heldPath's
    // lock or, when another program has it open, asks whether to open it all the same. A file
    // that cannot be read, or holds more entries than the list can take, is told; the first
    // refused lines are told one by one, the others together. Empty when nothing was read;
    // the memory is read afterwards, by loadMemory().
    std::optional<EngReadResult> open(const QString& path, const QString& heldPath,
                                      const std::function<void()>& yield = {});
    // A copy was opened in place of its original (empty when not known): the work stands for
    // the original again, and the memory is that of the copy and of the original together,
    // since the reviews recorded since the copy was taken are its words' too.
    void restoredFrom(const QString& originalPath);
    // The vocabulary stands for no file any more (a new one, an import): nothing is held, the
    // tests go to no log, and the memory starts empty.
    void detach();

    // Reads the memory kept beside the vocabulary in place of the one held.
    void loadMemory();
    // Adds the memory kept beside the vocabulary at path to the one held.
    void mergeMemoryOf(const QString& path);

    // What one save wrote and what it did not.
    struct SaveReport {
        enum class Outcome { Saved, Failed, Withheld } outcome = Outcome::Withheld;
        QString path;    // the vocabulary written, absolute
        QString error;   // why it was not written
        QString warning; // written, but not quite as the old file was (its owner)
        bool memoryWritten = false;
        QString memoryError; // the memory could not be written
        // Reviews held here are in no memory file: the save must be tried again before the end.
        bool reviewsUnsaved = false;
        QString logError; // saved under a new name whose log could not start from the old one
        bool saved() const { return outcome == Outcome::Saved; }
    };
    // Saves the entries to path (".eng" added when missing). What another program wrote to
    // the file since it was read is never replaced unasked: the student may write over it,
    // name another file (chooseOther, empty to give up) or cancel, both Withheld; the same
    // question comes before replacing an existing file that is not the one open, saying when
    // another program has it open. The previous version is kept as a copy; the memory is
    // written beside it, the log of a new name starts as a copy of the old name's, and the
    // lines of tests the log kept go to it. Every message of the save is shown here, in order.
    SaveReport save(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                    const std::function<QString()>& chooseOther);

    // At the end: false to stay in the program with lines of the history still unwritten.
    // The student is told how many and where they belong, and may try again, leave without
    // them, or, dismissing the question, go back.
    bool leaveUnwrittenLog();
    // The program ends: the lines still kept go to the log if they can, the lock goes.
    void close();

    // The student's answer to a question before a save.
    enum class Answer { Write, AnotherName, Cancel };

private:
    // The question when another program holds the file; false when the student would rather
    // not open it.
    bool lockOrAsk(const QString& path, VocabularyLock& lock);
    Answer beforeSave(const QString& path);
    Answer beforeReplacing(const QString& path);
    // The vocabulary was saved from the name whose log is oldLog to path: that log goes along.
    QString carryLog(const QString& oldLog, const QString& path);
    // The file at path now holds bytes, written here: it is the one held and watched.
    void written(const QString& path, const QByteArray& bytes);
    QString keepBackup(const QString& path);
    void tellMemoryProblems(QStringList problems);

    Dialogs& m_dialogs;
    BackupStore m_backups;
    WordMemory m_memory;
    TestLog m_log;
    VocabularyLock m_lock;
    FileStamp m_stamp;
    QString m_path;
    EngEncoding m_encoding = EngEncoding::Windows1252;
    bool m_busy = false;
    bool m_backupProblemTold = false;
    QByteArray m_known; // the file as read or last written, when it is the one held
};
