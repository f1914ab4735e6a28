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

std::string utf8Drawable(const std::string &text) {
    std::string shown;
    shown.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the second byte
        if (b < 0x80)
            length = 1;
        else if (b >= 0xc2 && b <= 0xdf)
            length = 2;
        else if (b >= 0xe0 && b <= 0xef) {
            length = 3;
            if (b == 0xe0)
                low = 0xa0; // no overlong forms
            else if (b == 0xed)
                high = 0x9f; // no surrogates
        } else if (b >= 0xf0 && b <= 0xf4) {
            length = 4;
            if (b == 0xf0)
                low = 0x90;
            else if (b == 0xf4)
                high = 0x8f;
        }
        bool wellFormed = length > 0 && i + length <= n;
        for (size_t k = 1; wellFormed && k < length; k++) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            wellFormed = k == 1 ? c >= low && c <= high : continuationByte(text[i + k]);
        }
        if (!wellFormed) {
            shown += '?';
            i++;
        } else {
            // Beyond U+FFFF the whole character is one '?'.
            if (length == 4)
                shown += '?';
            else
                shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}

} // namespace platform
