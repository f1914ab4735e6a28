/*
 * Starts sound threads up to maxSoundThreads and checks that one more is refused. Gate holds each
 * thread inside its entry, so the cap is surely reached. Once released, the threads end and a new
 * start succeeds.
 */
#include "platform/SoundThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace platform;

namespace {

// Sound threads that wait at a gate until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int entered = 0;

    static void entry(void *data) {
        Gate *gate = static_cast<Gate *>(data);
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->entered++;
        // Waiting gives up the mutex, so the other threads can enter too; one arriving after
        // release passes straight through.
        gate->opened.wait(lock, [gate] { return gate->open; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

void count(void *data) { ++*static_cast<int *>(data); }

} // namespace

TEST(SoundThread, RunsTheEntryWithItsData) {
    int calls = 0;
    ASSERT_EQ(startSoundThread(count, &calls), SoundThreadStart::started);
    ASSERT_TRUE(waitUntilNoSoundPlays(10));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(soundThreadsRunning(), 0);
}

TEST(SoundThread, DropsRequestsBeyondTheCapUntilOneEnds) {
    Gate gate;
    for (int i = 0; i < maxSoundThreads; i++)
        ASSERT_EQ(startSoundThread(Gate::entry, &gate), SoundThreadStart::started);
    EXPECT_EQ(soundThreadsRunning(), maxSoundThreads);

    int calls = 0;
    EXPECT_EQ(startSoundThread(count, &calls), SoundThreadStart::busy);
    // The gate is still shut, so this short wait has to time out.
    EXPECT_FALSE(waitUntilNoSoundPlays(0.05));

    gate.release();
    // The threads use the gate on this stack, so they must end before it goes.
    ASSERT_TRUE(waitUntilNoSoundPlays(10));
    EXPECT_EQ(gate.entered, maxSoundThreads);
    EXPECT_EQ(calls, 0) << "a dropped request must never run";

    EXPECT_EQ(startSoundThread(count, &calls), SoundThreadStart::started);
    ASSERT_TRUE(waitUntilNoSoundPlays(10));
    EXPECT_EQ(calls, 1);
}
