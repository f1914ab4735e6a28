/*
 * Saves a file so that, for a regular target, the old text stays until commit. open resolves the
 * target's links and picks one of three modes: a temporary file renamed over the target, a memory
 * buffer copied into the existing file, or a stream straight to a descriptor or special file.
 * commit finishes according to that mode and reports the first failure as text. discard drops
 * whatever is left over; it runs at the start of open, at the end of commit and in the destructor.
 */
#include "platform/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Linux's own limit on links followed in one name.
constexpr int maxLinkHops = 40;

// For "/a" and for "/" itself the parent is "/", so ".." at the root stays there.
std::string parentOf(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string joined(const std::string &folder, const std::string &name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The parts go in front of those still waiting, so a link's target is walked before the rest of
// the name: with "c" pending, a link to "x/y" leaves x, y, c. Empty parts are dropped, so "a//b"
// gives a and b.
void pushComponents(std::deque<std::string> &pending, const std::string &path) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

// A new file has exists false with error 0. The info field is filled only when exists is true, so
// throughProc and error have to be looked at first.
struct Resolution {
    std::string path;          // the name after every link
    bool exists = false;
    bool throughProc = false;  // a descriptor's link in /proc, which only the kernel can follow
    int descriptor = -1;       // when it is one of this process's own descriptors
    struct stat info {};
    int error = 0;
    bool protectedLink = false;
};

// Follows the links in name one component at a time, as the kernel does,
// applying the protected-symlinks rule whether or not the system enforces it.
Resolution resolve(const std::string &name) {
    Resolution r;
    std::string current = "/";
    if (name[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) {
            r.error = errno;
            return r;
        }
        current = here;
    }
    std::deque<std::string> pending;
    pushComponents(pending, name);
    int hops = 0;
    while (!pending.empty()) {
        std::string part = pending.front();
        pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            current = parentOf(current);
            continue;
        }
        std::string next = joined(current, part);
        struct stat info;
        if (lstat(next.c_str(), &info) != 0) {
            // Only the last part may be missing; a missing folder on the way is an error.
            if (errno == ENOENT && pending.empty()) {
                r.path = next; // a new file
                return r;
            }
            r.error = errno;
            return r;
        }
        if (S_ISLNK(info.st_mode)) {
            if (++hops > maxLinkHops) {
                r.error = ELOOP;
                return r;
            }
            struct stat folder;
            // In a sticky folder that others may write, such as /tmp, a link is followed only if
            // it belongs to the effective user or to the folder's owner.
            if (stat(current.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
                info.st_uid != geteuid() && info.st_uid != folder.st_uid) {
                r.error = EACCES;
                r.protectedLink = true;
                return r;
            }
            // The text of such a link can be something like "pipe:[123]", which is no path to
            // walk. /dev/stdout usually arrives here by way of /proc/self, which by now has been
            // replaced by the process number.
            if (current.rfind("/proc/", 0) == 0 && current.size() > 3 &&
                current.compare(current.size() - 3, 3, "/fd") == 0) {
                r.throughProc = true;
                r.path = next;
                std::string self = "/proc/" + std::to_string(getpid()) + "/";
                // The number is usable as a descriptor only under this process's own entry; for
                // another process it stays -1 and the link is opened by name.
                if ((current == self + "fd" || current.rfind(self + "task/", 0) == 0) &&
                    part.find_first_not_of("0123456789") == std::string::npos)
                    r.descriptor = atoi(part.c_str());
                return r;
            }
            // Links in /proc may report size 0, hence the PATH_MAX fallback. The extra byte shows
            // truncation: for a link of 10 bytes the buffer has 11, and a result of 11 means the
            // link has grown since lstat.
            std::vector<char> target(size_t(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
            ssize_t n = readlink(next.c_str(), target.data(), target.size());
            if (n < 0 || size_t(n) >= target.size()) {
                r.error = n < 0 ? errno : ENAMETOOLONG;
                return r;
            }
            std::string to(target.data(), size_t(n));
            // A relative target goes on from the folder holding the link, which current still
            // names.
            if (!to.empty() && to[0] == '/')
                current = "/";
            pushComponents(pending, to);
            continue;
        }
        if (!pending.empty() && !S_ISDIR(info.st_mode)) {
            r.error = ENOTDIR;
            return r;
        }
        current = next;
    }
    r.path = current;
    if (stat(current.c_str(), &r.info) != 0) {
        r.error = errno;
        return r;
    }
    r.exists = true;
    return r;
}

// AT_EACCESS checks with the effective ids, the ones a later open is judged by.
bool writable(const std::string &path, int how) { return faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0; }

// pwrite may take less than it was given, so the loop goes on from done. On failure errno holds
// the reason, which the caller reads.
bool writeAll(int fd, const char *data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string &target, std::string &error) {
    discard();
    if (target.empty()) {
        error = strerror(ENOENT);
        return false;
    }
    // resolve drops empty parts, so "out/" would otherwise be taken for the file "out".
    if (target.back() == '/') {
        error = strerror(EISDIR);
        return false;
    }
    Resolution r = resolve(target);
    if (r.throughProc)
        return openDirect(r.path, r.descriptor, error);
    if (r.error != 0) {
        error = strerror(r.error);
        if (r.protectedLink)
            error += " (a symbolic link of another user in a folder others may write)";
        return false;
    }
    if (r.exists && S_ISDIR(r.info.st_mode)) {
        error = strerror(EISDIR);
        return false;
    }
    // A rename would put a regular file in place of the device or FIFO, so these are written
    // directly.
    if (r.exists && !S_ISREG(r.info.st_mode))
        return openDirect(r.path, -1, error);
    // Renaming over a file needs permission on its folder only; without this test a read-only file
    // would be replaced.
    if (r.exists && !writable(r.path, W_OK)) {
        error = strerror(errno);
        return false;
    }
    targetName = r.path;
    oldSize = r.exists ? r.info.st_size : 0;

    const std::string folder = parentOf(r.path);
    // A rename would cut this name off from the file's other hard links, and a folder that cannot
    // be written takes no temporary file.
    bool inPlace = r.exists && (r.info.st_nlink > 1 || !writable(folder, W_OK | X_OK));
    if (!inPlace) {
        // The temporary file is in the target's own folder because rename cannot cross file
        // systems: "/home/a/out.txt" gets "/home/a/.out.txt.XXXXXX", whose X's mkstemp fills in.
        std::string pattern = folder + "/." + r.path.substr(r.path.rfind('/') + 1) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0) {
            error = strerror(errno);
            return false;
        }
        tempName = name.data();
        mode_t fileMode;
        if (r.exists) {
            // A new file that cannot have the old one's owner and group
            // would take them from this user: keep the old file instead.
            if (fchown(fd, r.info.st_uid, r.info.st_gid) != 0)
                inPlace = true;
            fileMode = r.info.st_mode & 07777;
        } else {
            // The mask can be read only by setting it, so it is put back at once. mkstemp makes
            // files private to the user; with mask 022 the new file gets 0644, as a plain open
            // would give.
            mode_t mask = umask(0);
            umask(mask);
            fileMode = 0666 & ~mask;
        }
        if (!inPlace) {
            // This follows fchown because a change of owner can clear the set-id bits.
            fchmod(fd, fileMode);
            fp = fdopen(fd, "w");
            if (fp == nullptr) {
                error = strerror(errno);
                close(fd);
                unlink(tempName.c_str());
                tempName.clear();
                return false;
            }
            mode = Mode::replace;
            return true;
        }
        close(fd);
        unlink(tempName.c_str());
        tempName.clear();
    }
    // The text collects in memory, and the old file is not touched before commitInPlace.
    fp = open_memstream(&memory, &memorySize);
    if (fp == nullptr) {
        error = strerror(errno);
        return false;
    }
    mode = Mode::inPlace;
    return true;
}

bool OutputFile::openDirect(const std::string &name, int descriptor, std::string &error) {
    int fd;
    if (descriptor >= 0) {
        // Writing through a copy of the descriptor keeps its offset and its
        // append mode: "-o /dev/stdout >> log" adds to the log.
        fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            error = strerror(errno);
            return false;
        }
    } else {
        // Without a reader a FIFO would hold the program until one comes.
        fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            struct stat info;
            bool fifo = errno == ENXIO && stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
            error = fifo ? "no program is reading the FIFO" : strerror(errno);
            return false;
        }
        // With the flag cleared, a full pipe makes writes wait instead of failing with EAGAIN.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    fp = fdopen(fd, "w");
    if (fp == nullptr) {
        error = strerror(errno);
        close(fd);
        return false;
    }
    targetName = name;
    mode = Mode::direct;
    return true;
}

bool OutputFile::commit(std::string &error) {
    if (fp == nullptr) {
        error = "not open";
        return false;
    }
    bool done = false;
    switch (mode) {
    case Mode::replace:
        done = commitReplace(error);
        break;
    case Mode::inPlace:
        done = commitInPlace(error);
        break;
    case Mode::direct:
        done = commitDirect(error);
        break;
    }
    // After a failed replace tempName is still set, so this removes the temporary file; after a
    // successful one it is already empty.
    discard();
    return done;
}

bool OutputFile::commitReplace(std::string &error) {
    int failure = 0;
    if (fflush(fp) != 0 || ferror(fp))
        failure = errno ? errno : EIO;
    // On the disk before the name moves, so a crash leaves the old or the new text, never an empty file.
    if (failure == 0 && fsync(fileno(fp)) != 0)
        failure = errno;
    if (fclose(fp) != 0 && failure == 0)
        failure = errno;
    // fclose releases the stream even when it fails; a null fp keeps discard from closing it
    // twice.
    fp = nullptr;
    if (failure == 0 && rename(tempName.c_str(), targetName.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        error = strerror(failure);
        return false;
    }
    tempName.clear();
    // Syncing the folder puts the rename itself on the disk. The new file is already in place, so
    // a failure here is not reported.
    int folder = ::open(parentOf(targetName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

bool OutputFile::commitInPlace(std::string &error) {
    // Besides finding errors, the flush brings memory and memorySize up to date; before it they
    // may not match what was written.
    if (fflush(fp) != 0 || ferror(fp)) {
        error = strerror(errno ? errno : ENOMEM);
        return false;
    }
    int fd = ::open(targetName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    // Reserving the space first turns a full disk into a refusal before
    // any of the old text is overwritten.
    if (off_t(memorySize) > oldSize) {
        int err = posix_fallocate(fd, 0, off_t(memorySize));
        // A file system that cannot reserve space is no reason to refuse. Otherwise the old size
        // is restored: growing 100 bytes to 300 on a full disk cuts the file back to 100.
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL && err != ENOSYS) {
            if (ftruncate(fd, oldSize) != 0) {
                // The size could not be put back; the reason below still holds.
            }
            close(fd);
            error = strerror(err);
            return false;
        }
    }
    int failure = 0;
    // The cut comes after the write: 100 new bytes over 300 old ones would leave 200 old bytes at
    // the end. The chain stops at the first failure, so errno belongs to that step.
    if (!writeAll(fd, memory, memorySize) || ftruncate(fd, off_t(memorySize)) != 0 || fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        error = strerror(failure);
        return false;
    }
    return true;
}

bool OutputFile::commitDirect(std::string &error) {
    int failure = 0;
    if (fflush(fp) != 0 || ferror(fp))
        failure = errno ? errno : EIO;
    // Pipes, terminals and the null device have nothing to flush.
    if (failure == 0 && fsync(fileno(fp)) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        failure = errno;
    if (fclose(fp) != 0 && failure == 0)
        failure = errno;
    fp = nullptr;
    if (failure != 0) {
        error = strerror(failure);
        return false;
    }
    return true;
}

void OutputFile::discard() {
    // The stream goes first, since closing a memory stream still updates memory and memorySize. In
    // direct mode closing also sends out any text still buffered.
    if (fp != nullptr) {
        fclose(fp);
        fp = nullptr;
    }
    free(memory);
    memory = nullptr;
    memorySize = 0;
    if (!tempName.empty()) {
        unlink(tempName.c_str());
        tempName.clear();
    }
    targetName.clear();
    oldSize = 0;
}

std::string failedSaveText(const std::string &name, const std::string &reason) {
    return "Error creating file " + name + ": " + reason;
}

} // namespace platform
