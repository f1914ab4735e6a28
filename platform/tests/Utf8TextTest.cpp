#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8TextTest, ACutFallsBetweenCharacters) {
    const std::string e = "\xc3\xa9";         // two bytes
    const std::string euro = "\xe2\x82\xac";  // three
    const std::string clef = "\xf0\x9d\x84\x9e"; // four
    const struct {
        std::string text;
        size_t maxBytes;
        std::string cut;
    } cases[] = {
        {"short", 10, "short"},
        {"exact", 5, "exact"},
        {"abcdef", 3, "abc"},
        {"ab" + e, 3, "ab"},
        {"ab" + e, 4, "ab" + e},
        {"a" + euro + "b", 2, "a"},
        {"a" + euro + "b", 3, "a"},
        {"a" + euro + "b", 4, "a" + euro},
        {"a" + clef, 4, "a"},
        {clef + clef, 7, clef},
        {e, 1, ""},
        // Bytes that are no UTF-8 are cut where the limit is.
        {"a\x80\x80\x80\x80\x80", 4, "a\x80\x80\x80"},
        {"\xff\xfe\xfd", 2, "\xff\xfe"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::utf8Prefix(c.text, c.maxBytes), c.cut) << c.text << " to " << c.maxBytes;
}

} // namespace
