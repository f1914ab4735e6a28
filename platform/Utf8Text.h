#ifndef PLATFORM_UTF8_TEXT_H
#define PLATFORM_UTF8_TEXT_H

#include <cstddef>
#include <string>

namespace platform {

// The longest start of text of at most maxBytes bytes that ends between two
// UTF-8 characters, so a cut never leaves half a character behind. Bytes
// that are no UTF-8 count as characters of their own.
std::string utf8Prefix(const std::string &text, size_t maxBytes);

// The text as the toolkit's text nodes can draw it: well-formed UTF-8 of
// characters up to U+FFFF. Any other character, and every byte that is no
// UTF-8, becomes one '?'; a string the toolkit cannot convert would blank
// itself and every string after it in the same node.
std::string utf8Drawable(const std::string &text);

} // namespace platform

#endif
