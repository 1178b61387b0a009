#include "core/filesystem.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int FileSystem::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t FileSystem::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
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

FileSystem& FileSystem::system() {
    static FileSystem real;
    return real;
}

bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& reason) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        reason = errno == EACCES ? QStringLiteral("non si hanno i permessi per leggerlo.")
                                 : QStringLiteral("il file non esiste.");
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = QStringLiteral("è una cartella, non un file.");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = QStringLiteral("non è un file ordinario, ma una pipe o un dispositivo.");
        return false;
    }
    const QString tooBig = QStringLiteral("è troppo grande: più di %1 MB.").arg(maxBytes >> 20);
    if (st.st_size > maxBytes) {
        reason = tooBig;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("non si hanno i permessi per leggerlo.");
        return false;
    }
    // The file may grow while it is read: no more than the limit is taken in any case.
    bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        reason = QStringLiteral("errore di lettura.");
        return false;
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        reason = tooBig;
        return false;
    }
    return true;
}
