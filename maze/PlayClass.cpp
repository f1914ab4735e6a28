/*
 * Plays AIFF and AIFF-C files through an audio port, either on a sound thread (start) or in the
 * caller's thread (beginPlaying). Both first claim the player by changing done from 1 to 0, and
 * play() then copies the settings, opens the file, lets init_audio() work out the format and open
 * the port, and has play_audio_samps() read, fade and write block by block. finished() gives the
 * claim back and wakes a waiting stop(). Other threads steer a running play through stopRequested
 * and the fade flags, which are looked at once per block.
 */
#include "PlayClass.h"

#include "platform/Hardware.h"
#include "platform/RegularFile.h"
#include "platform/SoundFile.h"
#include "platform/SoundPlayback.h"
#include "platform/SoundThread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// A port that holds more than this waits before the next pass.
constexpr int queueLimit = 81920;

// Polls every 10 ms and returns as soon as the queue is at or below the limit.
void waitWhileQueued(platform::AudioPort &port, int limit) {
    while (port.queued() > limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

const char *compressionText(int compression) {
    switch (compression) {
    case AF_COMPRESSION_G722:
        return "G.722 -->";
    case AF_COMPRESSION_G711_ALAW:
        return "A-law -->";
    case AF_COMPRESSION_G711_ULAW:
        return "u-law -->";
    default:
        return "";
    }
}

} // namespace

// A std::string cannot be made from a null pointer, so null becomes an empty name.
PlayClass::PlayClass(const char *name) : playerName(name ? name : "") {}

PlayClass::~PlayClass() {
    if (!done)
        stop();
}

// Like the other setters that take settingsMutex, this changes the shared settings, of which
// play() takes a copy when it begins. A play past that point keeps its old values.
void PlayClass::setFilename(const char *name) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.filename = name ? name : "";
}

void PlayClass::setVerbose(int on) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.verbose = on;
}

// Holds back the messages play() and its helpers write to stderr; start() reports a thread that
// could not be created regardless.
void PlayClass::setQuiet(int on) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.quiet = on;
}

void PlayClass::setRude(int on) { rude = on; }

// Function and data change under one lock, so a play never copies the new function with the old
// data.
void PlayClass::setCallback(Callback callback, void *data) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.callback = callback;
    settings.callbackData = data;
}

void PlayClass::setLoop(short on) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.looping = on;
}

// Once a time is set it decides when the fade-out begins, in place of the file's length, and it
// also ends a looping play.
void PlayClass::setTime(double seconds) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.totalTime = seconds;
    settings.timeSet = 1;
}

void PlayClass::setInTime(double seconds) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.inTime = seconds;
}

void PlayClass::setOutTime(double seconds) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.outTime = seconds;
}

// Any value is accepted here; play() clamps its copy to 0..1, so 1.5 plays as 1.
void PlayClass::setMaxOutputLevel(double level) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings.maxOutputLevel = level;
}

// Returns 1 once the thread has started and -1 when nothing will play. The settings are copied
// later, on the new thread, so a setter called right after start() may still affect this play.
int PlayClass::start() {
    {
        std::lock_guard<std::mutex> lock(settingsMutex);
        if (settings.filename.empty())
            return -1;
    }
    if (!platform::audioHardwarePresent())
        return -1;
    if (!platform::audioPortFree())
        return -1;

    // Claimed before the thread exists, so two quick starts cannot both play.
    int idle = 1;
    // Succeeds only if done was 1. A failed exchange overwrites idle, which is why it is a fresh
    // local variable.
    if (!done.compare_exchange_strong(idle, 0))
        return -1;
    switch (platform::startSoundThread(go, this)) {
    case platform::SoundThreadStart::started:
        return 1;
    case platform::SoundThreadStart::failed:
        fprintf(stderr, "unable to create audio thread...aborting.\n");
        break;
    case platform::SoundThreadStart::busy:
        break;
    }
    // No thread will run play(), so the claim is given back here; otherwise every later start
    // would be refused and stop() would wait for ever.
    finished();
    return -1;
}

// Returns -1 if nothing plays. Otherwise it blocks until the play is over, which includes
// finishing the current block and playing out what the port has queued.
int PlayClass::stop() {
    if (done)
        return -1;
    stopRequested = 1;
    {
        std::unique_lock<std::mutex> lock(doneMutex);
        // The condition is tested under doneMutex, which finished() holds while setting done, so a
        // finish just before the wait is not missed.
        doneChanged.wait(lock, [this] { return done == 1; });
    }
    // Cleared only after the play has ended, or the play might not see the request. play() does
    // not clear it, and a leftover request would end the next play after one block.
    stopRequested = 0;
    isLive = 0;
    return 0;
}

