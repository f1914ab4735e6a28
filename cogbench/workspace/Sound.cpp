#include "workspace/Sound.h"

#include "platform/Hardware.h"
#include "platform/SoundFile.h"
#include "platform/SoundThread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

const char *const Sound::names[5] = {"readyToConnect", "connected", "readyToDisconnect", "disconnected", "bell"};
const char *const Sound::fileNames[5] = {"sounds/click2.aiff", "sounds/click3.aiff", "sounds/click2.aiff",
                                         "sounds/click3.aiff", "sounds/bell.aiff"};

int Sound::hasAudio = 0;
int Sound::doAudio = 1;

SoundData::~SoundData() {
    if (port)
        port->close();
    if (audioFile != AF_NULL_FILEHANDLE)
        afCloseFile(audioFile);
}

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
    std::unique_ptr<platform::AudioPort> test = platform::openAudioPort("noname", platform::AudioConfig());
    if (!test)
        return;
    test->close();
    test.reset();

    SoundData *data = new SoundData;
    data->effect = e;
    data->fileName = file;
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
    bool played = false;
    data->audioFile = platform::openSoundFile(data->fileName);
    if (data->audioFile != AF_NULL_FILEHANDLE) {
        data->channels = afGetChannels(data->audioFile, AF_DEFAULT_TRACK);
        played = (data->channels == 1 || data->channels == 2) && setRate(data) && setSampleWordSize(data) && play(data);
    }
    if (!played)
        fprintf(stderr, "Sound::play: problem with file \"%s\".\n", data->fileName.c_str());
    delete data;
}

SbBool Sound::setRate(SoundData *data) {
    const int rate = int(afGetRate(data->audioFile, AF_DEFAULT_TRACK));
    if (!platform::playableSoundRate(rate)) {
        fprintf(stderr, "Sound::getRate: unknown frame rate in \"%s\".\n", data->fileName.c_str());
        return FALSE;
    }
    // The rate goes to this sound's own port when it opens.
    data->rate = rate;
    return TRUE;
}

SbBool Sound::setSampleWordSize(SoundData *data) {
    int width = 0;
    data->sampleWidth = data->bytesPerSample = platform::prepareSoundSamples(data->audioFile, data->channels, width);
    if (width > 24)
        fprintf(stderr, "Sound::setSampleWordSize: can't play %d-bit samples for \"%s\".\n", width,
                data->fileName.c_str());
    return data->bytesPerSample > 0;
}

SbBool Sound::play(SoundData *data) {
    data->framesPerBlock = (data->rate + 15) / 20;
    data->samplesPerBlock = data->framesPerBlock * data->channels;
    data->portConfig.sampleWidth = data->sampleWidth;
    data->portConfig.channels = data->channels;
    data->portConfig.queueSize = 2 * data->samplesPerBlock;
    data->port = platform::openAudioPort(names[data->effect], data->portConfig);
    if (!data->port || !data->port->setRate(data->rate))
        return FALSE;
    playSamples(data);
    afCloseFile(data->audioFile);
    data->audioFile = AF_NULL_FILEHANDLE;
    data->port->close(); // plays out what is queued
    data->port.reset();
    return TRUE;
}

void Sound::playSamples(SoundData *data) {
    const int channels = data->channels;
    const size_t frameBytes = size_t(data->bytesPerSample) * channels;
    const float speed = data->speed;
    const double stretch = 1.0 / speed;
    std::vector<unsigned char> in(size_t(data->framesPerBlock) * frameBytes);
    // Resampling picks whole frames, so the channels of a stereo file stay apart.
    const int outCapacity = speed == 1 ? 0 : int(std::floor(stretch * data->framesPerBlock));
    std::vector<unsigned char> out(size_t(outCapacity) * frameBytes);

    const AFframecount frames = afGetFrameCount(data->audioFile, AF_DEFAULT_TRACK);
    const float secondsPerFrame = float(1.0 / data->rate);
    float elapsed = 0;
    do {
        afSeekFrame(data->audioFile, AF_DEFAULT_TRACK, 0);
        AFframecount read = 0;
        while (read < frames) {
            const int n = afReadFrames(data->audioFile, AF_DEFAULT_TRACK, in.data(), data->framesPerBlock);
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
