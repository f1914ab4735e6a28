#include "platform/AudioPort.h"

#include "platform/AlsaAudio.h"

#include <atomic>

namespace platform {

bool AudioConfig::valid() const {
    return (sampleWidth == 1 || sampleWidth == 2 || sampleWidth == 4) && (channels == 1 || channels == 2) &&
           queueSize >= channels && queueSize % channels == 0;
}

AudioPort::~AudioPort() = default;

AudioOutput::~AudioOutput() = default;

namespace {
// Sound threads read it while the main thread may select another.
std::atomic<AudioOutput *> selected{nullptr};
} // namespace

AudioOutput &audioOutput() {
    AudioOutput *output = selected.load();
    return output ? *output : alsaAudio();
}

void selectAudioOutput(AudioOutput *output) { selected.store(output); }

std::unique_ptr<AudioPort> openAudioPort(const std::string &name, const AudioConfig &config) {
    return audioOutput().openPort(name, config);
}

} // namespace platform