// Takes effect at the next block and ramps down from the present level: a fade-in that has got to
// 0.4 falls from 0.4. Without a fade-out time it does nothing, and on an idle player it is lost,
// because play() resets both flags.
void PlayClass::fadeOut() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    if (settings.outTime > 0) {
        fadingIn = 0;
        fadingOut = 1;
    }
}

// Plain function for the thread to enter. start() has already claimed the player, so this goes to
// play(); beginPlaying() would find done at 0 and refuse.
void PlayClass::go(void *player) { static_cast<PlayClass *>(player)->play(); }

// Plays in the calling thread and returns when the play is over, 1 if it played and -1 if not.
int PlayClass::beginPlaying() {
    int idle = 1;
    if (!done.compare_exchange_strong(idle, 0))
        return -1;
    return play();
}

// done changes under the mutex so that stop() cannot test it and then go to sleep just as the
// notification passes.
void PlayClass::finished() {
    {
        std::lock_guard<std::mutex> lock(doneMutex);
        done = 1;
    }
    doneChanged.notify_all();
}

// The play itself, once this play has claimed the player.
int PlayClass::play() {
    Settings s;
    {
        std::lock_guard<std::mutex> lock(settingsMutex);
        s = settings;
    }
    isLive = 1;
    s.maxOutputLevel = std::clamp(s.maxOutputLevel, 0.0, 1.0);
    fadingIn = s.inTime != 0;
    fadingOut = 0;
    // A fade-in climbs from silence; without one the level is full from the first sample.
    fadeLevel = s.inTime == 0 ? 1 : 0;

    const char *name = playerName.c_str();
    const char *path = s.filename.c_str();
    AFfilehandle file = AF_NULL_FILEHANDLE;
    // A FIFO in place of the file would hold this play, and with it the
    // player, for good.
    std::string reason;
    const int fd = platform::openRegularFile(path, reason);
    if (fd < 0) {
        if (!s.quiet)
            fprintf(stderr, "%s: failed to open file '%s' %s\n", name, path, reason.c_str());
    } else {
        fileFormat = afIdentifyFD(fd);
        if (fileFormat != AF_FILE_AIFF && fileFormat != AF_FILE_AIFFC) {
            if (!s.quiet)
                fprintf(stderr, "%s: '%s' not an AIFF-C or AIFF file\n", name, path);
            // The descriptor has not been handed to the library yet, so it is closed here.
            close(fd);
        } else if ((file = platform::openSoundDescriptor(fd)) == AF_NULL_FILEHANDLE) {
            // The library closes the descriptor itself when it fails.
            if (!s.quiet)
                fprintf(stderr, "%s: failed to open file '%s'\n", name, path);
        }
    }

    int result = -1;
    if (file != AF_NULL_FILEHANDLE) {
        std::unique_ptr<platform::AudioPort> port;
        // The port is dereferenced only after init_audio() returned 1, which it does only with an
        // open port. A stopped play also counts as a success here.
        if (init_audio(file, s, port) == 1 && play_audio_samps(file, s, *port) == 0)
            result = 1;
        afCloseFile(file);
        if (port)
            port->close(); // plays out what is queued
        sampleBuffer.reset();
    }
    // The callback runs on the playing thread while done is still 0. From inside it start()
    // returns -1, and stop() must not be called: it would wait for finished(), which comes only
    // after the callback returns.
    if (result == 1 && s.callback)
        s.callback(s.callbackData, this);
    finished();
    return result;
}

