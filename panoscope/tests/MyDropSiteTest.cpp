// GoogleTest before the X headers, whose macros clash with it.
#include <gtest/gtest.h>

#include "panoscope/MyDropSite.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// Pointer and length go in separately, because the records are parted by NUL bytes and a C string
// would end at the first one.
std::vector<std::string> parse(const std::string &bytes) {
    std::vector<std::string> names;
    MyDropSite::parseIcon(0, bytes.data(), bytes.size(), names);
    return names;
}

} // namespace

TEST(MyDropSiteTest, IconRecordsGiveTheNamesOfFilesInOrder) {
    using S = std::string;
    struct Case {
        const char *name;
        // Built with an explicit length, since the constructor without one would stop at the first
        // NUL. For instance, "Category:File Name:/a.iv" and its NUL take 19 + 5 + 1 = 25 bytes.
        S bytes;
        std::vector<S> names;
    } cases[] = {
        {"three files", S("Category:File Name:/a.iv\0Category:File Name:/b.obj\0Category:File Name:/c.wrl\0", 78),
         {"/a.iv", "/b.obj", "/c.wrl"}},
        {"other categories skipped", S("Category:Dir Name:/tmp\0Category:File Name:/a.iv\0", 47), {"/a.iv"}},
        {"only other categories", S("Category:Printer Name:lp\0", 25), {}},
        {"a name ends at the first blank", S("Category:File Name:/a.iv extra\0", 31), {"/a.iv"}},
        {"the last record without its NUL", S("Category:File Name:/a.iv\0Category:File Name:/b.iv", 49), {"/a.iv", "/b.iv"}},
        {"shorter than two bytes", S("C", 1), {}},
        {"an empty name", S("Category:File Name:\0", 20), {}},
        {"a name longer than a path can be", "Category:File Name:/" + S(PATH_MAX + 10, 'x'), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse(c.bytes), c.names) << c.name;
}

// The result is 0 when the two lists share nothing or the source offers nothing. In the first case
// both 12 and 10 are accepted by the site, and 12 wins because the source lists it first, though
// the site lists it last.
TEST(MyDropSiteTest, TheSourcesOrderChoosesTheTarget) {
    const Atom imports[] = {10, 11, 12};
    struct Case {
        std::vector<Atom> exports;
        Atom chosen;
    } cases[] = {
        {{12, 10}, 12}, // the source's first usable target, not the site's
        {{5, 6, 11}, 11},
        {{5, 6}, 0},
        {{}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyDropSite::chooseTarget(c.exports.data(), int(c.exports.size()), imports, 3), c.chosen);
}
