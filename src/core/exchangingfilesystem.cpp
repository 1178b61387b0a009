/*
 * Passes file calls on to m_inner while recording what a save writes and what its rename pushes
 * out. open, write and close follow one created file at a time and gather its bytes in m_written.
 * rename swaps the new file with the old one and keeps the old bytes; keepUnseen, called before
 * the next rename, saves them as a copy when they match neither of the contents it is given.
 */
#include "core/exchangingfilesystem.h"

#include "core/engwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <typeinfo>

namespace {
constexpr qint64 kMaxDisplacedBytes = 256 * 1024 * 1024;
} // namespace

int ExchangingFileSystem::open(const char* path, int flags, mode_t mode) {
    const int fd = m_inner.open(path, flags, mode);
    // Opening a file just to read leaves the record alone; creating another one starts it afresh.
    if (fd >= 0 && (flags & O_CREAT) && (flags & O_ACCMODE) != O_RDONLY) {
        m_writing = fd;
        m_written.clear();
    }
    return fd;
}
ssize_t ExchangingFileSystem::read(int fd, void* data, size_t size) {
    return m_inner.read(fd, data, size);
}
ssize_t ExchangingFileSystem::write(int fd, const void* data, size_t size) {
    const ssize_t n = m_inner.write(fd, data, size);
    // Records only what was accepted: if 1000 of 4096 bytes are written, 1000 are appended.
    if (fd == m_writing && n > 0)
        m_written.append(static_cast<const char*>(data), n);
    return n;
}
int ExchangingFileSystem::fchown(int fd, uid_t owner, gid_t group) {
    return m_inner.fchown(fd, owner, group);
}
int ExchangingFileSystem::fchmod(int fd, mode_t mode) {
    return m_inner.fchmod(fd, mode);
}
int ExchangingFileSystem::fdatasync(int fd) {
    return m_inner.fdatasync(fd);
}
int ExchangingFileSystem::fsync(int fd) {
    return m_inner.fsync(fd);
}
int ExchangingFileSystem::close(int fd) {
    // The system may reuse this number for another file, whose bytes must not join the record.
    if (fd == m_writing)
        m_writing = -1;
    return m_inner.close(fd);
}
int ExchangingFileSystem::unlink(const char* path) {
    return m_inner.unlink(path);
}

int ExchangingFileSystem::rename(const char* from, const char* to) {
    m_displacedAFile = false;
    m_displaced.clear();
    // A stand-in of a test decides its renames itself.
    if (typeid(m_inner) != typeid(FileSystem))
        return m_inner.rename(from, to);
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0) {
        // Nothing to swap with (the file is new, or an engine has it away for a moment), or a
        // file system that cannot swap: a plain rename.
        return m_inner.rename(from, to);
    }
    // Tells an empty old file from none at all, as m_displaced is empty in both cases.
    m_displacedAFile = true;
    QString reason;
    // After the swap, from names the old file. Reading it only now also catches a change made just
    // before the swap.
    ReadWholeFile(QFile::decodeName(from), kMaxDisplacedBytes, m_displaced, reason, m_inner);
    ::unlink(from);
    return 0;
}

bool ExchangingFileSystem::keepUnseen(const QString& path, const QByteArray& checked,
                                      const QByteArray& written) {
    if (!m_displacedAFile || m_displaced == checked || m_displaced == written)
        return false;
    // Named as Syncthing names its copies, so that the next merge finds it like any other.
    const QFileInfo file(path);
    const QString name = file.fileName();
    // "lista.eng" splits into "lista" and ".eng"; a name whose only dot comes first stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 10; ++n) {
        const QString copy = file.dir().filePath(QStringLiteral("%1.sync-conflict-%2-QUARVL%3%4")
                                                     .arg(stem, stamp)
                                                     .arg(n)
                                                     .arg(extension));
        if (QFileInfo::exists(copy))
            continue;
        QString reason;
        // Goes through m_inner because this object's own rename would clear m_displaced, the very
        // bytes being written.
        return WriteWholeFile(copy, m_displaced, reason, m_inner, nullptr, ModeForFilesOf(path));
    }
    return false;
}
