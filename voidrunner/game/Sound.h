#ifndef VOIDRUNNER_SOUND_H
#define VOIDRUNNER_SOUND_H

// Sound: the game's effects, each "sounds/<name>.aifc". One-shot effects
// play once, after an optional delay; the engine sound loops with a pitch
// that follows the ship's speed. Every sound plays in a sound thread of
// its own through an audio port of its own. Nothing is ever printed: a
// sound that cannot play is skipped. Before init nothing plays.
//
// The game and the looping sounds share one lock that guards every loop's
// pitch; each loop's record is held by the game's slot and by its thread,
// so neither frees it under the other.

#include "platform/SoundPlayback.h"

#include <atomic>
#include <memory>
#include <string>

// What the game and a looping sound's thread share.
struct ContinuousControl {
    float pitch = 1; // requested, under the shared lock; negative ends the loop
    std::atomic<bool> ended{false};
};

// One sound: made by the requester, owned and deleted by its thread.
typedef platform::SoundRequest<ContinuousControl> SoundData;

class Sound {
  public:
    static constexpr int maxContinuous = 10;

    static int hasAudio;
    static std::atomic<int> doAudio; // loops idle and new effects are dropped while it is off
    static int numContinuous;        // loops started in the run; a slot is taken again once its sound is gone

    static void init();
    // 1 when the sound's thread was started.
    static int playOnce(const char *name, float delay);
    static int playForDuration(const char *name, float seconds);
    // A looping sound, playing at once: its id, or -1.
    static int initContinuous(const char *name, float pitch);
    static void setContinuousPitch(int id, float pitch);
    static void endContinuous(int id);

    // Whether the slot's sound is gone (ended, failed, or never made).
    static bool slotEmpty(int id);
    static std::string pathOf(const char *name) { return std::string("sounds/") + name + ".aifc"; }

  private:
    static int playFile(const char *name, float delay, float duration);
    static bool initiate(SoundData *data);
    static void setUpToPlay(void *data);
    static bool play(SoundData *data);
    static void playContinuousSamples(SoundData *data);
};

#endif
