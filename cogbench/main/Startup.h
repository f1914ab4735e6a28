#ifndef COGBENCH_STARTUP_H
#define COGBENCH_STARTUP_H

// The window-free steps of cogbench's start-up: the command line, class
// registration, the resource file and reading scene files. `main` and the
// Open command use them; so do the tests.

#include <string>
#include <vector>

class SoSeparator;

struct CommandLine {
    int soundRequested = 1;
    bool usageRequested = false; // -h or a bad option: the usage text
    bool usageError = false;     // a bad option among them

    std::vector<std::string> files;
};

CommandLine parseCommandLine(int argc, char **argv);

// Prints the usage text to standard error and exits with `status`: 0 when
// asked for with -h, 1 for a usage error.
[[noreturn]] void printUsage(const char *programName, int status);

// Registers every class of the program with the toolkit, bases and engines
// first; must run before any scene or resource file is read. Later calls
// do nothing.
void registerClasses();

// Gives scene reads the time cogbench's pieces take: each builds its axles,
// draggers and engines as it is read, some 2.5 ms a piece here, so that a
// saved mechanism of some thousand pieces outlasted the reader's usual
// 1 s per MB and could not be opened again.
constexpr double sceneReadSecondsPerMegabyte = 60;
// And the nesting cogbench's deep stack holds: an axle placed before its
// leader writes the leader inside itself, so a chain of axles each locked
// onto the next nests as deep as it is long, past the suite's usual 1000
// levels. Reading, wiring, writing and the toolkit's actions take some
// 1.3 KB of stack a level: 100000 levels use an eighth of the 1 GB.
constexpr int sceneNestingLevels = 100000;
void guardSceneReads();

// Reads "cogbenchResourceFile.iv" from the toolkit's search path and keeps
// it referenced for the whole run; null (after a message) when missing.
SoSeparator *readResources();

// Reads the scene files into one separator (unreferenced); null, with a
// message, when there are none or any of them fails; then `reason`, when
// given, holds the one-line reason for the dialogs.
SoSeparator *readSceneFiles(int count, const char *const *names, std::string *reason = nullptr);

#endif
