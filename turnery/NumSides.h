#ifndef TURNERY_NUM_SIDES_H
#define TURNERY_NUM_SIDES_H

#include <string>

// The number of faces around that the "# sides" field asks for: a whole
// decimal number, blanks around it allowed, clamped to 3..999. Text that is
// no whole number is refused: the field keeps `current`.
int numSidesFromText(const char *text, int current);

// The text the field shows for a number of faces.
std::string numSidesText(int numSides);

#endif
