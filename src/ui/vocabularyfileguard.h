#pragma once

#include "core/filestamp.h"
#include "core/vocabularylock.h"

#include <QString>
#include <optional>

class Dialogs;

// Keeps the file of the open vocabulary from being lost to another program: the file is locked
// while the main window has it, so that a second window opening it says who has it; and a save
// first checks that the file still holds what was read or last written, so that what a second
// window, an editor or a synced folder wrote there is never replaced unasked.
class VocabularyFileGuard {
public:
    explicit VocabularyFileGuard(Dialogs& dialogs) : m_dialogs(dialogs) {}

    // What claim() found of a file about to be read: its lock, and the file as it was just
    // before the reading. Dropped unadopted (the reading failed), it lets the lock go.
    struct Claim {
        VocabularyLock lock;
        FileStamp stamp;
        bool alreadyOurs = false; // the file open now: its lock stays as it is
    };
    // Before the file at path is read: takes its lock or, when another program has the file
    // open, says which and asks whether to open it all the same. Empty when the student would
    // rather not.
    std::optional<Claim> claim(const QString& path);
    // The file claimed was read: it is the one held and watched from now on.
    void adopt(Claim claim);
    // The vocabulary stands for no file any more (a new one, an import): nothing is held.
    void forget();

    enum class Answer { Write, AnotherName, Cancel };
    // Before a save writes path: Write at once unless path is the file read or last written and
    // another program changed it since; then the student's answer to the question.
    Answer beforeSave(const QString& path);
    // A save wrote path: that file is the one held and watched from now on. Its lock is taken
    // if it can be; a file another program has open is saved all the same, unlocked, since
    // its next save asks in turn.
    void saved(const QString& path);

    const VocabularyLock& lock() const { return m_lock; }
    const FileStamp& stamp() const { return m_stamp; }

private:
    Dialogs& m_dialogs;
    VocabularyLock m_lock;
    FileStamp m_stamp;
};
