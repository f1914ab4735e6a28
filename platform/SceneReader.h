#ifndef PLATFORM_SCENE_READER_H
#define PLATFORM_SCENE_READER_H

// The one door for scene data from outside: files named on command lines,
// opened, imported or dropped, standard input, and data pasted or dropped
// from other clients. Every program of the suite reads such data here and
// nowhere else. A scene that cannot be read safely is refused with a reason
// that names its source, and nothing of it reaches the caller.
//
// The data is scanned first, and what breaks the toolkit's reader outright
// is refused there. What only a read can judge (node kits, paths, images,
// classes the program does not know, binary data, long tokens) is read in a
// child process forked from the program, under limits of time and memory,
// and handed back in the toolkit's binary form; image files are decoded
// there too. The read graph is checked for cycles and depth before the
// caller sees it. File nodes (the class GuardedFile, registered over the
// toolkit's File on the first read) are read through the same guards.
// Bytes after binary scene data that form no more objects (a second file
// joined on, the tail of a cut file) are left out, as the toolkit's reader
// leaves them, and a line on standard error says so, naming the source.
//
// What a read says on standard error (the toolkit's read errors, what the
// program's classes say of the nodes they read) stands there once, after
// the read, even where the child and the program both read the scene; up
// to 1 MB of it, then a line says the rest is left out.
//
// Call after the toolkit and the program's own classes are initialised: the
// child knows the classes the program had registered when it was forked.

#include <cstddef>
#include <string>

class SoSeparator;

namespace platform {

// Reads the whole file (a regular file: streams come through standard
// input) into one separator, handed back unreferenced; the
// file's folder is searched first for what it names (File nodes, textures).
// Null on failure, with `error` set to a one-line reason naming the file.
SoSeparator *readSceneFile(const std::string &fileName, std::string &error);

// The same for standard input ("-" on a command line).
SoSeparator *readSceneStdin(std::string &error);

// The same for scene data in memory; `label` names it in the reason.
SoSeparator *readSceneBuffer(const void *data, size_t size, const std::string &label, std::string &error);

// What the separator of a read holds.
enum class SceneTop {
    AsReadAll, // as the toolkit's read-everything call: a file holding one separator gives that separator
    EveryNode, // always a new separator with the file's top-level nodes as its children
};

// readSceneFile with the shape of the result chosen; `couldNotOpen`, when
// given, tells a file that could not be opened from one that was refused.
SoSeparator *readSceneFile(const std::string &fileName, std::string &error, SceneTop top, bool *couldNotOpen = nullptr);

// Whether the scene being read on this thread is the copy a reading process
// hands back: the program's classes read it there once already, so what a
// node sets up from the values it reads stands in the copy as that read
// set it up, and is not to be set up from the values a second time.
bool readingHandedBackScene();

// Whether the reason the last failed read on this thread gave has already
// been written to standard error: a toolkit read error is, before the read returns,
// with where it occurred. A caller that prints reasons leaves that one
// out, so that nothing is said twice; other reasons only it can print.
bool readReasonPrinted();

// Prints the reason of a failed read on a line of its own to standard
// error, unless readReasonPrinted() says it stands there already.
void printReadReason(const std::string &reason);

// How reads are guarded; the defaults suit every program.
struct SceneReadPolicy {
    bool alwaysIsolate = false; // read every scene in a child, not only those the scan asks for
    double seconds = 0;         // the child's time; 0: baseSeconds and secondsPerMegabyte per MB of input
    size_t memoryBytes = 0;     // the child's memory beyond the program's; 0: 2 GB or 64 times the input
    long long nodeVisits = 0;   // nodes the check of a scene's indices may walk; 0: 20 million
    double baseSeconds = 20;
    // A program whose scenes are mostly node kits that build engines and
    // draggers as they are read takes far longer per byte than 1 s per MB.
    double secondsPerMegabyte = 1;
    // Levels a scene may nest; 0: maxNesting, what a usual stack survives.
    // A program running on a deep stack (DeepStack.h) may allow more.
    int nestingLevels = 0;
};
void setSceneReadPolicy(const SceneReadPolicy &policy);
SceneReadPolicy sceneReadPolicy();

} // namespace platform

#endif
