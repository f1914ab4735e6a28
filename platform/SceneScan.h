#ifndef PLATFORM_SCENE_SCAN_H
#define PLATFORM_SCENE_SCAN_H

// A quick look over scene data before the toolkit's reader sees it. Some
// inputs break that reader outright (over-long first lines and number or
// name tokens, deep nesting, a USE naming nothing): those are refused here.
// Others can only be judged by reading them (node kits, paths, images,
// unknown classes, binary data, tokens too long for the toolkit's integer
// reader wherever it might meet them): those are marked for a read in a
// child process. Anything else is read in the process as it stands.

#include <cstddef>
#include <string>

namespace platform {

struct SceneScan {
    enum Verdict { Plain, Isolate, Refuse };
    Verdict verdict = Plain;
    // For Refuse, what is wrong (with its line); for Isolate, the construct seen.
    std::string reason;
    // Whether the text can make a node appear twice in the graph or bring
    // in another file's graph; without either, the graph is a tree no
    // deeper than the text's nesting, and needs no further check.
    bool usesNodesAgain = false;
    bool includesFiles = false;
};

// Bounds well inside what the toolkit's reader survives.
constexpr size_t maxFirstLine = 80;
constexpr size_t maxNumberLength = 48;
constexpr size_t maxNameLength = 127;
// Levels of nesting that the reader, the writer and the toolkit's actions
// (each recursive) survive on a usual 8 MB stack; a program with a deeper
// stack may allow more (SceneReadPolicy::nestingLevels).
constexpr int maxNesting = 1000;

SceneScan scanScene(const char *data, size_t size, int nestingLimit = maxNesting);

} // namespace platform

#endif
