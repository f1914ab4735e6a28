// The replay program of a fuzz target (see FuzzReplay.h): every kept input
// through LLVMFuzzerTestOneInput, or the target's seeds written out.

#include "testing/FuzzReplay.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-seeds")
        return suitetest::writeFuzzSeeds(argv[2], fuzzSeeds()) ? 0 : 1;
    const std::vector<std::string> inputs = suitetest::fuzzInputs(std::vector<std::string>(argv + 1, argv + argc));
    if (inputs.empty()) {
        fprintf(stderr, "Usage: %s corpus-folder-or-file ... | --write-seeds folder\n", argv[0]);
        return 2;
    }
    suitetest::replayingCorpus = true;
    for (const std::string &input : inputs)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
