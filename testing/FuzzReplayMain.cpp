// The replay program of a fuzz target (see FuzzReplay.h): every kept input
// through LLVMFuzzerTestOneInput, or the target's seeds written out. With
// "--shard K/N" first, only every Nth input from the Kth on (counting from
// 0): N such runs side by side replay each input once.

#include "testing/FuzzReplay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// "K/N" with 0 <= K < N; false for anything else.
bool parseShard(const std::string &text, size_t &shard, size_t &shards) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        return false;
    char *end = nullptr;
    const unsigned long k = strtoul(text.c_str(), &end, 10);
    if (end != text.c_str() + slash)
        return false;
    const unsigned long n = strtoul(text.c_str() + slash + 1, &end, 10);
    if (*end != '\0' || n == 0 || k >= n)
        return false;
    shard = k;
    shards = n;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-seeds")
        return suitetest::writeFuzzSeeds(argv[2], fuzzSeeds()) ? 0 : 1;
    size_t shard = 0, shards = 1;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--shard") {
        if (!parseShard(argv[2], shard, shards)) {
            fprintf(stderr, "%s: --shard wants K/N with K from 0 to N-1, not \"%s\"\n", argv[0], argv[2]);
            return 2;
        }
        first = 3;
    }
    const std::vector<std::string> inputs = suitetest::fuzzInputs(std::vector<std::string>(argv + first, argv + argc));
    if (inputs.empty()) {
        fprintf(stderr, "Usage: %s [--shard K/N] corpus-folder-or-file ... | --write-seeds folder\n", argv[0]);
        return 2;
    }
    suitetest::replayingCorpus = true;
    size_t replayed = 0;
    for (size_t i = shard; i < inputs.size(); i += shards) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(inputs[i].data()), inputs[i].size());
        replayed++;
    }
    if (shards > 1)
        printf("%zu of %zu inputs replayed (shard %zu of %zu)\n", replayed, inputs.size(), shard, shards);
    else
        printf("%zu inputs replayed\n", replayed);
    return 0;
}
