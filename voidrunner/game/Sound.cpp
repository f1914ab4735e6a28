#include "game/Sound.h"

#include "platform/Hardware.h"
#include "platform/SoundPlayback.h"
#include "platform/SoundThread.h"

#include <cmath>
#include <mutex>
#include <vector>

int Sound::hasAudio = 0;
std::atomic<int> Sound::doAudio{1};
int Sound::numContinuous = 0;

namespace {

// What the game shares with the sound threads lives on the heap and is
// never freed, so that nothing is destroyed under a thread still playing
// when the program exits.
struct Shared {
    std::mutex semaphore; // the pitch of every loop
    std::shared_ptr<ContinuousControl> slots[Sound::maxContinuous];
};
Shared *shared = nullptr;

} // namespace

void Sound::init() {
    if (shared == nullptr)
        shared = new Shared;
    hasAudio = platform::audioHardwarePresent() ? 1 : 0;
    numContinuous = 0;
    std::lock_guard<std::mutex> lock(shared->semaphore);
    for (std::shared_ptr<ContinuousControl> &slot : shared->slots)
        slot.reset();
}

int Sound::playFile(const char *name, float delay, float duration) {
    if (shared == nullptr || !hasAudio || !doAudio || name == nullptr)
        return 0;
    SoundData *data = new SoundData;
    data->name = name;
    data->path = pathOf(name);
    data->delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    data->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    if (initiate(data))
        return 1;
    delete data;
    return 0;
}

int Sound::playOnce(const char *name, float delay) { return playFile(name, delay, 0); }

int Sound::playForDuration(const char *name, float seconds) { return playFile(name, 0, seconds); }

int Sound::initContinuous(const char *name, float pitch) {
    if (shared == nullptr || !hasAudio || !doAudio || name == nullptr)
        return -1;
    // A slot whose sound is gone is taken again: the engine starts anew at
    // every game and every resume, and would fall silent for the rest of
    // the run after ten.
    std::shared_ptr<ContinuousControl> control = std::make_shared<ContinuousControl>();
    control->pitch = pitch;
    int id = -1;
    {
        std::lock_guard<std::mutex> lock(shared->semaphore);
        for (int i = 0; i < maxContinuous && id < 0; i++)
            if (!shared->slots[i] || shared->slots[i]->ended)
                id = i;
        if (id < 0)
            return -1;
        shared->slots[id] = control;
    }
    numContinuous++;
    SoundData *data = new SoundData;
    data->name = name;
    data->path = pathOf(name);
    data->continuous = 1;
    data->id = id;
    data->control = control;
    data->pitch = data->previousPitch = pitch;
    if (initiate(data))
        return id;
    {
        std::lock_guard<std::mutex> lock(shared->semaphore);
        shared->slots[id].reset();
    }
    delete data;
    return -1;
}

bool Sound::slotEmpty(int id) {
    if (shared == nullptr || id < 0 || id >= maxContinuous)
        return true;
    std::lock_guard<std::mutex> lock(shared->semaphore);
    return !shared->slots[id] || shared->slots[id]->ended;
}

void Sound::setContinuousPitch(int id, float pitch) {
    if (shared == nullptr || id < 0 || id >= maxContinuous || !(pitch >= 0) || !std::isfinite(pitch))
        return;
    std::lock_guard<std::mutex> lock(shared->semaphore);
    if (shared->slots[id])
        shared->slots[id]->pitch = pitch;
}

void Sound::endContinuous(int id) {
    if (shared == nullptr || id < 0 || id >= maxContinuous)
        return;
    std::lock_guard<std::mutex> lock(shared->semaphore);
    if (shared->slots[id])
        shared->slots[id]->pitch = -1;
}

bool Sound::initiate(SoundData *data) {
    if (platform::soundThreadsRunning() >= platform::maxSoundThreads || !platform::audioPortFree())
        return false;
    return platform::startSoundThread(setUpToPlay, data) == platform::SoundThreadStart::started;
}

void Sound::setUpToPlay(void *arg) {
    SoundData *data = static_cast<SoundData *>(arg);
    if (platform::openSoundStream(*data, false))
        play(data);
    delete data; // marks a loop's slot empty
}

bool Sound::play(SoundData *data) {
    return platform::playRequest(*data, [data] { playContinuousSamples(data); });
}

void Sound::playContinuousSamples(SoundData *data) {
    const size_t frameBytes = data->frameBytes();
    std::vector<unsigned char> sound;
    long frames = 0;
    if (!platform::readWholeSound(data->file, frameBytes, sound, frames))
        return;
    // Blocks of a tenth of a second: the pitch is taken over once a block.
    const int B = data->rate / 10;
    std::vector<unsigned char> out(size_t(B) * frameBytes);
    double phase = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared->semaphore, std::try_to_lock);
            if (lock.owns_lock()) {
                data->previousPitch = data->pitch;
                data->pitch = data->control->pitch;
            }
        }
        if (data->pitch < 0)
            break;
        if (!doAudio) {
            platform::sleepSeconds(0.1); // ten clock ticks
            continue;
        }
        platform::resampleBlock(sound, frames, frameBytes, out.data(), B, phase, data->previousPitch, data->pitch);
        if (!data->port->write(out.data(), B * data->channels))
            break; // the device stopped taking samples
    }
}
