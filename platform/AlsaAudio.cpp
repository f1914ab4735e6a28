#include "platform/AlsaAudio.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {

namespace {

snd_pcm_format_t formatOf(int sampleWidth) {
    switch (sampleWidth) {
    case 1:
        return SND_PCM_FORMAT_S8;
    case 2:
        return SND_PCM_FORMAT_S16;
    default:
        return SND_PCM_FORMAT_S24; // 24 bits in the low bytes of a native 32-bit word
    }
}

class AlsaPort : public AudioPort {
  public:
    AlsaPort(const std::string &name, const AudioConfig &config, snd_pcm_t *pcm) : AudioPort(name, config), pcm(pcm) {}
    ~AlsaPort() override { close(); }

    bool setRate(int framesPerSecond) override {
        if (framesPerSecond <= 0 || !pcm)
            return false;
        if (configured && framesPerSecond == streamRate)
            return true;
        if (configured) {
            playOut(); // the samples queued so far keep their rate
            snd_pcm_drop(pcm);
        }
        return configure(framesPerSecond);
    }

    int rate() const override { return streamRate; }

    int queued() override {
        snd_pcm_sframes_t delay = 0;
        if (!pcm || !configured || snd_pcm_delay(pcm, &delay) < 0 || delay < 0)
            return 0;
        return int(delay) * config().channels;
    }

    void close() override {
        if (!pcm)
            return;
        if (configured && !stalled())
            playOut(); // a short click would otherwise be cut off
        snd_pcm_close(pcm);
        pcm = nullptr;
    }

  protected:
    // The stream never blocks: a full queue is waited for here, for as long
    // as the caller allows, so a device that stops playing cannot hold the
    // sound thread.
    int writeSome(const void *samples, int sampleCount, double waitSeconds) override {
        if (!pcm || (!configured && !configure(streamRate)))
            return -1;
        const int channels = config().channels;
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples, snd_pcm_uframes_t(sampleCount / channels));
        if (n == -EAGAIN) {
            int ready = snd_pcm_wait(pcm, std::max(1, int(waitSeconds * 1000)));
            if (ready < 0 && snd_pcm_recover(pcm, ready, 1) < 0)
                return -1;
            return 0;
        }
        if (n < 0) {
            // An underrun (the writer was late) or a suspend: restart the stream and go on.
            return snd_pcm_recover(pcm, int(n), 1) < 0 ? -1 : 0;
        }
        return int(n) * channels;
    }

  private:
    // Waits while the device plays what is queued, no longer than that
    // should take and the stall limit; what is left is dropped.
    void playOut() {
        using Clock = std::chrono::steady_clock;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm, &delay) < 0 || delay <= 0)
            return;
        if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED)
            snd_pcm_start(pcm); // fewer samples than the start threshold were written
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(double(delay) / streamRate + audioStallSeconds()));
        while (Clock::now() < end && snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING &&
               snd_pcm_delay(pcm, &delay) == 0 && delay > 0) {
            const double left = double(delay) / streamRate;
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.02)));
        }
    }

    bool configure(int framesPerSecond) {
        const unsigned queueFrames = unsigned(config().queueSize / config().channels);
        const unsigned latency = unsigned(1e6 * queueFrames / framesPerSecond);
        int err = snd_pcm_set_params(pcm, formatOf(config().sampleWidth), SND_PCM_ACCESS_RW_INTERLEAVED,
                                     unsigned(config().channels), unsigned(framesPerSecond), 1, latency);
        if (err < 0) {
            fprintf(stderr, "audio port \"%s\": %s\n", name().c_str(), snd_strerror(err));
            return false;
        }
        configured = true;
        streamRate = framesPerSecond;
        return true;
    }

    snd_pcm_t *pcm;
    bool configured = false;
    int streamRate = defaultAudioRate;
};

} // namespace

bool AlsaAudio::hardwarePresent() {
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
}

std::unique_ptr<AudioPort> AlsaAudio::openPort(const std::string &name, const AudioConfig &config) {
    if (!config.valid())
        return nullptr;
    snd_pcm_t *pcm = nullptr;
    // Opened without waiting, so a busy device means no port rather than a
    // hang; the stream stays non-blocking and writes wait with a limit.
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    return std::make_unique<AlsaPort>(name, config, pcm);
}

AudioOutput &alsaAudio() {
    // Never destroyed: sound threads may still use it while the program exits.
    static AlsaAudio *output = new AlsaAudio("default");
    return *output;
}

} // namespace platform
