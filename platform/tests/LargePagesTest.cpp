#include "platform/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/mman.h>

namespace {

const uintptr_t LARGE = uintptr_t(2) << 20;

// The large-page memory /proc/self/smaps reports for the mapping holding `at`, in KB.
long largePageKB(const void *at) {
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t address = reinterpret_cast<uintptr_t>(at);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long begin, end;
        if (sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2) {
            inside = begin <= address && address < end;
            continue;
        }
        long kb;
        if (inside && sscanf(line.c_str(), "AnonHugePages: %ld kB", &kb) == 1)
            return kb;
    }
    return 0;
}

std::string thpSetting() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(setting, line);
    return line.empty() ? "[never]" : line;
}

} // namespace

TEST(LargePagesTest, PagesAreCountedOnceEach) {
    const struct {
        std::vector<uintptr_t> addresses;
        size_t pages;
    } cases[] = {
        {{}, 0},
        {{0x10000, 0x10000, 0x10fff}, 1},
        {{0x10fff, 0x11000}, 2},
        {{0x30000, 0x10000, 0x20000, 0x10008}, 3},
    };
    for (const auto &c : cases) {
        std::vector<const void *> addresses;
        for (uintptr_t a : c.addresses)
            addresses.push_back(reinterpret_cast<const void *>(a));
        EXPECT_EQ(platform::pagesHolding(addresses), c.pages) << c.addresses.size() << " addresses";
    }
}

// The objects of a walk stay as they were, whether or not the kernel could
// back them with large pages; where it says it did, the pages are large.
TEST(LargePagesTest, BackedMemoryKeepsItsBytes) {
    const size_t size = 3 * LARGE;
    void *mapped = mmap(nullptr, size + LARGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    unsigned char *region =
        reinterpret_cast<unsigned char *>((reinterpret_cast<uintptr_t>(mapped) + LARGE - 1) & ~(LARGE - 1));
    for (size_t i = 0; i < size; i++)
        region[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    std::vector<const void *> objects;
    for (size_t at = 100; at < size; at += 4096 * 3)
        objects.push_back(region + at);

    const size_t before = platform::largePagesBacked();
    platform::backWithLargePages(objects);
    platform::waitForLargePages();
    const size_t backed = platform::largePagesBacked() - before;

    size_t wrong = 0;
    for (size_t i = 0; i < size; i++)
        wrong += region[i] != static_cast<unsigned char>(i * 7 + (i >> 12));
    EXPECT_EQ(wrong, 0u);
    // A kernel with large pages switched off backs none; any other backs
    // fresh memory of its own at once.
    if (thpSetting().find("[never]") == std::string::npos) {
        EXPECT_EQ(backed, 3u) << "transparent huge pages: " << thpSetting();
        EXPECT_GE(largePageKB(region), long(3 * LARGE / 1024));
    } else {
        EXPECT_EQ(backed, 0u);
    }
    munmap(mapped, size + LARGE);
}
