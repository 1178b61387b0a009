#include "core/vocabularylock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {
// A lock file is written in the instant it is made: one that still says nothing after this
// long was left half-made by a program that died, and holds nothing.
constexpr qint64 kUnreadableLockAgeMs = 5000;
} // namespace

VocabularyLock::VocabularyLock() = default;
VocabularyLock::~VocabularyLock() = default;
VocabularyLock::VocabularyLock(VocabularyLock&& other) noexcept = default;
VocabularyLock& VocabularyLock::operator=(VocabularyLock&& other) noexcept = default;

QString VocabularyLock::lockPathFor(const QString& vocabularyPath) {
    const QFileInfo given(vocabularyPath);
    const QString canonical = given.canonicalFilePath();
    // Two names of one file (a link, a relative name) must meet at one lock.
    const QFileInfo file(canonical.isEmpty() ? given.absoluteFilePath() : canonical);
    return file.dir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".lock"));
}

VocabularyLock::Outcome VocabularyLock::hold(const QString& vocabularyPath) {
    const QString lockPath = lockPathFor(vocabularyPath);
    if (isHeld() && lockPath == m_lockPath)
        return Outcome::Held;
    release();
    m_holder = {};
    auto lock = std::make_unique<QLockFile>(lockPath);
    // The vocabulary stays open for hours: age never makes the lock of a running program stale,
    // only a process that is gone (QLockFile checks its pid, name and boot).
    lock->setStaleLockTime(0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_lockPath = lockPath;
            return Outcome::Held;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return Outcome::Unavailable;
        if (lock->getLockInfo(&m_holder.pid, &m_holder.host, &m_holder.application)) {
            // A lock synced from another computer keeps the time it was made there.
            m_holder.since = QFileInfo(lockPath).lastModified();
            return Outcome::HeldElsewhere;
        }
        // Gone in between, or a lock file that never got its contents.
        const QFileInfo left(lockPath);
        if (left.exists() &&
            left.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnreadableLockAgeMs)
            lock->removeStaleLockFile();
    }
    m_holder = {};
    return Outcome::HeldElsewhere;
}

void VocabularyLock::release() {
    m_lock.reset(); // QLockFile removes its file as it goes
    m_lockPath.clear();
}

bool VocabularyLock::isHeld() const {
    return m_lock && m_lock->isLocked();
}

bool VocabularyLock::holds(const QString& vocabularyPath) const {
    return isHeld() && lockPathFor(vocabularyPath) == m_lockPath;
}
