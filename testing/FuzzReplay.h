#ifndef TESTING_FUZZ_REPLAY_H
#define TESTING_FUZZ_REPLAY_H

// Replaying a fuzz target's kept inputs without libFuzzer, so a test catches
// a regression on any input a campaign kept. A target linked with
// FuzzReplayMain.cpp defines fuzzSeeds(); the replay program then takes
//   REPLAY folder-or-file ...     every file under them through the target
//   REPLAY --write-seeds FOLDER   the seeds written there, for a campaign

#include <functional>
#include <string>
#include <utility>
#include <vector>

class SoNode;

namespace suitetest {

// Name and bytes of each seed input.
using FuzzSeeds = std::vector<std::pair<std::string, std::string>>;

// The bytes of every file named and of every file under the folders named,
// in a fixed order.
std::vector<std::string> fuzzInputs(const std::vector<std::string> &paths);

// Writes the seeds into folder (made when missing); false when one failed.
bool writeFuzzSeeds(const std::string &folder, const FuzzSeeds &seeds);

// What a fuzz target does with a graph it was given, so that a broken one
// faults there: aborts when a node lies under itself, then applies a
// bounding-box action, a callback action that makes every shape's
// primitives (as drawing does), a pick along a ray through the middle of
// the scene and a write action (into memory).
void applyActions(SoNode *graph);

// Runs work in a child process, as a program does that keeps a process for
// each input, and hands back to the fuzzer the code the child covered.
// Aborts, naming what, when the child did not come to the end of work
// (a signal, or an exit inside it such as a sanitizer's report).
void runInChildProcess(const std::function<void()> &work, const std::string &what);

// The guarded reader's limits for fuzz inputs, which are small: a reading
// child that needs more than 2 s (20 s in a sanitizer build's replay of the
// kept inputs) or 512 MB for one is stuck.
void limitReadsForFuzzing();
// Set by the replay program before the first input.
extern bool replayingCorpus;

} // namespace suitetest

// Defined by each target replayed through FuzzReplayMain.cpp.
suitetest::FuzzSeeds fuzzSeeds();

#endif
