/*
 * Turns the sides field's text into a number and back, clamping both ways to one range, so shown
 * text reads back unchanged.
 */
#include "turnery/NumSides.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace {
const int MIN_SIDES = 3, MAX_SIDES = 999; // the field is three digits wide
}

int numSidesFromText(const char *text, int current) {
    long sides = current;
    platform::readWholeNumber(text, MIN_SIDES, MAX_SIDES, sides);
    return int(sides);
}

std::string numSidesText(int numSides) {
    return std::to_string(std::clamp(numSides, MIN_SIDES, MAX_SIDES));
}
