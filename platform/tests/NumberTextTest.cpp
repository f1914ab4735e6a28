/*
 * Checks how text becomes whole or decimal numbers within a range, and which characters a
 * whole-number field accepts. The readers return a NumberRead and set the value through a
 * reference, so both are compared: text that is no number leaves the value alone, and a number out
 * of range sets it to the nearer limit.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using platform::NumberRead;

namespace {

TEST(NumberTextTest, WholeNumbersAreTheWholeTextOrRefused) {
    const struct {
        const char *text;
        NumberRead read;
        long value; // what the caller gets; 77 is the value it had
    } cases[] = {
        {"12", NumberRead::number, 12},
        {" -5 ", NumberRead::number, -5},
        {"+8\n", NumberRead::number, 8},
        {"12abc", NumberRead::notANumber, 77},
        {"abc", NumberRead::notANumber, 77},
        {"", NumberRead::notANumber, 77},
        {"   ", NumberRead::notANumber, 77},
        {"-", NumberRead::notANumber, 77},
        {"2.5", NumberRead::notANumber, 77},
        {"0x10", NumberRead::notANumber, 77},
        {"1 2", NumberRead::notANumber, 77},
        {"nan", NumberRead::notANumber, 77},
        {"101", NumberRead::outOfRange, 100},
        {"-101", NumberRead::outOfRange, -100},
        {"99999999999999999999", NumberRead::outOfRange, 100},
        {"-99999999999999999999", NumberRead::outOfRange, -100},
    };
    for (const auto &c : cases) {
        // Set afresh for each case, so an untouched value shows as 77 and not as the last case's
        // result. With limits -100 and 100, "101" must give 100 and "12abc" must leave 77.
        long value = 77;
        EXPECT_EQ(platform::readWholeNumber(c.text, -100, 100, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    long value = 77;
    // A null text is refused like an empty one.
    EXPECT_EQ(platform::readWholeNumber(nullptr, 0, 1, value), NumberRead::notANumber);
    // Beyond long itself, even with the whole of long allowed.
    EXPECT_EQ(platform::readWholeNumber("99999999999999999999", LONG_MIN, LONG_MAX, value), NumberRead::outOfRange);
    EXPECT_EQ(platform::readWholeNumber("9223372036854775807", LONG_MIN, LONG_MAX, value), NumberRead::number);
    EXPECT_EQ(value, LONG_MAX);
}

// Infinity and 1e400, which is too large for a double, count as out of range and give the limit,
// while nan in either case is no number at all.
TEST(NumberTextTest, DecimalNumbersAreFiniteAndTheWholeText) {
    const struct {
        const char *text;
        NumberRead read;
        double value;
    } cases[] = {
        {"0.75", NumberRead::number, 0.75},
        {" -1e1 ", NumberRead::number, -10},
        {"3", NumberRead::number, 3},
        {"0.5abc", NumberRead::notANumber, 77},
        {"1.0.0", NumberRead::notANumber, 77},
        {"", NumberRead::notANumber, 77},
        {"nan", NumberRead::notANumber, 77},
        {"-NaN", NumberRead::notANumber, 77},
        {"inf", NumberRead::outOfRange, 100},
        {"-infinity", NumberRead::outOfRange, -100},
        {"1e400", NumberRead::outOfRange, 100},
        {"100.5", NumberRead::outOfRange, 100},
    };
    for (const auto &c : cases) {
        double value = 77;
        EXPECT_EQ(platform::readDecimalNumber(c.text, -100, 100, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

// What a field of whole numbers lets in as it is typed or pasted.
TEST(NumberTextTest, OnlyDigitsSignsAndSpacesCanBePartOfAWholeNumber) {
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {"7", true},   {"120", true},  {"-", true},    {"+", true},   {" ", true},    {"", true},
        {"\x01", false}, {"\t", false}, {"\n", false}, {"a", false},  {"1a", false},  {".", false},
        {"\x7f", false}, {"\xc3\xa9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::canBePartOfWholeNumber(c.text, int(std::strlen(c.text))), c.taken) << '"' << c.text << '"';
    // The length given is what counts: a NUL in pasted text is no digit.
    EXPECT_FALSE(platform::canBePartOfWholeNumber("1\0002", 3));
    // The x lies beyond the given length of 2 and must not be looked at.
    EXPECT_TRUE(platform::canBePartOfWholeNumber("12x", 2));
}

} // namespace
