#include "turnery/NumSides.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace {
const int MIN_SIDES = 3, MAX_SIDES = 999; // the field is three digits wide
}

int numSidesFromText(const char *text) {
    long sides = MIN_SIDES; // text that is no number counts as 0, which gives the fewest
    platform::readWholeNumber(text, MIN_SIDES, MAX_SIDES, sides);
    return int(sides);
}

std::string numSidesText(int numSides) {
    return std::to_string(std::clamp(numSides, MIN_SIDES, MAX_SIDES));
}
