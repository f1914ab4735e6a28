#include "turnery/NumSides.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {
const int MIN_SIDES = 3, MAX_SIDES = 999; // the field is three digits wide
}

int numSidesFromText(const char *text) {
    long value = 0;
    if (text) {
        char *end = nullptr;
        errno = 0;
        const long parsed = std::strtol(text, &end, 10);
        while (end && *end && std::isspace(static_cast<unsigned char>(*end)))
            end++;
        if (end != text && end && *end == '\0')
            value = parsed; // out of range, strtol gives the end of the range, which clamps the same
    }
    return int(std::clamp<long>(value, MIN_SIDES, MAX_SIDES));
}

std::string numSidesText(int numSides) {
    return std::to_string(std::clamp(numSides, MIN_SIDES, MAX_SIDES));
}
