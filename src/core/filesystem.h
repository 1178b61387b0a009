#pragma once

#include <QtGlobal>
#include <sys/stat.h>
#include <sys/types.h>

// The system calls a save makes, behind one small interface, so that a test can make any of
// them fail the way a full disk, an exceeded quota or a failing network share does: such
// errors often surface only at the data sync or at close. Each function does what the system
// call of the same name does, returns what it returns and leaves its error in errno.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* data, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fdatasync(int fd);
    virtual int fsync(int fd);
    // The descriptor is gone afterwards even when an error is returned.
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int lstat(const char* path, struct stat* st);
    virtual int fstat(int fd, struct stat* st);

    // The one every save uses unless told otherwise: the real one, or the one a test has put
    // in its place with replaceSystem (nullptr gives the real one back).
    static FileSystem& system();
    static void replaceSystem(FileSystem* fs);
};

class QByteArray;
class QString;

// Reads the whole of a plain file of at most maxBytes bytes. False, with an Italian reason that
// ends in a full stop, when it is missing, a folder, something other than a plain file (a pipe
// or a device, whose reading could wait for ever or never end), larger than maxBytes, or cannot
// be read; the reason names what the system said (no permission, an input/output error...).
// A symbolic link counts as the file it points to.
bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& reason,
                   FileSystem& fs = FileSystem::system());

// Why something that is there is not a plain file to read or replace ("è una cartella, non un
// file."), or empty for a plain file; st_mode as stat gives it.
QString NotPlainFileReason(mode_t mode);

// The system's own words for an error number.
QString SystemErrorText(int error);

// The permissions for a file the program makes from a vocabulary (a copy of it, its log): read
// by the same people as the vocabulary, and always read and written by its owner. 0666 (for
// the umask to trim) when the vocabulary is not there.
mode_t ModeForFilesOf(const QString& vocabularyPath);

// Whether the two names lead to one file: the same absolute name (also for a file not there
// yet), the same file through a symbolic link, or the same device and inode (a hard link).
bool IsSameFile(const QString& a, const QString& b);

// Creates the folder and any missing one above it, each readable by its owner alone: the
// program's folders hold copies of vocabularies, which may be private. Folders already there
// are left as they are. False when one cannot be made.
bool MakePrivateFolders(const QString& path);
