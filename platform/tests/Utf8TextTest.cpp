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

TEST(Utf8TextTest, WhatTheToolkitCannotDrawBecomesQuestionMarks) {
    const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac", lastBmp = "\xef\xbf\xbf";
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain a\tb", "plain a\tb"},
        {e + euro + lastBmp, e + euro + lastBmp},
        {"x\xf0\x9f\x98\x80y", "x?y"},       // beyond U+FFFF: one mark for the character
        {"\xff\xfe", "??"},                    // no UTF-8 at all: one mark a byte
        {"a\x80" "b", "a?b"},                   // a lone continuation byte
        {"\xc0\xaf", "??"},                    // an overlong '/'
        {"\xe0\x80\xaf", "???"},
        {"\xed\xa0\x80", "???"},              // a surrogate
        {"\xf4\x90\x80\x80", "????"},        // beyond U+10FFFF
        {"ab\xe2\x82", "ab??"},                // cut off at the end
        {"\xc3" + e, "?" + e},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::utf8Drawable(c.text), c.shown) << c.text;
}

} // namespace
