/*
 * Counts the detached threads under one mutex. A start takes a slot before its thread exists, the
 * thread gives it back through finished() once its entry has returned, and each slot given back
 * wakes the waiters, which check the count again.
 */
#include "platform/SoundThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Threads &threads() {
    // Never destroyed: detached threads may still end while the program exits.
    static Threads *state = new Threads;
    return *state;
}

void finished() {
    Threads &t = threads();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.running--;
    }
    t.ended.notify_all();
}

} // namespace

SoundThreadStart startSoundThread(void (*entry)(void *), void *data) {
    Threads &t = threads();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (t.running >= maxSoundThreads)
            return SoundThreadStart::busy;
        // Counted before the thread exists, so two callers cannot both take the last slot: with 15
        // running, one makes it 16 and the other is told busy.
        t.running++;
    }
    try {
        std::thread([entry, data] {
            entry(data);
            finished();
        }).detach();
    } catch (const std::system_error &) {
        // The constructor threw, so no thread will call finished(); without this the slot would
        // stay taken.
        finished();
        return SoundThreadStart::failed;
    }
    return SoundThreadStart::started;
}

int soundThreadsRunning() {
    Threads &t = threads();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.running;
}

bool waitUntilNoSoundPlays(double timeoutSeconds) {
    Threads &t = threads();
    std::unique_lock<std::mutex> lock(t.mutex);
    auto idle = [&t] { return t.running == 0; };
    if (timeoutSeconds < 0) {
        t.ended.wait(lock, idle);
        return true;
    }
    return t.ended.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), idle);
}

} // namespace platform
