/*
 * Turns the game's sound calls into requests, each played by its own thread, and runs the block
 * loop of the looping sounds. A play call fills a request and initiate hands it over: once the
 * thread has started, it owns and deletes the request, otherwise the caller does. For a looping
 * sound the slot table also holds the control record, where the setters leave pitch and play state
 * for the loop to pick up between blocks. init must come first, since hasAudio starts at 0 and
 * turns requests away.
 */
#include "game/Sound.h"

#include "platform/Hardware.h"
#include "platform/SoundPlayback.h"
#include "platform/SoundThread.h"

#include <cmath>
#include <cstdio>
#include <vector>

int Sound::hasAudio = 0;
std::atomic<int> Sound::doAudio{1};
int Sound::numContinuous = 0;

namespace {

// The game thread's handles on the continuous sounds, by slot.
std::shared_ptr<ContinuousControl> continuousSounds[Sound::maxContinuous];

} // namespace

void Sound::init() {
    // Sound threads need no reaping and no shared arena: the control
    // records carry their own locks.
    hasAudio = platform::audioHardwarePresent() ? 1 : 0;
    numContinuous = 0;
    for (std::shared_ptr<ContinuousControl> &slot : continuousSounds)
        slot.reset();
}

// A negative, NaN or infinite delay becomes 0. A null name is turned away before it can be copied
// into a string.
void Sound::playOnce(const char *name, float delay) {
    if (!hasAudio || !doAudio || name == nullptr)
        return;
    SoundData *data = new SoundData;
    data->name = data->path = name;
    data->delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    if (!initiate(data))
        delete data;
}

void Sound::playForDuration(const char *name, float seconds) {
    if (!hasAudio || !doAudio || name == nullptr)
        return;
    SoundData *data = new SoundData;
    data->name = data->path = name;
    data->duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (!initiate(data))
        delete data;
}

// The control record must be in place before initiate, because the thread can start using it at
// once. The counter only rises here, so at most ten ids, 0 to 9, are handed out after an init.
int Sound::initContinuous(const char *name, float pitch) {
    if (!hasAudio || !doAudio || name == nullptr) {
        fprintf(stderr, "No audio handle\n");
        return -1;
    }
    if (numContinuous >= maxContinuous) {
        fprintf(stderr, "No more room for sounds\n");
        return -1;
    }
    SoundData *data = new SoundData;
    data->name = data->path = name;
    data->continuous = 1;
    data->id = numContinuous++;
    data->control = std::make_shared<ContinuousControl>();
    data->control->pitch = data->previousPitch = pitch;
    continuousSounds[data->id] = data->control;
    // Copied out first: after a successful initiate the thread may already have deleted data.
    const int id = data->id;
    if (initiate(data))
        return id;
    continuousSounds[id].reset(); // the slot stays used
    data->control.reset();
    delete data;
    fprintf(stderr, "Could not initialize sound\n");
    return -1;
}

bool Sound::slotEmpty(int id) {
    return id < 0 || id >= maxContinuous || !continuousSounds[id] || continuousSounds[id]->ended;
}

// NaN fails pitch >= 0 and is dropped along with negatives, which are kept for ending the sound.
// No notify is needed: a paused loop reads the pitch when it wakes.
void Sound::setContinuousPitch(int id, float pitch) {
    if (slotEmpty(id) || !(pitch >= 0) || !std::isfinite(pitch))
        return;
    ContinuousControl &control = *continuousSounds[id];
    std::lock_guard<std::mutex> lock(control.mutex);
    control.pitch = pitch;
}

void Sound::setPlayContinuous(int id, int on, float pitch) {
    if (slotEmpty(id))
        return;
    ContinuousControl &control = *continuousSounds[id];
    {
        std::lock_guard<std::mutex> lock(control.mutex);
        // A call that does not change the state ends here, and its pitch is ignored too;
        // setContinuousPitch is the way to change a sound already playing.
        if (control.playing == (on != 0))
            return;
        control.playing = on != 0;
        if (on && pitch >= 0 && std::isfinite(pitch))
            control.pitch = pitch;
    }
    control.changed.notify_all();
}

void Sound::endContinuous(int id) {
    if (slotEmpty(id))
        return;
    ContinuousControl &control = *continuousSounds[id];
    {
        std::lock_guard<std::mutex> lock(control.mutex);
        control.pitch = -1;
    }
    control.changed.notify_all(); // a paused sound wakes up to end
}

bool Sound::initiate(SoundData *data) {
    if (!platform::audioPortFree()) {
        fprintf(stderr, "No audio ports.  Can't play sound.\n");
        return false;
    }
    switch (platform::startSoundThread(setUpToPlay, data)) {
    case platform::SoundThreadStart::started:
        return true;
    case platform::SoundThreadStart::busy:
        return false; // enough is playing; this one is skipped
    case platform::SoundThreadStart::failed:
        break;
    }
    fprintf(stderr, "Sound::initiate(): can't sproc thread.\n");
    return false;
}

void Sound::setUpToPlay(void *arg) {
    SoundData *data = static_cast<SoundData *>(arg);
    if (!platform::openSoundStream(*data, true) || !play(data))
        fprintf(stderr, "Sound::play: problem with file \"%s\".\n", data->path.c_str());
    delete data; // marks a continuous sound's slot empty
}

bool Sound::play(SoundData *data) {
    return platform::playRequest(*data, [data] { playContinuousSamples(data); });
}

void Sound::playContinuousSamples(SoundData *data) {
    ContinuousControl &control = *data->control;
    const size_t frameBytes = data->frameBytes();
    std::vector<unsigned char> sound;
    long frames = 0;
    if (!platform::readWholeSound(data->file, frameBytes, sound, frames)) {
        fprintf(stderr, "Can't read sound in Sound::playContinuousSamples\n");
        return;
    }
    // A twentieth of a second per block, 2205 frames at a rate of 44100. The control record is
    // looked at once per block.
    const int B = data->rate / 20;
    std::vector<unsigned char> out(size_t(B) * frameBytes);
    double phase = 0;
    data->pitch = 0; // no pitch taken over yet
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(control.mutex, std::defer_lock);
            if (!control.playing) {
                // Paused: wait for a resume or the end, as on a held gate.
                lock.lock();
                // The condition is tested again on each wake-up, so a stray one does not resume
                // the sound. The mutex is free during the wait, which lets the setters in.
                control.changed.wait(lock, [&] { return control.playing || control.pitch < 0; });
                data->previousPitch = data->pitch;
                data->pitch = control.pitch;
            } else if (lock.try_lock()) {
                // Playing never waits: a held lock delays the change by a block.
                data->previousPitch = data->pitch;
                data->pitch = control.pitch;
            }
        }
        if (data->pitch < 0)
            break;
        // Tested after the control record, so a muted loop still notices a pause or an end. No
        // block is made meanwhile, and phase keeps its value.
        if (!doAudio) {
            platform::sleepSeconds(0.1);
            continue;
        }
        // When the requested pitch goes from 1 to 1.5, this block gets 1 and 1.5, and the next, if
        // the lock is free, 1.5 and 1.5.
        platform::resampleBlock(sound, frames, frameBytes, out.data(), B, phase, data->previousPitch, data->pitch);
        if (!data->port->write(out.data(), B * data->channels))
            break; // the device stopped taking samples
    }
}
