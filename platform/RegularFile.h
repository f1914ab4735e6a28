#ifndef PLATFORM_REGULAR_FILE_H
#define PLATFORM_REGULAR_FILE_H

// Opening a named file for reading only when it is a regular file. A FIFO
// would hold the reader until some writer came, and a device may never end;
// players and readers that work in the background must not wait on either.

#include <cstdio>
#include <string>

namespace platform {

// A descriptor open for reading (blocking, close-on-exec), or -1 with the
// reason: the system's, or that the name is not a regular file.
int openRegularFile(const std::string &name, std::string &reason);
// The same as a stream for reading, or null with the reason.
FILE *openRegularStream(const std::string &name, std::string &reason);

// What every reader of the suite says after the name of a scene file it
// cannot take, from the reason openRegularFile gave: "is a directory, not a
// scene file", "is not a regular file" or "cannot be opened (<reason>)".
std::string unreadableFileText(const std::string &reason);

} // namespace platform

#endif
