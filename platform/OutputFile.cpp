#include "platform/OutputFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string &target, std::string &error) {
    discard();
    targetName = target;
    std::string::size_type slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat info;
    if (base.empty() || (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        error = "is a directory";
        return false;
    }
    std::string pattern = dir + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    tempName = name.data();
    // Give the new file the mode an ordinary create would, or keep the old one's.
    mode_t mode;
    if (stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    fp = fdopen(fd, "w");
    if (fp == nullptr) {
        error = strerror(errno);
        close(fd);
        unlink(tempName.c_str());
        tempName.clear();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string &error) {
    if (fp == nullptr) {
        error = "not open";
        return false;
    }
    bool failed = fflush(fp) != 0 || ferror(fp);
    int savedErrno = errno;
    if (fclose(fp) != 0 && !failed) {
        failed = true;
        savedErrno = errno;
    }
    fp = nullptr;
    if (!failed && rename(tempName.c_str(), targetName.c_str()) != 0) {
        failed = true;
        savedErrno = errno;
    }
    if (failed) {
        error = strerror(savedErrno);
        unlink(tempName.c_str());
    }
    tempName.clear();
    return !failed;
}

void OutputFile::discard() {
    if (fp != nullptr) {
        fclose(fp);
        fp = nullptr;
    }
    if (!tempName.empty()) {
        unlink(tempName.c_str());
        tempName.clear();
    }
}

} // namespace platform
