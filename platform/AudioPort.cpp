/*
 * Feeds sound to a port piece by piece, giving up when the device stops taking it, and chooses the
 * back end that opens ports. write() repeats the port's writeSome() and measures the time since
 * samples were last taken against a limit shared by all ports. A port that reaches it is marked
 * stalled, and write() then refuses at once. Ports come from the selected back end, or from ALSA
 * while none is selected.
 */
#include "platform/AudioPort.h"

#include "platform/AlsaAudio.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace platform {

bool AudioConfig::valid() const {
    // The queue is counted in samples over all channels and must hold whole frames: for 2
    // channels, 4 passes and 5 does not.
    return (sampleWidth == 1 || sampleWidth == 2 || sampleWidth == 4) && (channels == 1 || channels == 2) &&
           queueSize >= channels && queueSize % channels == 0;
}

AudioPort::~AudioPort() = default;

namespace {
std::atomic<double> stallSeconds{2.0};
} // namespace

double audioStallSeconds() { return stallSeconds.load(); }
void setAudioStallSeconds(double seconds) { stallSeconds.store(seconds); }

bool AudioPort::write(const void *samples, int sampleCount) {
    const int channels = portConfig.channels;
    if (stalledOut || sampleCount < 0 || sampleCount % channels != 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const double limit = audioStallSeconds();
    const char *next = static_cast<const char *>(samples);
    int left = sampleCount;
    Clock::time_point lastTaken = Clock::now();
    while (left > 0) {
        const double waited = std::chrono::duration<double>(Clock::now() - lastTaken).count();
        if (waited >= limit) {
            stalledOut = true;
            fprintf(stderr, "audio port \"%s\": the device took no sound for %g seconds; the sound is dropped\n",
                    portName.c_str(), limit);
            return false;
        }
        const int taken = writeSome(next, left, limit - waited);
        if (taken < 0)
            return false;
        if (taken > 0) {
            // taken counts samples while next moves in bytes: 100 samples of width 2 advance it by
            // 200.
            next += size_t(taken) * portConfig.sampleWidth;
            left -= taken;
            // Progress restarts the limit, so a long sound may take longer than it in total.
            lastTaken = Clock::now();
        }
    }
    return true;
}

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
