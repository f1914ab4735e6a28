#ifndef PLATFORM_RECORDING_AUDIO_H
#define PLATFORM_RECORDING_AUDIO_H

// An audio back end that plays nothing and keeps everything it is given,
// so tests can see exactly what a player would have sent to the sound card:
// every port opened, its configuration, its rates, and each block written.
//
//     platform::RecordingAudio recorder;
//     platform::selectAudioOutput(&recorder);
//     ... play ...
//     platform::selectAudioOutput(nullptr);

#include "platform/AudioPort.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

struct RecordedBlock {
    int rate = 0;                     // the port's rate when it was written
    int samples = 0;                  // samples written in this call
    std::vector<unsigned char> bytes; // samples x the port's sample width
};

struct RecordedPort {
    std::string name;
    AudioConfig config;
    std::vector<int> rates; // every rate set, in order
    std::vector<RecordedBlock> blocks;
    bool closed = false;

    int totalSamples() const;
};

class RecordingAudio : public AudioOutput {
  public:
    RecordingAudio() = default;
    ~RecordingAudio() override;

    bool hardwarePresent() override;
    std::unique_ptr<AudioPort> openPort(const std::string &name, const AudioConfig &config) override;

    // A system without a sound card: hardwarePresent() says so, no port opens.
    void setHardwarePresent(bool present);
    // While held, every write waits, as on a sound card whose queue stays
    // full; held for audioStallSeconds(), the port counts as stalled.
    void holdWrites();
    void releaseWrites();

    // Copies of the ports opened so far, in opening order; with a name, only those.
    std::vector<RecordedPort> ports() const;
    std::vector<RecordedPort> ports(const std::string &name) const;

  private:
    friend class RecordingPort;
    void recordRate(size_t port, int rate);
    bool recordWrite(size_t port, int rate, const void *samples, int sampleCount, double waitSeconds);
    void recordClose(size_t port);

    mutable std::mutex mutex;
    std::condition_variable released;
    bool present = true;
    bool held = false;
    std::vector<RecordedPort> opened;
};

} // namespace platform

#endif
