#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class QLockFile;

// Marks a vocabulary as open in this program with a hidden lock file beside it (".verbi.eng.lock"
// beside "verbi.eng"), so that a second program about to open the same file learns who has it.
// The mark lasts while the object holds it and goes with it; one left by a program that ended
// without removing it (a crash, a power cut) is taken over, since its process is gone.
class VocabularyLock {
public:
    enum class Outcome {
        Held,          // the file is ours until release()
        HeldElsewhere, // another running program has it: holder() says which
        Unavailable,   // no lock can be made there (a read-only folder, a full disk)
    };
    struct Holder {
        qint64 pid = 0;
        QString host;        // the computer it runs on
        QString application; // the name of its program
        QDateTime since;     // when the lock was made (its file's time); invalid when unknown
    };

    VocabularyLock();
    ~VocabularyLock();
    VocabularyLock(VocabularyLock&& other) noexcept;
    VocabularyLock& operator=(VocabularyLock&& other) noexcept;

    // The lock file that marks vocabularyPath: beside the file itself, a symbolic link followed.
    static QString lockPathFor(const QString& vocabularyPath);

    // Takes the lock of vocabularyPath, releasing any other this object holds. Taking again
    // the one already held keeps it.
    Outcome hold(const QString& vocabularyPath);
    void release();

    bool isHeld() const;
    // Whether the lock held now is that of vocabularyPath.
    bool holds(const QString& vocabularyPath) const;
    // Who holds the lock after hold() gave HeldElsewhere; a zero pid when the lock file says
    // nothing readable.
    Holder holder() const { return m_holder; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_lockPath;
    Holder m_holder;
};
