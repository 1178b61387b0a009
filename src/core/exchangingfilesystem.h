#pragma once

#include "core/filesystem.h"

#include <QByteArray>
#include <QString>

// The file system of a save into a folder that a sync engine may change at any moment, even
// between the check that the file is still the one read and the rename that replaces it: the
// rename swaps the new file with the old one in one step (RENAME_EXCHANGE), so that the
// version it displaced can be read afterwards and, when it is not the one checked, kept. Every
// other call, and the rename where the swap cannot be made (a file system without it, a
// stand-in of a test), goes to `inner` unchanged.
class ExchangingFileSystem : public FileSystem {
public:
    explicit ExchangingFileSystem(FileSystem& inner = FileSystem::system()) : m_inner(inner) {}

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* data, size_t size) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int fchmod(int fd, mode_t mode) override;
    int fdatasync(int fd) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;

    // What was written to the last file made (the new version, before any rename): what the
    // save put in place, even if an engine replaced it the next instant.
    const QByteArray& written() const { return m_written; }

    // Whether the last rename displaced a file, and what it held.
    bool displacedAFile() const { return m_displacedAFile; }
    const QByteArray& displaced() const { return m_displaced; }

    // The displaced version, when it is neither `checked` (the one the save knew of) nor
    // `written`, is put beside path as a conflict copy, for the next merge to take in; false
    // when nothing needed keeping, or it could not be kept.
    bool keepUnseen(const QString& path, const QByteArray& checked, const QByteArray& written);

private:
    FileSystem& m_inner;
    int m_writing = -1; // the descriptor of the file being made
    QByteArray m_written;
    bool m_displacedAFile = false;
    QByteArray m_displaced;
};
