#include "platform/SilentAudio.h"

namespace platform {

AudioOutput &silentAudio() {
    // Never destroyed: sound threads may still ask for it while the program exits.
    static SilentAudio *output = new SilentAudio;
    return *output;
}

} // namespace platform
