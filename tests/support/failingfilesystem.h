#pragma once

// File systems that fail where a real disk may, for the tests of what a failed save leaves.

#include "core/filesystem.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>

// The sync of one folder fails: a file put in its place there is not known to be on the disk.
struct FolderSyncFails : FileSystem {
    explicit FolderSyncFails(const QString& folderPath) : folder(QFile::encodeName(folderPath)) {}
    QByteArray folder;
    int folderFd = -1;
    int open(const char* path, int flags, mode_t mode) override {
        const int fd = FileSystem::open(path, flags, mode);
        if ((flags & O_DIRECTORY) && folder == path)
            folderFd = fd;
        return fd;
    }
    int fsync(int fd) override {
        if (fd != folderFd)
            return FileSystem::fsync(fd);
        errno = EIO;
        return -1;
    }
};
