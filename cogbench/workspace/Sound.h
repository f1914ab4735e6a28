#ifndef COGBENCH_SOUND_H
#define COGBENCH_SOUND_H

// Sound: the program's sound effects, the clicks of axles that lock and
// unlock and the bell. Every request is played by a sound thread of its
// own, which reads an AIFF or AIFF-C file, writes it block by block to an
// audio port and ends; the caller never waits. Without audio hardware, or
// with sound off, requests are dropped silently.

#include "platform/SoundPlayback.h"

#include <Inventor/SbBasic.h>

struct SoundData;

class Sound {
  public:
    enum Effect { readyToConnect = 0, connected = 1, readyToDisconnect = 2, disconnected = 3, bell = 4 };

    // Per effect: the name of its audio port, and its file (relative to the
    // working directory).
    static const char *const names[5];
    static const char *const fileNames[5];

    static int hasAudio; // set by init when there is audio hardware
    static int doAudio;  // the sound switch

    // Speed factors are held to this range, so a bell with an extreme arrow
    // still plays a bounded number of samples per block.
    static constexpr float minSpeed = 0.125f;
    static constexpr float maxSpeed = 8.0f;

    static void init();

    static void playOnce(Effect e);
    static void playOnce(Effect e, const char *file);
    static void playOnce(Effect e, const char *file, float speed);
    // Plays e's file over and over for d seconds.
    static void playForDuration(Effect e, float d);

    static void initiate(Effect e, float duration);
    static void initiate(Effect e, float duration, const char *file);
    static void initiate(Effect e, float duration, const char *file, float speed);

    // The speed a request plays at: 1 for a factor that is 0, negative or
    // not a number, others held to [minSpeed, maxSpeed].
    static float playbackSpeed(float requested);

  private:
    static void setUpToPlay(void *data);
    static SbBool play(SoundData *data);
    static void playSamples(SoundData *data);
};

// One playing sound: made by the requester, owned and deleted by its
// thread. Its path is a copy: a bell's name may change or go while it rings.
struct SoundData : platform::SoundStream {
    Sound::Effect effect = Sound::readyToConnect;
    float duration = 0; // seconds to keep playing; 0 plays the file once
    float speed = 1;
};

#endif
