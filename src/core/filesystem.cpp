#include "core/filesystem.h"

#include <cstdio>
#include <fcntl.h>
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
