/*
 * Passes each call of the interface straight to the system call of the same name, and adds helpers
 * that read a file whole, put errors into words, choose permissions, compare names and make
 * folders. ReadWholeFile opens, reads, checks and closes through the FileSystem it is given, but
 * the checks by name and the making of folders call the system directly, so a replacement set with
 * replaceSystem does not see those. The replacement pointer is the only state the functions share.
 */
#include "core/filesystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int FileSystem::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t FileSystem::read(int fd, void* data, size_t size) {
    return ::read(fd, data, size);
}

ssize_t FileSystem::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileSystem::fchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}

int FileSystem::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int FileSystem::fdatasync(int fd) {
    return ::fdatasync(fd);
}

int FileSystem::fsync(int fd) {
    return ::fsync(fd);
}

int FileSystem::close(int fd) {
    return ::close(fd);
}

int FileSystem::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int FileSystem::unlink(const char* path) {
    return ::unlink(path);
}

int FileSystem::lstat(const char* path, struct stat* st) {
    return ::lstat(path, st);
}

int FileSystem::fstat(int fd, struct stat* st) {
    return ::fstat(fd, st);
}

namespace {
// Borrowed, never deleted here: the object must outlive its use as the replacement.
FileSystem* replacement = nullptr;
}

FileSystem& FileSystem::system() {
    static FileSystem real;
    // Chosen anew at each call; a reference obtained earlier keeps naming the object it was given.
    return replacement ? *replacement : real;
}

void FileSystem::replaceSystem(FileSystem* fs) {
    replacement = fs;
}

QString NotPlainFileReason(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("è una cartella, non un file.");
    // Only a mode from lstat can say this. stat follows links, so in ReadWholeFile a dangling one
    // ends as ENOENT instead.
    if (S_ISLNK(mode))
        return QStringLiteral("è un collegamento simbolico che non porta a un file.");
    return QStringLiteral("non è un file ordinario, ma una pipe o un dispositivo.");
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {
QString openFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("il file non esiste.");
    case EACCES:
    case EPERM:
        return QStringLiteral("non si hanno i permessi per leggerlo.");
    default:
        return QStringLiteral("non è stato possibile aprirlo (%1).").arg(SystemErrorText(error));
    }
}
} // namespace

bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& reason,
                   FileSystem& fs) {
    const QByteArray name = QFile::encodeName(path);
    // Whole units of 1048576 bytes, rounded down: a limit of 67108864 is shown as 64.
    const QString tooBig = QStringLiteral("è troppo grande: più di %1 MB.").arg(maxBytes >> 20);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        reason = openFailure(errno);
        return false;
    }
    reason = NotPlainFileReason(st.st_mode);
    if (!reason.isEmpty())
        return false;
    if (st.st_size > maxBytes) {
        reason = tooBig;
        return false;
    }
    // Without waiting: should a pipe have taken the file's place meanwhile, opening it must not
    // hang, and the check below refuses it.
    const int fd = fs.open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
        reason = openFailure(errno);
        return false;
    }
    // The name may lead to another file since the first check; this asks about the one actually
    // opened, and its size sets the buffer below.
    if (fs.fstat(fd, &st) != 0) {
        // The reason is built before close, which may change errno.
        reason = openFailure(errno);
        fs.close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = NotPlainFileReason(st.st_mode);
        fs.close(fd);
        return false;
    }
    // The file may grow while it is read: no more than the limit is taken in any case.
    const qint64 wanted = std::min<qint64>(qint64(st.st_size), maxBytes) + 1;
    // One byte beyond the expected size lets the end of an unchanged file be seen without growing
    // the buffer: 10 bytes get 11, and the read after the tenth gives 0.
    QByteArray read(wanted, Qt::Uninitialized);
    qint64 done = 0;
    // There is always room for at least one byte, so a read of 0 can only mean the end. Reaching
    // maxBytes + 1 proves the file too large, while exactly maxBytes is accepted.
    while (done <= maxBytes) {
        if (done == read.size())
            read.resize(std::min<qint64>(read.size() * 2, maxBytes + 1));
        const ssize_t n = fs.read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = QStringLiteral("errore di lettura (%1).").arg(SystemErrorText(errno));
            fs.close(fd);
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    fs.close(fd);
    if (done > maxBytes) {
        reason = tooBig;
        return false;
    }
    read.truncate(done);
    // The caller's bytes change only on success.
    bytes = std::move(read);
    return true;
}

mode_t ModeForFilesOf(const QString& vocabularyPath) {
    struct stat st;
    if (::stat(QFile::encodeName(vocabularyPath).constData(), &st) != 0)
        return 0666;
    // Execute and special bits are dropped: 0755 gives 0644, and 0440 gives 0640.
    return (st.st_mode & 0666) | 0600;
}

bool IsSameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    // Empty for a missing file, hence the check: two different missing files must not compare
    // equal.
    const QString canonical = first.canonicalFilePath();
    if (!canonical.isEmpty() && canonical == second.canonicalFilePath())
        return true;
    struct stat x, y;
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

bool MakePrivateFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // Outermost first, since mkdir makes one level at a time.
    QStringList missing;
    QString at = absolute;
    while (!QFileInfo(at).isDir()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        // The root is its own parent; without this the climb would never end.
        if (up == at)
            return false;
        at = up;
    }
    for (const QString& folder : std::as_const(missing)) {
        // Another program may have made the folder meanwhile. If a plain file took the name
        // instead, the next mkdir or the final check fails.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(absolute).isDir();
}
