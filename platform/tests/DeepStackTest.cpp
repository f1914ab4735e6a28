/*
 * Checks that a body run through runOnDeepStack can recurse through about 48 MB of frames, gets
 * its arguments, returns its result and leaves SIGTERM unblocked in the caller.
 */
#include "platform/DeepStack.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

namespace {

// 48 MB of frames, six times a thread's usual stack.
const int LEVELS = 768;

// Each level adds 1 * 1, so descend(768) gives 768. Reading the volatile frame after the recursive
// call keeps every frame alive.
__attribute__((noinline)) int descend(int levels) {
    volatile char frame[64 << 10];
    frame[0] = 1;
    frame[sizeof frame - 1] = 1;
    if (levels == 0)
        return 0;
    return descend(levels - 1) + frame[0] * frame[sizeof frame - 1];
}

int deepBody(int argc, char **argv) { return descend(LEVELS) == LEVELS && argv[1][0] == 'x' ? argc + 40 : -1; }

// A null set makes pthread_sigmask report the mask without changing it.
bool sigtermBlocked() {
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGTERM) == 1;
}

} // namespace

TEST(DeepStackTest, BodyRecursesFarBeyondTheUsualStackAndItsResultComesBack) {
    char program[] = "program", word[] = "x";
    char *argv[] = {program, word, nullptr};
    ASSERT_FALSE(sigtermBlocked());
    EXPECT_EQ(platform::runOnDeepStack(deepBody, 2, argv), 42);
    EXPECT_FALSE(sigtermBlocked()) << "the caller's signal mask was not given back";
}
