#include "platform/MenuAccelerator.h"

namespace platform {

std::string motifAccelerator(const std::string &accelerator) {
    std::string result;
    bool afterEvent = false;
    for (char c : accelerator) {
        if (afterEvent && (c == ' ' || c == '\t'))
            continue;
        afterEvent = c == '>';
        result += c;
    }
    return result;
}

} // namespace platform
