#ifndef PLATFORM_AUDIO_PORT_H
#define PLATFORM_AUDIO_PORT_H

// Audio output ports: a stream of interleaved samples of one width and
// channel count, written through a queue of bounded size. The back end that
// provides them (ALSA, silent, or a recorder for tests) is chosen at run
// time; every port is opened through the selected one.

#include <memory>
#include <string>

namespace platform {

// How a port is opened. Sizes count samples, not frames: a stereo frame is
// two samples.
struct AudioConfig {
    int sampleWidth = 2; // bytes per sample: 1 (8-bit), 2 (16-bit), 4 (24-bit in the low bytes)
    int channels = 2;    // 1 or 2, interleaved
    int queueSize = 8820;

    bool valid() const;
};

class AudioPort {
  public:
    virtual ~AudioPort();

    // The output rate of this port's stream, in frames per second; ports
    // opened without one play at defaultAudioRate.
    virtual bool setRate(int framesPerSecond) = 0;
    virtual int rate() const = 0;
    // Queues sampleCount samples (a whole number of frames) from samples,
    // waiting while the queue is full. False when the stream failed, or
    // stalled: a device that takes no sample for audioStallSeconds() has
    // stopped playing, and the port then takes nothing more, so a sound
    // thread never waits on it for good.
    bool write(const void *samples, int sampleCount);
    bool stalled() const { return stalledOut; }
    // Samples written but not yet played.
    virtual int queued() = 0;
    // Plays what is queued to the end, then releases the stream. Called by
    // the destructor when not called before.
    virtual void close() = 0;

    const std::string &name() const { return portName; }
    const AudioConfig &config() const { return portConfig; }

  protected:
    AudioPort(const std::string &name, const AudioConfig &config) : portName(name), portConfig(config) {}
    // Queues what fits of sampleCount samples (whole frames), waiting at
    // most waitSeconds for room: the samples taken, 0 when there was no
    // room in that time, negative when the stream failed.
    virtual int writeSome(const void *samples, int sampleCount, double waitSeconds) = 0;

  private:
    std::string portName;
    AudioConfig portConfig;
    bool stalledOut = false;
};

constexpr int defaultAudioRate = 44100;

// How long a write may go without the device taking a sample: 2 seconds,
// which no playing device comes near. Tests make it short.
double audioStallSeconds();
void setAudioStallSeconds(double seconds);

// A provider of ports and the knowledge whether sound can be heard at all.
class AudioOutput {
  public:
    virtual ~AudioOutput();
    // Whether the system has audio hardware (a sound card).
    virtual bool hardwarePresent() = 0;
    // A new port, or null when none can be opened (no device, or it is
    // busy) or the configuration is invalid.
    virtual std::unique_ptr<AudioPort> openPort(const std::string &name, const AudioConfig &config) = 0;
};

// The back end in use: ALSA unless another was selected. Selecting null
// goes back to ALSA. The selected object must outlive every port it opened.
AudioOutput &audioOutput();
void selectAudioOutput(AudioOutput *output);

// openPort of the selected back end.
std::unique_ptr<AudioPort> openAudioPort(const std::string &name, const AudioConfig &config);

} // namespace platform

#endif
