#include "platform/AlsaAudio.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdio>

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
        if (configured)
            snd_pcm_drain(pcm); // the samples queued so far keep their rate
        return configure(framesPerSecond);
    }

    int rate() const override { return streamRate; }

    bool write(const void *samples, int sampleCount) override {
        if (!pcm || (!configured && !configure(streamRate)))
            return false;
        const int channels = config().channels;
        const char *next = static_cast<const char *>(samples);
        snd_pcm_uframes_t left = snd_pcm_uframes_t(sampleCount / channels);
        const size_t frameBytes = size_t(config().sampleWidth) * channels;
        while (left > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, next, left);
            if (n < 0) {
                // An underrun (the writer was late) or a suspend: restart the stream and go on.
                if (snd_pcm_recover(pcm, int(n), 1) < 0)
                    return false;
                continue;
            }
            next += size_t(n) * frameBytes;
            left -= snd_pcm_uframes_t(n);
        }
        return true;
    }

    int queued() override {
        snd_pcm_sframes_t delay = 0;
        if (!pcm || !configured || snd_pcm_delay(pcm, &delay) < 0 || delay < 0)
            return 0;
        return int(delay) * config().channels;
    }

    void close() override {
        if (!pcm)
            return;
        if (configured)
            snd_pcm_drain(pcm); // a short click would otherwise be cut off
        snd_pcm_close(pcm);
        pcm = nullptr;
    }

  private:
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
    // Opened without waiting, so a busy device means no port rather than a hang;
    // writes then wait as a full queue should.
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (snd_pcm_nonblock(pcm, 0) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaPort>(name, config, pcm);
}

AudioOutput &alsaAudio() {
    // Never destroyed: sound threads may still use it while the program exits.
    static AlsaAudio *output = new AlsaAudio("default");
    return *output;
}

} // namespace platform
