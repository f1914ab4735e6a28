#ifndef PLATFORM_SILENT_AUDIO_H
#define PLATFORM_SILENT_AUDIO_H

// An audio back end without hardware: no sound card, and no port opens.

#include "platform/AudioPort.h"

namespace platform {

class SilentAudio : public AudioOutput {
  public:
    bool hardwarePresent() override { return false; }
    std::unique_ptr<AudioPort> openPort(const std::string &, const AudioConfig &) override { return nullptr; }
};

AudioOutput &silentAudio();

} // namespace platform

#endif
