#ifndef PLATFORM_SCENE_READER_H
#define PLATFORM_SCENE_READER_H

// The one door for scene data from outside: files named on command lines,
// opened, imported or dropped, standard input, and data pasted or dropped
// from other clients. Every program of the suite reads such data here and
// nowhere else. A scene that cannot be read safely is refused with a reason
// that names its source, and nothing of it reaches the caller.
//
// Call after the toolkit and the program's own classes are initialised.

#include <cstddef>
#include <string>

class SoSeparator;

namespace platform {

// Reads the whole file into one separator, handed back unreferenced; the
// file's folder is searched first for what it names (File nodes, textures).
// Null on failure, with `error` set to a one-line reason naming the file.
SoSeparator *readSceneFile(const std::string &fileName, std::string &error);

// The same for standard input ("-" on a command line).
SoSeparator *readSceneStdin(std::string &error);

// The same for scene data in memory; `label` names it in the reason.
SoSeparator *readSceneBuffer(const void *data, size_t size, const std::string &label, std::string &error);

} // namespace platform

#endif
