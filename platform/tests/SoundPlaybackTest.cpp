/*
 * Checks on a ten-frame sound that wrapFrame returns the nearest frame, wrapped into range.
 */
#include "platform/SoundPlayback.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(SoundResampler, FramesWrapIntoTheSoundWhateverThePhaseSign) {
    const struct {
        double phase;
        long frame;
        double phaseAfter;
    } cases[] = {{0, 0, 0}, {9.4, 9, 9.4}, {9.6, 0, -0.4}, {23.2, 3, 3.2}, {-0.2, 0, -0.2}, {-0.7, 9, 9.3},
                 {-25.0, 5, 5.0}};
    for (auto c : cases) {
        // wrapFrame rewrites its argument: 9.6 rounds to 10, giving frame 0 and phase -0.4.
        double phase = c.phase;
        EXPECT_EQ(wrapFrame(phase, 10), c.frame) << c.phase;
        EXPECT_NEAR(phase, c.phaseAfter, 1e-9) << c.phase;
    }
}

} // namespace
