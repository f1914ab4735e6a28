#include "platform/Utf8Text.h"

namespace platform {

namespace {
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }
} // namespace

std::string utf8Prefix(const std::string &text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    // A character has at most three continuation bytes; a longer run is no
    // UTF-8, and backing over it would throw away more than one character.
    size_t cut = maxBytes;
    while (cut > 0 && maxBytes - cut < 3 && continuationByte(text[cut]))
        cut--;
    if (continuationByte(text[cut]))
        cut = maxBytes;
    return text.substr(0, cut);
}

} // namespace platform
