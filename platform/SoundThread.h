#ifndef PLATFORM_SOUND_THREAD_H
#define PLATFORM_SOUND_THREAD_H

// Sound threads: each sound plays in a thread of its own that shares the
// program's memory, runs one function with one pointer and ends by
// returning from it. Nobody joins them; the program never waits for a
// sound, and a thread still playing when the program exits just stops.
// No signal is touched (ignoring the child-exit signal would break
// system() and the commands the programs run).

namespace platform {

// At most this many sounds play at once; further requests are dropped.
constexpr int maxSoundThreads = 16;

enum class SoundThreadStart {
    started,
    busy,   // maxSoundThreads already play
    failed, // the system could not create a thread
};

// Runs entry(data) in a new detached thread. Unless started, entry is
// never called and data stays the caller's.
SoundThreadStart startSoundThread(void (*entry)(void *), void *data);

// Sound threads whose entry has not yet returned.
int soundThreadsRunning();

// Waits until every sound thread has returned, at most timeoutSeconds
// (negative: without limit). False on a time-out.
bool waitUntilNoSoundPlays(double timeoutSeconds = -1);

} // namespace platform

#endif
