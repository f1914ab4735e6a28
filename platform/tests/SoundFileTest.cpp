// Opening sound files for the players: a container that says it holds more
// than the file does is taken as ending where the file ends, so the audio
// library neither reads chunk headers past the end for as long as the
// claim runs nor loses what a file cut short holds; a chunk size that
// would bring the library back to where it was ends the chunks.

#include "platform/SoundFile.h"

#include "testing/InventorTest.h"
#include "testing/SoundFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

std::string withSize(std::string bytes, uint32_t size) {
    for (int i = 0; i < 4; i++)
        bytes[size_t(4 + i)] = char(size >> (24 - 8 * i));
    return bytes;
}

size_t openDescriptors() {
    size_t n = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        n += !entry.path().empty();
    return n;
}

TEST(SoundFileTest, AContainerClaimingMoreThanTheFileHoldsEndsWithTheFile) {
    suitetest::TempDir dir;
    const std::string path = dir.file("tone.aiff");
    ASSERT_TRUE(suitetest::writeSoundFile(path, 22050, 1, 16, 2000,
                                          [](int f, int) { return int32_t(std::lround(900 * std::sin(f * 0.1))); }));
    const std::string whole = suitetest::readFile(path);
    ASSERT_EQ(whole.compare(0, 4, "FORM"), 0);
    const struct {
        const char *what;
        std::string bytes;
        long frames; // that play, -1 when the file does not open
    } cases[] = {
        {"as written", whole, 2000},
        {"a container of gigabytes", withSize(whole, 0xfffffff0u), 2000},
        {"cut short by 1000 frames", whole.substr(0, whole.size() - 2000), 1000},
        {"cut short, a container of gigabytes", withSize(whole.substr(0, whole.size() - 2000), 0xfffffff0u), 1000},
        {"cut in its header", withSize(whole.substr(0, 24), 0xfffffff0u), -1},
        {"no channels", [&] { std::string b = whole; b[21] = 0; b[20] = 0; return b; }(), -1},
        {"compressed by no known means", [&] { std::string b = whole; b.replace(8, 4, "AIFC"); return b; }(), -1},
    };
    const size_t before = openDescriptors();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        AFfilehandle file = platform::openSoundFile(dir.write("case.aiff", c.bytes));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(file != AF_NULL_FILEHANDLE, c.frames >= 0);
        if (file == AF_NULL_FILEHANDLE)
            continue;
        std::vector<int16_t> samples(4000);
        long frames = 0;
        for (int n; (n = afReadFrames(file, AF_DEFAULT_TRACK, samples.data(), 500)) > 0;)
            frames += n;
        EXPECT_EQ(frames, c.frames);
        afCloseFile(file);
    }
    // A chunk whose size the library's 32-bit sum of sizes wraps round to
    // where it was, after the format: it reads no further.
    std::string wrapping = whole.substr(0, 38) + "JUNK\xff\xff\xff\xf8" + whole.substr(38);
    wrapping = withSize(wrapping, uint32_t(wrapping.size() - 8));
    const auto start = std::chrono::steady_clock::now();
    if (AFfilehandle file = platform::openSoundFile(dir.write("wrapping.aiff", wrapping)))
        afCloseFile(file);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(openDescriptors(), before) << "every descriptor is closed, on failure too";
}

} // namespace
