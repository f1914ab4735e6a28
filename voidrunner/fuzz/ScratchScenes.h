#ifndef VOIDRUNNER_FUZZ_SCRATCH_SCENES_H
#define VOIDRUNNER_FUZZ_SCRATCH_SCENES_H

// What Voidrunner's scene-file fuzz targets share: a scratch folder the
// target runs in, holding a copy of the shipped scene files, where an input
// (its first byte picks one of `files`) stands in for one file at a time.

#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace voidrunnerfuzz {

// The scratch folder, made, filled and entered on the first call.
const suitetest::TempDir &scratchFolder();

// The file as shipped.
std::string shippedScene(const char *file);

// Writes the input, less its first byte, in place of the file it picks from
// `files` and returns that file's index, or -1 for an empty input; puts the
// file back as shipped when the returned guard goes.
class SceneInPlace {
  public:
    SceneInPlace(const char *const *files, int count, const uint8_t *data, size_t size);
    ~SceneInPlace();
    int which = -1;

  private:
    SceneInPlace(const SceneInPlace &) = delete;
    SceneInPlace &operator=(const SceneInPlace &) = delete;
    const char *file = nullptr;
};

// One seed for each file: its index and its shipped text.
suitetest::FuzzSeeds shippedSeeds(const char *const *files, int count);

} // namespace voidrunnerfuzz

#endif
