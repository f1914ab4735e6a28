#ifndef DOWNGRADER_CONV_TO_ASCII_H
#define DOWNGRADER_CONV_TO_ASCII_H

#include <Inventor/SbString.h>

class SoMFString;

// A new copy (free it with delete[]) of the text with every byte of value
// 0x80 or more replaced by '_', since older readers take 7-bit text only.
char *convToAscii(const SbString &s);

// Replaces each string of the list by its 7-bit form.
void asciiStrings(SoMFString &strings);

#endif
