/*
 * Plays generated sound files through a recording audio output and checks the blocks that reach
 * it. Sounds play in the background, so a test starts one, waits until the recorder or the slot
 * shows the expected state, and then reads the samples. Effects end by themselves; a loop holds
 * one of ten slots from initContinuous until endContinuous has taken effect.
 */
#include "game/Sound.h"

#include "platform/RecordingAudio.h"
#include "platform/SoundThread.h"
#include "testing/SoundFiles.h"
#include "testing/Waiting.h"
#include "tests/VoidrunnerFixture.h"


namespace {

using suitetest::waitUntil;

class SoundTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        moveTo(folder.path());
        platform::selectAudioOutput(&recorder);
        Sound::init();
        Sound::doAudio = 1;
    }
    void TearDown() override {
        // Loops do not end by themselves, and the recorder dies with the fixture, so they are
        // ended and waited for before the output is switched back.
        for (int id = 0; id < Sound::maxContinuous; id++)
            Sound::endContinuous(id);
        Sound::doAudio = 1;
        recorder.releaseWrites();
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        platform::selectAudioOutput(nullptr);
        Sound::hasAudio = 0;
        VoidrunnerTest::TearDown();
    }
    void writeSound(const char *name, int rate, int channels, int frames) {
        // In a stereo file a sample's value is its own index: frame 2999, channel 1 gives 5999. In
        // a mono file it is twice the frame number. A failed ASSERT leaves this helper, not the
        // calling test.
        ASSERT_TRUE(suitetest::writeSoundFile(folder.file(Sound::pathOf(name)), rate, channels, 16, frames,
                                              [](int f, int c) { return int32_t(f * 2 + c); }, true));
    }
    suitetest::TempDir folder;
    platform::RecordingAudio recorder;
};

TEST_F(SoundTest, EffectsPlayFromTheSoundsFolderInTwentiethsOfASecond) {
    folder.write("sounds/.keep", "");
    writeSound("crash", 22050, 2, 3000);
    ASSERT_EQ(Sound::playOnce("crash", 0), 1);
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(20));
    std::vector<platform::RecordedPort> ports = recorder.ports("crash");
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].rates, std::vector<int>{22050});
    // A twentieth of a second at 22050 Hz is 1102.5 frames, rounded up to 1103, and the queue
    // holds two such blocks of stereo samples. 3000 frames make two full blocks and a rest of 794.
    EXPECT_EQ(ports[0].config.queueSize, 2 * 1103 * 2);
    EXPECT_EQ(suitetest::blockSizes(ports[0]), (std::vector<int>{1103 * 2, 1103 * 2, 794 * 2}));
    std::vector<int32_t> samples = suitetest::samplesOf(ports[0]);
    ASSERT_EQ(samples.size(), 6000u);
    EXPECT_EQ(samples[5999], 2 * 2999 + 1);

    // A missing file, or a rate the player does not take, is skipped without a word.
    ASSERT_TRUE(suitetest::writeSoundFile(folder.file(Sound::pathOf("odd")), 12345, 1, 16, 100,
                                          [](int, int) { return 0; }, true));
    testing::internal::CaptureStderr();
    Sound::playOnce("missing", 0);
    Sound::playOnce("odd", 0);
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(20));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(recorder.ports("odd").empty());
}

TEST_F(SoundTest, NothingPlaysWithoutAudioOrWithSoundOffOrBeforeInit) {
    folder.write("sounds/.keep", "");
    writeSound("blast", 8000, 1, 100);
    Sound::doAudio = 0;
    EXPECT_EQ(Sound::playOnce("blast", 0), 0);
    EXPECT_EQ(Sound::initContinuous("blast", 1), -1);
    // Sound is switched on again, so from here the refusals come from the missing hardware, not
    // from doAudio.
    Sound::doAudio = 1;
    recorder.setHardwarePresent(false);
    Sound::init();
    EXPECT_EQ(Sound::playOnce("blast", 0), 0);
    EXPECT_EQ(Sound::initContinuous("blast", 1), -1);
    EXPECT_EQ(Sound::numContinuous, 0);
}

