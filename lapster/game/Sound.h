#ifndef LAPSTER_SOUND_H
#define LAPSTER_SOUND_H

// Sound: the race's sound effects. One-shot sounds (a crash) play once and
// end; continuous sounds (a car's motor and screech) loop for as long as
// their car exists, paused and resumed by the game, their pitch following
// the car's speed. Each sound plays in a sound thread of its own through
// an audio port of its own. Without audio hardware nothing plays.
//
// The game thread and a continuous sound's thread share only its control
// record, which both hold, so neither frees it under the other.

#include "platform/SoundPlayback.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// What the game and a continuous sound's thread share.
struct ContinuousControl {
    std::mutex mutex;
    std::condition_variable changed;
    float pitch = 1;     // requested; negative ends the sound (under mutex)
    bool playing = false; // false while paused (under mutex)
    std::atomic<bool> ended{false}; // the thread has finished
};

// One sound: made by the requester, owned and deleted by its thread.
typedef platform::SoundRequest<ContinuousControl> SoundData;

class Sound {
  public:
    static constexpr int maxContinuous = 10;

    static int hasAudio;
    static std::atomic<int> doAudio; // the sound switch; running loops fall silent while it is off
    static int numContinuous;        // slots handed out; never reused in a run

    static void init();
    static void playOnce(const char *name, float delay);
    static void playForDuration(const char *name, float seconds);
    // A looping sound, paused: its id, or -1.
    static int initContinuous(const char *name, float pitch);
    static void setContinuousPitch(int id, float pitch);
    static void setPlayContinuous(int id, int on, float pitch);
    static void endContinuous(int id);

    // Whether the slot's sound is gone (ended, failed, or never made).
    static bool slotEmpty(int id);

  private:
    static bool initiate(SoundData *data);
    static void setUpToPlay(void *data);
    static bool play(SoundData *data);
    static void playContinuousSamples(SoundData *data);
};

#endif
