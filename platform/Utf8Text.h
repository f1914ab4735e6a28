#ifndef PLATFORM_UTF8_TEXT_H
#define PLATFORM_UTF8_TEXT_H

#include <cstddef>
#include <string>

namespace platform {

// The longest start of text of at most maxBytes bytes that ends between two
// UTF-8 characters, so a cut never leaves half a character behind. Bytes
// that are no UTF-8 count as characters of their own.
std::string utf8Prefix(const std::string &text, size_t maxBytes);

} // namespace platform

#endif