// Returns 1 with the port open and the block buffer allocated. On -1 the port is null, since it is
// opened as the last step.
int PlayClass::init_audio(AFfilehandle file, const Settings &s, std::unique_ptr<platform::AudioPort> &port) {
    const char *name = playerName.c_str();
    const char *path = s.filename.c_str();
    channels = afGetChannels(file, AF_DEFAULT_TRACK);
    fileRate = afGetRate(file, AF_DEFAULT_TRACK);
    compression = afGetCompression(file, AF_DEFAULT_TRACK);
    int format = 0;
    afGetSampleFormat(file, AF_DEFAULT_TRACK, &format, &sampleWidth);

    // Each port plays at its own rate, so the device's rate never needs
    // adjusting, rude or not.
    const int asked = platform::soundFileRate(file);
    if (platform::playableSoundRate(asked)) {
        outputRate = asked;
    } else {
        // Not an error: the frames are played unconverted at the default rate, so pitch and length
        // change. All times below are therefore reckoned with outputRate, not fileRate.
        outputRate = platform::defaultAudioRate;
        if (!s.quiet)
            fprintf(stderr, "%s: can't play data at sample rate %f\n", name, fileRate);
    }

    if (sampleWidth > 24 || sampleWidth <= 0) {
        if (!s.quiet)
            fprintf(stderr, "%s: %s: error can't play %d bit samples\n", name, path, sampleWidth);
        return -1;
    }
    // 8-bit samples take 1 byte, 12-bit ones 2 and 24-bit ones 4, as there is no 3-byte size for
    // the port.
    bytesPerSample = sampleWidth <= 8 ? 1 : sampleWidth <= 16 ? 2 : 4;
    if (channels != 1 && channels != 2) {
        if (!s.quiet)
            fprintf(stderr, "%s: %s: error can't play %d channel sample data\n", name, path, channels);
        return -1;
    }
    // The port and the scaling take signed samples in bytesPerSample bytes;
    // the library converts unsigned ones.
    afSetVirtualSampleFormat(file, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, sampleWidth);
    // Reads fill sampleBuffer in the library's frame size, so it must equal the one the buffer is
    // sized by. The last argument counts 24-bit samples as 4 bytes: a stereo frame of them is 8.
    if (afGetVirtualFrameSize(file, AF_DEFAULT_TRACK, 1) != bytesPerSample * channels)
        return -1;

    blockFrames = platform::soundBlockFrames(outputRate);
    blockSamples = channels * blockFrames;
    blockBytes = blockSamples * bytesPerSample;
    secondsPerFrame = 1.0 / outputRate;
    secondsPerBlock = double(blockFrames) / outputRate;
    // Room for one full block, the largest read; the remainder at the end of a file is shorter.
    sampleBuffer.reset(new char[blockBytes]);

    port = platform::openSoundPort(playerName, outputRate, bytesPerSample, channels);
    return port ? 1 : -1;
}

// Fades one block in place; t is the play time at the block's end. Returns false once a fade-out
// has reached silence, which ends the play after this block is written.
bool PlayClass::applyFades(const Settings &s, double t, double duration, int frames) {
    // A set time counts from the end of the fade-in: with 5 s and a fade-in of 1 s, the fade-out
    // starts in the first block ending after 6 s. Without one, a 10 s file with a 2 s fade-out
    // starts it past 8 s, and a looping play waits for fadeOut().
    const bool timeUp = s.timeSet ? s.totalTime < t - s.inTime : !s.looping && t > duration - s.outTime;
    if (timeUp && !fadingOut) {
        fadingIn = 0;
        fadingOut = 1;
    }
    const int samples = frames * channels;
    const double seconds = frames * secondsPerFrame;
    bool silent = false;
    if (fadingIn) {
        attenuatesamps(sampleBuffer.get(), bytesPerSample, samples, seconds, s.maxOutputLevel, fadeLevel,
                       s.inTime, fadeInMode, s.verbose);
        if (fadeLevel >= 1)
            fadingIn = 0;
    }
    if (fadingOut) {
        attenuatesamps(sampleBuffer.get(), bytesPerSample, samples, seconds, s.maxOutputLevel, fadeLevel,
                       s.outTime, fadeOutMode, s.verbose);
        if (fadeLevel <= 0) {
            fadingOut = 0;
            silent = true;
        }
    }
    if (!fadingIn && !fadingOut && !silent && s.maxOutputLevel != 1)
        attenuatesamps(sampleBuffer.get(), bytesPerSample, samples, seconds, s.maxOutputLevel, fadeLevel, 0,
                       constantMode, s.verbose);
    return !silent;
}

