#include "workspace/Sound.h"

#include "platform/Hardware.h"
#include "platform/SoundThread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

const char *const Sound::names[5] = {"readyToConnect", "connected", "readyToDisconnect", "disconnected", "bell"};
const char *const Sound::fileNames[5] = {"sounds/click2.aiff", "sounds/click3.aiff", "sounds/click2.aiff",
                                         "sounds/click3.aiff", "sounds/bell.aiff"};

int Sound::hasAudio = 0;
int Sound::doAudio = 1;

// Sound threads need no reaping, so unlike a process per sound no signal
// handling is set up here.
void Sound::init() { hasAudio = platform::audioHardwarePresent() ? 1 : 0; }

void Sound::playOnce(Effect e) { initiate(e, 0, fileNames[e], 1); }

void Sound::playOnce(Effect e, const char *file) { initiate(e, 0, file, 1); }

void Sound::playOnce(Effect e, const char *file, float speed) { initiate(e, 0, file, speed); }

void Sound::playForDuration(Effect e, float d) { initiate(e, d, fileNames[e], 1); }

void Sound::initiate(Effect e, float duration) { initiate(e, duration, fileNames[e], 1); }

void Sound::initiate(Effect e, float duration, const char *file) { initiate(e, duration, file, 1); }

void Sound::initiate(Effect e, float duration, const char *file, float speed) {
    if (!hasAudio || !doAudio || e < readyToConnect || e > bell || !file)
        return;

    // The axles ask on every motion event: at the cap, skip even the port test.
    if (platform::soundThreadsRunning() >= platform::maxSoundThreads)
        return;
    // No port free means the sound is dropped, silently.
    if (!platform::audioPortFree())
        return;

    SoundData *data = new SoundData;
    data->effect = e;
    data->path = file;
    data->duration = duration;
    data->speed = playbackSpeed(speed);

    switch (platform::startSoundThread(setUpToPlay, data)) {
    case platform::SoundThreadStart::started:
        return;
    case platform::SoundThreadStart::busy:
        // Enough is playing; the axles ask again on every motion event.
        break;
    case platform::SoundThreadStart::failed:
        fprintf(stderr, "Sound::play: can't sproc thread.\n");
        break;
    }
    delete data;
}

float Sound::playbackSpeed(float requested) {
    if (!std::isfinite(requested) || requested <= 0)
        return 1;
    return std::min(std::max(requested, minSpeed), maxSpeed);
}

void Sound::setUpToPlay(void *arg) {
    SoundData *data = static_cast<SoundData *>(arg);
    if (!platform::openSoundStream(*data, true) || !play(data))
        fprintf(stderr, "Sound::play: problem with file \"%s\".\n", data->path.c_str());
    delete data;
}

SbBool Sound::play(SoundData *data) {
    if (!platform::openStreamPort(*data, names[data->effect]))
        return FALSE;
    playSamples(data);
    data->close(); // plays out what is queued
    return TRUE;
}

void Sound::playSamples(SoundData *data) {
    const int channels = data->channels;
    const size_t frameBytes = data->frameBytes();
    const float speed = data->speed;
    const double stretch = 1.0 / speed;
    std::vector<unsigned char> in(size_t(data->blockFrames) * frameBytes);
    // Resampling picks whole frames, so the channels of a stereo file stay apart.
    const int outCapacity = speed == 1 ? 0 : int(std::floor(stretch * data->blockFrames));
    std::vector<unsigned char> out(size_t(outCapacity) * frameBytes);

    const AFframecount frames = afGetFrameCount(data->file, AF_DEFAULT_TRACK);
    const float secondsPerFrame = float(1.0 / data->rate);
    float elapsed = 0;
    do {
        afSeekFrame(data->file, AF_DEFAULT_TRACK, 0);
        AFframecount read = 0;
        while (read < frames) {
            const int n = afReadFrames(data->file, AF_DEFAULT_TRACK, in.data(), data->blockFrames);
            if (n <= 0)
                break; // the file holds fewer frames than it says
            read += n;
            bool written;
            if (speed == 1) {
                written = data->port->write(in.data(), n * channels);
            } else {
                const int outFrames = std::min(outCapacity, int(std::floor(stretch * n)));
                for (int i = 0; i < outFrames; i++) {
                    const int from = std::min(int(std::floor(float(i) * speed)), n - 1);
                    memcpy(&out[size_t(i) * frameBytes], &in[size_t(from) * frameBytes], frameBytes);
                }
                written = outFrames == 0 || data->port->write(out.data(), outFrames * channels);
            }
            if (!written)
                return;
            elapsed += float(n) * secondsPerFrame;
            if (data->duration > 0 && elapsed >= data->duration)
                break;
        }
        if (read == 0)
            return; // nothing to play: a duration would never be reached
    } while (elapsed < data->duration);
}
