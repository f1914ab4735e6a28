#ifndef PLATFORM_ALSA_AUDIO_H
#define PLATFORM_ALSA_AUDIO_H

// The audio back end of the sound card, through ALSA. Each port is a
// playback stream of its own with its own rate; the device mixes them where
// it can, and a busy device makes openPort fail.

#include "platform/AudioPort.h"

#include <string>

namespace platform {

class AlsaAudio : public AudioOutput {
  public:
    // device: an ALSA playback device name, such as "default".
    explicit AlsaAudio(const std::string &device) : device(device) {}

    // Whether ALSA finds a sound card.
    bool hardwarePresent() override;
    std::unique_ptr<AudioPort> openPort(const std::string &name, const AudioConfig &config) override;

  private:
    std::string device;
};

// The back end on ALSA's default device, the one the programs play through.
AudioOutput &alsaAudio();

} // namespace platform

#endif
