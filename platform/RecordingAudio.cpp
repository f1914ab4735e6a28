/*
 * Audio ports that keep in memory what is written to them. A port handed out is a thin front: it
 * holds its place in the recorder's list and passes rates, blocks and its closing on to it. The
 * recorder keeps the records, under one mutex, so they can be read after the port is gone. It must
 * outlive its ports, which hold a reference to it and report to it even while being destroyed.
 */
#include "platform/RecordingAudio.h"

#include <chrono>

namespace platform {

int RecordedPort::totalSamples() const {
    int total = 0;
    for (const RecordedBlock &block : blocks)
        total += block.samples;
    return total;
}

class RecordingPort : public AudioPort {
  public:
    RecordingPort(RecordingAudio &recorder, size_t index, const std::string &name, const AudioConfig &config)
        : AudioPort(name, config), recorder(recorder), index(index) {}
    ~RecordingPort() override { close(); }

    bool setRate(int framesPerSecond) override {
        if (open && framesPerSecond > 0) {
            streamRate = framesPerSecond;
            recorder.recordRate(index, framesPerSecond);
        }
        return open && framesPerSecond > 0;
    }
    int rate() const override { return streamRate; }
    int writeSome(const void *samples, int sampleCount, double waitSeconds) override {
        if (!open)
            return -1;
        // All or nothing: a wait that runs out gives 0, where a closed port gives -1.
        return recorder.recordWrite(index, streamRate, samples, sampleCount, waitSeconds) ? sampleCount : 0;
    }
    // Played at once.
    int queued() override { return 0; }
    void close() override {
        // The destructor closes again, so the flag keeps the recorder from being told twice.
        if (open)
            recorder.recordClose(index);
        open = false;
    }

  private:
    RecordingAudio &recorder;
    // An index, since a growing vector moves its entries; none is removed, so it stays valid.
    size_t index;
    int streamRate = defaultAudioRate;
    bool open = true;
};

RecordingAudio::~RecordingAudio() { releaseWrites(); }

bool RecordingAudio::hardwarePresent() {
    std::lock_guard<std::mutex> lock(mutex);
    return present;
}

std::unique_ptr<AudioPort> RecordingAudio::openPort(const std::string &name, const AudioConfig &config) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!present || !config.valid())
        return nullptr;
    RecordedPort port;
    port.name = name;
    port.config = config;
    opened.push_back(port);
    return std::make_unique<RecordingPort>(*this, opened.size() - 1, name, config);
}

void RecordingAudio::setHardwarePresent(bool hardware) {
    std::lock_guard<std::mutex> lock(mutex);
    present = hardware;
}

void RecordingAudio::holdWrites() {
    std::lock_guard<std::mutex> lock(mutex);
    held = true;
}

void RecordingAudio::releaseWrites() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
    }
    // Writers on several ports may be waiting, so all are woken, once the mutex is free for them.
    released.notify_all();
}

std::vector<RecordedPort> RecordingAudio::ports() const {
    std::lock_guard<std::mutex> lock(mutex);
    return opened;
}

std::vector<RecordedPort> RecordingAudio::ports(const std::string &name) const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<RecordedPort> named;
    for (const RecordedPort &port : opened)
        if (port.name == name)
            named.push_back(port);
    return named;
}

void RecordingAudio::recordRate(size_t port, int rate) {
    std::lock_guard<std::mutex> lock(mutex);
    opened[port].rates.push_back(rate);
}

bool RecordingAudio::recordWrite(size_t port, int rate, const void *samples, int sampleCount, double waitSeconds) {
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting gives up the mutex, so releaseWrites can get in. The condition is tested first: with
    // nothing held, even a wait of 0 seconds succeeds. On a timeout nothing is recorded.
    if (!released.wait_for(lock, std::chrono::duration<double>(waitSeconds), [this] { return !held; }))
        return false;
    RecordedBlock block;
    block.rate = rate;
    block.samples = sampleCount;
    const unsigned char *bytes = static_cast<const unsigned char *>(samples);
    // Copied, so the caller may reuse its buffer: 100 samples of width 2 take 200 bytes.
    block.bytes.assign(bytes, bytes + size_t(sampleCount) * opened[port].config.sampleWidth);
    opened[port].blocks.push_back(std::move(block));
    return true;
}

void RecordingAudio::recordClose(size_t port) {
    std::lock_guard<std::mutex> lock(mutex);
    opened[port].closed = true;
}

} // namespace platform
