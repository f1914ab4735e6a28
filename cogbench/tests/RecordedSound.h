#ifndef COGBENCH_TESTS_RECORDED_SOUND_H
#define COGBENCH_TESTS_RECORDED_SOUND_H

// Sound as on a machine with audio hardware, but recorded instead of heard,
// for the length of one test.

#include "platform/RecordingAudio.h"
#include "platform/SoundThread.h"
#include "workspace/Sound.h"

#include <gtest/gtest.h>

inline void startRecordedSound(platform::RecordingAudio &recorder) {
    platform::selectAudioOutput(&recorder);
    Sound::init();
    Sound::doAudio = 1;
}

// Lets every sound still playing finish, then silences the program again.
inline void stopRecordedSound(platform::RecordingAudio &recorder) {
    recorder.releaseWrites();
    EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
    platform::selectAudioOutput(nullptr);
    Sound::hasAudio = 0;
    Sound::doAudio = 1;
}

#endif
