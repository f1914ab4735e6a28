#ifndef PLATFORM_START_FOLDER_H
#define PLATFORM_START_FOLDER_H

// The folder the user started a program from. The programs run inside their
// data folders, so names the user gives (command line, file dialogs) are
// taken relative to where the user stood, which the launcher passes on in
// the environment variable below.

#include <string>

namespace platform {

// The environment variable the launcher sets to the caller's folder.
extern const char *const startFolderVariable; // "INVENTOR_SUITE_START_DIR"

// The folder the user started in: the launcher's variable when it names a
// folder, otherwise the working directory.
std::string startFolder();

// A name the user gave, made absolute against the start folder; absolute
// names and the empty name are returned as they are.
std::string fromStartFolder(const std::string &name);

} // namespace platform

#endif
