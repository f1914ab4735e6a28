/*
 * Masks text byte by byte, so its length never changes; the list version passes each string
 * through a temporary copy.
 */
#include "convToAscii.h"

#include <Inventor/fields/SoMFString.h>

#include <cstring>

char *convToAscii(const SbString &s) {
    const char *text = s.getString();
    size_t length = strlen(text);
    char *copy = new char[length + 1];
    memcpy(copy, text, length + 1);
    // A UTF-8 é, bytes C3 A9, becomes two underscores.
    for (size_t i = 0; i < length; i++)
        if ((unsigned char)copy[i] >= 0x80)
            copy[i] = '_';
    return copy;
}

void asciiStrings(SoMFString &strings) {
    for (int i = 0; i < strings.getNum(); i++) {
        char *ascii = convToAscii(strings[i]);
        strings.set1Value(i, SbString(ascii));
        delete[] ascii;
    }
}
