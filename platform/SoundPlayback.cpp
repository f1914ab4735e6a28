#include "platform/SoundPlayback.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace platform {

void sleepSeconds(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void playSoundBlocks(AFfilehandle file, AudioPort &port, int channels, int bytesPerSample, int rate,
                     int blockFrames, double duration) {
    std::vector<unsigned char> block(size_t(blockFrames) * size_t(bytesPerSample) * size_t(channels));
    const AFframecount frames = afGetFrameCount(file, AF_DEFAULT_TRACK);
    double elapsed = 0;
    do {
        afSeekFrame(file, AF_DEFAULT_TRACK, 0);
        AFframecount read = 0;
        while (read < frames) {
            const int n = afReadFrames(file, AF_DEFAULT_TRACK, block.data(), blockFrames);
            if (n <= 0)
                break; // the file holds fewer frames than it says
            read += n;
            if (!port.write(block.data(), n * channels))
                return;
            elapsed += double(n) / rate;
            if (duration > 0 && elapsed >= duration)
                break;
        }
        if (read == 0)
            return; // nothing to play: a duration would never be reached
    } while (elapsed < duration);
}

bool readWholeSound(AFfilehandle file, size_t frameBytes, std::vector<unsigned char> &sound, long &frames) {
    const AFframecount count = afGetFrameCount(file, AF_DEFAULT_TRACK);
    if (count <= 0 || count > (AFframecount(1) << 26))
        return false;
    sound.assign(size_t(count) * frameBytes, 0);
    if (afReadFrames(file, AF_DEFAULT_TRACK, sound.data(), int(count)) < count)
        return false;
    frames = long(count);
    return true;
}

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
        const long g = wrapFrame(phase, frames);
        memcpy(out + size_t(i) * frameBytes, &sound[size_t(g) * frameBytes], frameBytes);
        phase += r;
        r += s;
    }
}

} // namespace platform
