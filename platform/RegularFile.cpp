/*
 * Opens the name first and checks the kind of file on the descriptor, so that what was checked is
 * what gets read, even if the name comes to mean another file meanwhile.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
const char *const notRegular = "not a regular file";
}

int openRegularFile(const std::string &name, std::string &reason) {
    // Not waiting in open, which is where a FIFO would block.
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        reason = strerror(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        // A directory opens for reading without an error, so it is caught here.
        reason = S_ISDIR(info.st_mode) ? strerror(EISDIR) : notRegular;
        close(fd);
        return -1;
    }
    // Only the opening must not wait; reads block as usual again.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE *openRegularStream(const std::string &name, std::string &reason) {
    const int fd = openRegularFile(name, reason);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "r");
    if (file == nullptr) {
        reason = strerror(errno);
        // A failed fdopen does not close the descriptor.
        close(fd);
    }
    return file;
}

std::string unreadableFileText(const std::string &reason) {
    // Reasons are matched by their text, so the locale must not change in between.
    if (reason == strerror(EISDIR))
        return "is a directory, not a scene file";
    if (reason == notRegular)
        return "is not a regular file";
    return "cannot be opened (" + reason + ")";
}

} // namespace platform
