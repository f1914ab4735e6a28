#ifndef TESTING_HOSTILE_SCENES_H
#define TESTING_HOSTILE_SCENES_H

// Small scene files, one for each kind of input that crashes, hangs or
// exhausts the toolkit's reader, for every program's reading tests and as
// seeds for the reader's fuzz target. Each is complete in itself (the File
// node cases name themselves or their own folder). Needs the toolkit
// initialised: the binary cases are made by its writer.

#include <string>
#include <vector>

namespace suitetest {

struct HostileScene {
    std::string what;     // the kind, for test traces
    std::string fileName; // what to call it when written out
    std::string bytes;
    std::string reason; // part of the refusal; empty where the child's failure varies
};

const std::vector<HostileScene> &hostileScenes();

// The toolkit's binary form of the first node of a scene given as text.
std::string binaryOf(const std::string &text);

} // namespace suitetest

#endif
