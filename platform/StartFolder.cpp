/*
 * Works out the start folder afresh on each call and puts it before relative names as plain text,
 * so "." and ".." stay in the result.
 */
#include "platform/StartFolder.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char *const startFolderVariable = "INVENTOR_SUITE_START_DIR";

std::string startFolder() {
    const char *given = getenv(startFolderVariable);
    struct stat info;
    // A relative value is refused, since it would depend on the current working directory.
    if (given && given[0] == '/' && stat(given, &info) == 0 && S_ISDIR(info.st_mode))
        return given;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here))
        return here;
    return "/";
}

std::string fromStartFolder(const std::string &name) {
    if (name.empty() || name[0] == '/')
        return name;
    std::string folder = startFolder();
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

} // namespace platform