// The engine loop resamples in tenths of a second; its pitch goes through
// the shared lock and a negative pitch is refused; ending frees the slot.
TEST_F(SoundTest, TheEngineLoopFollowsItsPitchAndEnds) {
    folder.write("sounds/.keep", "");
    writeSound("whoosh", 8000, 1, 1000);
    const int id = Sound::initContinuous("whoosh", 2);
    ASSERT_EQ(id, 0);
    ASSERT_TRUE(waitUntil([&] {
        std::vector<platform::RecordedPort> p = recorder.ports("whoosh");
        return !p.empty() && p[0].blocks.size() >= 2;
    }));
    std::vector<platform::RecordedPort> ports = recorder.ports("whoosh");
    EXPECT_EQ(ports[0].blocks[0].samples, 800);
    std::vector<int32_t> samples = suitetest::samplesOf(ports[0]);
    // Pitch 2 from the start: every second frame, wrapping at the end of the file.
    EXPECT_EQ(samples[1], 2 * 2);
    // Output sample i is frame 2i of 1000, and a frame holds twice its number: sample 499 is frame
    // 998, and sample 500 wraps to frame 0.
    EXPECT_EQ(samples[499], 2 * 998);
    EXPECT_EQ(samples[500], 0);
    Sound::setContinuousPitch(id, -1);
    Sound::setContinuousPitch(id, 0.5f);
    EXPECT_FALSE(Sound::slotEmpty(id));
    const size_t before = recorder.ports("whoosh")[0].blocks.size();
    ASSERT_TRUE(waitUntil([&] { return recorder.ports("whoosh")[0].blocks.size() >= before + 3; }));
    std::vector<int32_t> later = suitetest::samplesOf(recorder.ports("whoosh")[0]);
    // The first block after the count may still have been made at the old pitch, so the comparison
    // starts one block later. At half a frame per sample, two samples move one frame, a step of 2
    // in value.
    const size_t last = (before + 1) * 800;
    EXPECT_EQ(later[last + 2] - later[last], 2) << "half speed: one frame every second sample";
    Sound::endContinuous(id);
    EXPECT_TRUE(waitUntil([&] { return Sound::slotEmpty(id); }));
    // The slot may empty before the port is closed, so a port still open is given time to finish.
    EXPECT_TRUE(recorder.ports("whoosh")[0].closed || platform::waitUntilNoSoundPlays(20));
}

// Ten loops at most play at once; a slot whose sound is gone is taken
// again, so the engine, started anew at every resume, never falls silent.
TEST_F(SoundTest, ASlotIsTakenAgainOnceItsSoundIsGone) {
    folder.write("sounds/.keep", "");
    writeSound("whoosh", 8000, 1, 1000);
    for (int i = 0; i < Sound::maxContinuous; i++)
        EXPECT_EQ(Sound::initContinuous("whoosh", 1), i);
    EXPECT_EQ(Sound::initContinuous("whoosh", 1), -1) << "all ten play";
    Sound::endContinuous(3);
    ASSERT_TRUE(waitUntil([] { return Sound::slotEmpty(3); }));
    EXPECT_EQ(Sound::initContinuous("whoosh", 1), 3);
    EXPECT_FALSE(Sound::slotEmpty(3));
    // Far more starts than slots, each ended before the next, as pauses do.
    for (int id = 0; id < Sound::maxContinuous; id++)
        Sound::endContinuous(id);
    ASSERT_TRUE(waitUntil([] {
        for (int id = 0; id < Sound::maxContinuous; id++)
            if (!Sound::slotEmpty(id))
                return false;
        return true;
    }));
    for (int start = 0; start < 3 * Sound::maxContinuous; start++) {
        // The file does not exist, yet a slot is still handed out, so the id alone does not tell
        // that a loop plays.
        const int id = Sound::initContinuous("absent", 1);
        ASSERT_GE(id, 0) << "start " << start;
        Sound::endContinuous(id);
        ASSERT_TRUE(waitUntil([id] { return Sound::slotEmpty(id); }));
    }
    // Slot 3 is empty here, and -1 and 42 lie outside 0 to 9. The calls have no result to check;
    // the test passes if they do no harm.
    Sound::setContinuousPitch(3, 1);
    Sound::endContinuous(-1);
    Sound::endContinuous(42);
}

} // namespace
