#ifndef TURNERY_NUM_SIDES_H
#define TURNERY_NUM_SIDES_H

#include <string>

// The number of faces around that the "# sides" field asks for: a whole
// decimal number, blanks around it allowed, clamped to 3..999; anything
// else counts as 0 and so gives 3.
int numSidesFromText(const char *text);

// The text the field shows for a number of faces.
std::string numSidesText(int numSides);

#endif
