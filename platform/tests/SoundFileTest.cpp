// Opening sound files for the players: a file cut short of what its
// container says it holds is refused at once, where the audio library
// would read chunk headers past its end for as long as the claim runs.

#include "platform/SoundFile.h"

#include "testing/InventorTest.h"
#include "testing/SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string withSize(std::string bytes, uint32_t size, bool bigEndian) {
    for (int i = 0; i < 4; i++)
        bytes[size_t(4 + i)] = char(size >> (bigEndian ? 24 - 8 * i : 8 * i));
    return bytes;
}

TEST(SoundFileTest, FilesHoldingLessThanTheirContainerSaysAreRefused) {
    suitetest::TempDir dir;
    const std::string path = dir.file("tone.aiff");
    ASSERT_TRUE(suitetest::writeSoundFile(path, 22050, 1, 16, 200,
                                          [](int f, int) { return int32_t(std::lround(900 * std::sin(f * 0.1))); }));
    const std::string whole = suitetest::readFile(path);
    ASSERT_EQ(whole.compare(0, 4, "FORM"), 0);
    std::string riff = withSize(whole, uint32_t(whole.size() - 8), false);
    riff.replace(0, 4, "RIFF");
    const struct {
        const char *what;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"as written", whole, true},
        {"a container of gigabytes", withSize(whole, 0xfffffff0u, true), false},
        {"one byte more than it holds", withSize(whole, uint32_t(whole.size() - 7), true), false},
        {"cut short", whole.substr(0, whole.size() - 100), false},
        {"a RIFF container that fits", riff, true},
        {"a RIFF container of gigabytes", withSize(riff, 0xfffffff0u, false), false},
        {"no container", "not a sound", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.write("case.aiff", c.bytes);
        const int fd = open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(platform::soundFileWhole(fd), c.whole);
        close(fd);
    }
    // The players' opening refuses the cut file rather than reading on.
    EXPECT_NE(platform::openSoundFile(dir.write("good.aiff", whole)), AF_NULL_FILEHANDLE);
    EXPECT_EQ(platform::openSoundFile(dir.write("huge.aiff", withSize(whole, 0xfffffff0u, true))), AF_NULL_FILEHANDLE);
}

} // namespace
