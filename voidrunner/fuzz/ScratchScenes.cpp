/*
 * Keeps one private copy of the scenes and swaps a single file in it per input. The first call to
 * scratchFolder makes the copy and moves the process into it. SceneInPlace then overwrites the
 * picked file, and its destructor writes the shipped text back.
 */
#include "fuzz/ScratchScenes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace voidrunnerfuzz {

const suitetest::TempDir &scratchFolder() {
    static const suitetest::TempDir *folder = [] {
        static const suitetest::TempDir scratch;
        std::filesystem::copy(VOIDRUNNER_SOURCE_DIR "/data/scenes", scratch.path() + "/scenes");
        if (chdir(scratch.path().c_str()) != 0)
            abort();
        return &scratch;
    }();
    return *folder;
}

std::string shippedScene(const char *file) {
    std::ifstream in(std::string(VOIDRUNNER_SOURCE_DIR "/data/scenes/") + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SceneInPlace::SceneInPlace(const char *const *files, int count, const uint8_t *data, size_t size) {
    if (size == 0)
        return;
    // With 12 files, a first byte of 14 picks file 2; the targets use the quotient, here 1, for a
    // further choice.
    which = data[0] % count;
    file = files[which];
    scratchFolder().write(std::string("scenes/") + file,
                          std::string(reinterpret_cast<const char *>(data + 1), size - 1));
}

SceneInPlace::~SceneInPlace() {
    // The next input changes one file again, with the others as shipped.
    if (file != nullptr)
        scratchFolder().write(std::string("scenes/") + file, shippedScene(file));
}

suitetest::FuzzSeeds shippedSeeds(const char *const *files, int count) {
    suitetest::FuzzSeeds seeds;
    // As i is below count, i % count gives i again, so each seed picks its own file.
    for (int i = 0; i < count; i++)
        seeds.emplace_back(files[i], std::string(1, char(i)) + shippedScene(files[i]));
    return seeds;
}

} // namespace voidrunnerfuzz
