#ifndef PLATFORM_HARDWARE_H
#define PLATFORM_HARDWARE_H

// What the machine has. Audio hardware is asked of the selected audio back
// end: for ALSA, whether it finds a sound card.

namespace platform {

bool audioHardwarePresent();

} // namespace platform

#endif
