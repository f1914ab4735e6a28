/*
 * Opens sound files and ports and moves samples from one to the other, either as blocks streamed
 * from the file or as a whole loop held in memory. A SoundStream is filled in order:
 * openSoundStream sets the file and its format, openStreamPort derives the block size and port
 * from that format, and playSoundBlocks needs both. A failed step leaves what was opened in the
 * stream, whose close() releases it.
 */
#include "platform/SoundPlayback.h"

#include "platform/SoundFile.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <thread>

namespace platform {

bool audioPortFree() {
    std::unique_ptr<AudioPort> test = openAudioPort("noname", AudioConfig());
    if (!test)
        return false;
    test->close();
    return true;
}

// The 15 rounds rates that don't divide by 20 up: 11025 gives 11040 / 20 = 552 frames, while 8000
// stays at 400.
int soundBlockFrames(int rate) { return (rate + 15) / 20; }

std::unique_ptr<AudioPort> openSoundPort(const std::string &name, int rate, int bytesPerSample, int channels) {
    AudioConfig config;
    config.sampleWidth = bytesPerSample;
    config.channels = channels;
    // Counted in samples, not frames, hence the channels: 44100 in stereo gives 2 * 2205 * 2 =
    // 8820.
    config.queueSize = 2 * soundBlockFrames(rate) * channels;
    // Each sound has a port of its own, so the rate is the port's, not the device's.
    std::unique_ptr<AudioPort> port = openAudioPort(name, config);
    if (port && !port->setRate(rate))
        port.reset();
    return port;
}

// Both members are reset once closed, so a second call does nothing; ~SoundRequest relies on this,
// as ~SoundStream calls close() again after it.
void SoundStream::close() {
    if (port) {
        port->close();
        port.reset();
    }
    if (file != AF_NULL_FILEHANDLE) {
        afCloseFile(file);
        file = AF_NULL_FILEHANDLE;
    }
}

bool openSoundStream(SoundStream &stream, bool messages) {
    stream.file = openSoundFile(stream.path);
    if (stream.file == AF_NULL_FILEHANDLE)
        return false;
    stream.channels = afGetChannels(stream.file, AF_DEFAULT_TRACK);
    if (stream.channels != 1 && stream.channels != 2)
        return false;
    stream.rate = soundFileRate(stream.file);
    if (!playableSoundRate(stream.rate)) {
        if (messages)
            fprintf(stderr, "Sound::getRate: unknown frame rate in \"%s\".\n", stream.path.c_str());
        return false;
    }
    int width = 0;
    stream.bytesPerSample = prepareSoundSamples(stream.file, stream.channels, width);
    if (width > 24 && messages)
        fprintf(stderr, "Sound::setSampleWordSize: can't play %d-bit samples for \"%s\".\n", width,
                stream.path.c_str());
    return stream.bytesPerSample > 0;
}

bool openStreamPort(SoundStream &stream, const std::string &name) {
    stream.blockFrames = soundBlockFrames(stream.rate);
    stream.port = openSoundPort(name, stream.rate, stream.bytesPerSample, stream.channels);
    return stream.port != nullptr;
}

void sleepSeconds(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void playSoundBlocks(SoundStream &stream, double duration) {
    std::vector<unsigned char> block(size_t(stream.blockFrames) * stream.frameBytes());
    const AFframecount frames = afGetFrameCount(stream.file, AF_DEFAULT_TRACK);
    double elapsed = 0;
    // With duration 0 the body runs once, as elapsed < 0 is false. Otherwise playing ends on a
    // block boundary, so it can overrun the duration by up to a block.
    do {
        afSeekFrame(stream.file, AF_DEFAULT_TRACK, 0);
        AFframecount read = 0;
        while (read < frames) {
            const int n = afReadFrames(stream.file, AF_DEFAULT_TRACK, block.data(), stream.blockFrames);
            if (n <= 0)
                break; // the file holds fewer frames than it says
            read += n;
            if (!stream.port->write(block.data(), n * stream.channels))
                return;
            elapsed += double(n) / stream.rate;
            if (duration > 0 && elapsed >= duration)
                break;
        }
        if (read == 0)
            return; // nothing to play: a duration would never be reached
    } while (elapsed < duration);
}

bool readWholeSound(AFfilehandle file, size_t frameBytes, std::vector<unsigned char> &sound, long &frames) {
    const AFframecount count = afGetFrameCount(file, AF_DEFAULT_TRACK);
    // The limit of 2^26 frames also keeps the count within the int that afReadFrames is given.
    if (count <= 0 || count > (AFframecount(1) << 26))
        return false;
    sound.assign(size_t(count) * frameBytes, 0);
    if (afReadFrames(file, AF_DEFAULT_TRACK, sound.data(), int(count)) < count)
        return false;
    frames = long(count);
    return true;
}

// Rounds to the nearest frame, then shifts by whole loops. With 100 frames, phase 250.2 gives
// frame 50 and phase 50.2; phase -0.7 rounds to -1 and gives frame 99 and phase 99.3.
long wrapFrame(double &phase, long frames) {
    long g = long(std::floor(phase + 0.5));
    if (g >= frames || g < 0) {
        const long shift = g >= 0 ? (g / frames) * frames : -((-g + frames - 1) / frames) * frames;
        g -= shift;
        phase -= double(shift);
    }
    return g;
}

void resampleBlock(const std::vector<unsigned char> &sound, long frames, size_t frameBytes, unsigned char *out,
                   int blockFrames, double &phase, float from, float to) {
    double r = to;
    const double s = double(to - from) / blockFrames;
    for (int i = 0; i < blockFrames; i++) {
        // Wrapped for every frame, so the copy below stays inside the sound however far the last
        // step moved the phase.
        const long g = wrapFrame(phase, frames);
        memcpy(out + size_t(i) * frameBytes, &sound[size_t(g) * frameBytes], frameBytes);
        phase += r;
        r += s;
    }
}

} // namespace platform
