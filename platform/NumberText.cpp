/*
 * Reads user-typed numbers through strtol and strtod, wrapped in one sequence: null or blank text
 * is refused, the text is parsed, nothing but blanks may remain, and the result is compared with
 * the caller's range. The verdict is the return value; the number goes out through value.
 */
#include "platform/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Only blanks may follow the number; strtol and strtod skip the ones before it.
bool onlyBlanksFrom(const char *end) {
    while (std::isspace(static_cast<unsigned char>(*end)))
        end++;
    return *end == '\0';
}

bool blank(const char *text) { return onlyBlanksFrom(text); }

} // namespace

NumberRead readWholeNumber(const char *text, long low, long high, long &value) {
    if (text == nullptr || blank(text))
        return NumberRead::notANumber;
    char *end = nullptr;
    // strtol leaves errno as it was on success, so an old ERANGE would make a good number look out
    // of range.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // "abc" stops at its start; "2.5" stops at the point, which is not a blank, so both are
    // refused.
    if (end == text || !onlyBlanksFrom(end))
        return NumberRead::notANumber;
    // Beyond long, strtol gives the end of long it passed.
    if (errno == ERANGE || parsed < low || parsed > high) {
        value = parsed < low ? low : high;
        return NumberRead::outOfRange;
    }
    value = parsed;
    return NumberRead::number;
}

NumberRead readDecimalNumber(const char *text, double low, double high, double &value) {
    if (text == nullptr || blank(text))
        return NumberRead::notANumber;
    char *end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || !onlyBlanksFrom(end) || std::isnan(parsed))
        return NumberRead::notANumber;
    if (!(parsed >= low && parsed <= high) || std::isinf(parsed)) {
        value = parsed < low ? low : high;
        return NumberRead::outOfRange;
    }
    value = parsed;
    return NumberRead::number;
}

// Looks at single characters only: "+-" and empty text pass here, and readWholeNumber turns them
// down later.
bool canBePartOfWholeNumber(const char *text, int length) {
    for (int i = 0; i < length; i++) {
        const char c = text[i];
        if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != ' ')
            return false;
    }
    return true;
}

std::string refusedOptionText(const char *program, const char *option, const char *text, const std::string &wanted) {
    return std::string(program) + ": option " + option + " takes " + wanted + ", not \"" + (text ? text : "") + "\"";
}

} // namespace platform