// Plays the file from start to end, again and again if looping. The return value is 0 however the
// play ended.
int PlayClass::play_audio_samps(AFfilehandle file, const Settings &s, platform::AudioPort &port) {
    const char *name = playerName.c_str();
    const char *path = s.filename.c_str();
    // The library counts a header it cannot size as a negative number of frames.
    const AFframecount frames = std::max<AFframecount>(0, afGetFrameCount(file, AF_DEFAULT_TRACK));
    const long long bytes = (long long)frames * channels * bytesPerSample;
    const long long fullBlocks = bytes / blockBytes;
    // With 16-bit stereo and blocks of 1000 frames, a block is 4000 bytes; 2500 frames are 10000
    // bytes, giving 2 full blocks and 2000 / 2 / 2 = 500 extra frames.
    const int extraFrames = int((bytes % blockBytes) / bytesPerSample / channels);
    const double duration = double(frames) / outputRate;

    if (s.verbose) {
        printf("%s: '%s' %6.3f sec %7.1f Hz %6s %s %d-bit %s\n", name, path, duration, fileRate,
               channels == 1 ? "mono" : "stereo", compressionText(compression), sampleWidth,
               fileFormat == AF_FILE_AIFFC ? "AIFF-C" : "AIFF");
        printf("        total sample frames       = %lld (%lld bytes)\n", (long long)frames, bytes);
        printf("        play data using blocksize = %d sample frames\n", blockFrames);
        printf("        total blocks              = %lld (%d extra frames)\n", fullBlocks, extraFrames);
    }

    // Reads, fades and writes up to `want` frames; false when the play ends
    // here: the port failed, a fade-out reached silence or a stop came.
    long long framesSoFar = 0;
    bool shortRead = false;
    double t = 0; // runs on across passes
    auto block = [&](int want) {
        // A read error comes back negative and is treated as no frames.
        const int got = std::max(0, afReadFrames(file, AF_DEFAULT_TRACK, sampleBuffer.get(), want));
        shortRead = got < want;
        if (shortRead && !s.quiet)
            fprintf(stderr, "%s: warning short read for %s: expected %d frames, got %d frames\n", name, path,
                    want, got);
        framesSoFar += got;
        // Nothing to write, but not the end of the play by itself: shortRead ends this pass, and
        // the loop below decides about another.
        if (got == 0)
            return !stopRequested;
        const bool audible = applyFades(s, t, duration, got);
        if (!port.write(sampleBuffer.get(), got * channels))
            return false;
        // Checked after the write, so the block in which the fade-out reaches silence is still
        // heard.
        return audible && !stopRequested;
    };

    for (;;) {
        afSeekFrame(file, AF_DEFAULT_TRACK, 0);
        const long long before = framesSoFar;
        shortRead = false;
        bool going = true;
        for (long long b = 0; b < fullBlocks && going && !shortRead; b++) {
            // Advanced before the block is played, because applyFades() expects the time at the
            // block's end.
            t += secondsPerBlock;
            if (s.verbose)
                printf("        %lld sample frames  %6.3f secs\n", framesSoFar + blockFrames, t);
            going = block(blockFrames);
        }
        if (going && !shortRead && extraFrames > 0) {
            t += extraFrames * secondsPerFrame;
            if (s.verbose)
                printf("        %lld sample frames  %6.3f secs\n", framesSoFar + extraFrames, t);
            going = block(extraFrames);
        }
        if (!going)
            break;
        waitWhileQueued(port, queueLimit);
        // A pass that found nothing to play would loop for ever.
        if (!s.looping || framesSoFar == before)
            break;
    }
    return 0;
}

// Scales samples in place by maxLevel * level. The level belongs to the caller and carries the
// ramp from one block to the next.
void PlayClass::attenuatesamps(void *buffer, int width, int sampleCount, double blockSeconds, double maxLevel,
                               double &level, double fadeTime, int mode, int verbose) {
    if (verbose)
        printf("fade_level = %f\n", level);
    // A fade of no length would divide by zero below, so the level jumps to its end value and the
    // samples stay as they are.
    if (mode != constantMode && fadeTime == 0) {
        level = mode == fadeInMode ? 1 : 0;
        return;
    }
    if (sampleCount <= 0)
        return;
    // The level moves sample by sample, so one block's ramp is smooth.
    const double change =
        mode == constantMode ? 0 : (mode == fadeInMode ? 1 : -1) * blockSeconds / (fadeTime * sampleCount);
    // A fade-in of 1 s over a block of 0.1 s with 1000 samples adds 0.1 / (1 * 1000) = 0.0001 per
    // sample, so the block raises the level by 0.1.
    for (int i = 0; i < sampleCount; i++) {
        // Both parts lie in 0..1, so a scaled sample cannot outgrow its type.
        const double factor = maxLevel * level;
        if (width == 1) {
            int8_t *s = static_cast<int8_t *>(buffer) + i;
            *s = int8_t(*s * factor);
        } else if (width == 2) {
            int16_t *s = static_cast<int16_t *>(buffer) + i;
            *s = int16_t(*s * factor);
        } else {
            int32_t *s = static_cast<int32_t *>(buffer) + i;
            *s = int32_t(*s * factor);
        }
        // Clamping makes a ramp end at exactly 0 or 1, the values applyFades() tests for, and
        // holds it there for the rest of the block.
        if (change != 0)
            level = std::clamp(level + change, 0.0, 1.0);
    }
}
