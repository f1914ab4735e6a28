#ifndef PLATFORM_ALSA_AUDIO_H
#define PLATFORM_ALSA_AUDIO_H

// The audio back end of the sound card, through ALSA's default device.
// Each port is a playback stream of its own with its own rate; the device
// mixes them where it can, and a busy device makes openPort fail.

#include "platform/AudioPort.h"

namespace platform {

AudioOutput &alsaAudio();

} // namespace platform

#endif
