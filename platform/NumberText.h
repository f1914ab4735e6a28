#ifndef PLATFORM_NUMBER_TEXT_H
#define PLATFORM_NUMBER_TEXT_H

// Numbers the user types into a text field or gives on a command line, read
// one way across the suite: the text must be one decimal number and nothing
// else, blanks around it allowed. Empty text, trailing junk ("12abc"), NaN
// and, for whole numbers, a fraction are no number; the caller decides
// whether a number beyond its range is refused or held to the range.

#include <string>

namespace platform {

enum class NumberRead { number, notANumber, outOfRange };

// On number, value is the text's value; on outOfRange, the nearer end of
// [low, high]; on notANumber it is left alone.
NumberRead readWholeNumber(const char *text, long low, long high, long &value);
// The same for a finite decimal number ("2.5", "-1e3"); infinities are out
// of every range.
NumberRead readDecimalNumber(const char *text, double low, double high, double &value);

// Whether text typed or pasted into a field of whole numbers can be part of
// one: digits, signs and spaces only. A field refuses anything else as it
// comes in, control characters (Ctrl+A) and letters alike.
bool canBePartOfWholeNumber(const char *text, int length);

// The line a program prints before its usage text when an option's value is
// refused: "<program>: option <option> takes <wanted>, not "<text>"".
std::string refusedOptionText(const char *program, const char *option, const char *text, const std::string &wanted);

} // namespace platform

#endif
