/*
 * Tests the game's sound calls against a recorder instead of a sound card. The fixture selects the
 * recording output, starts the sound code on it, and afterwards ends each loop and waits for the
 * sound threads before the output goes away. Sounds are written as files whose sample values count
 * up with the frame number, so the recorded blocks show which frames were played and at what
 * pitch. Playing runs on threads of its own, so the tests poll for a state instead of expecting it
 * right after a call.
 */
#include "game/Sound.h"

#include "platform/RecordingAudio.h"
#include "platform/SoundThread.h"
#include "testing/InventorTest.h"
#include "testing/SoundFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A recorder whose ports take a block every millisecond, as a sound card
// would take them in time, so that a looping sound does not race ahead.
class PacedRecording : public platform::AudioOutput {
  public:
    bool hardwarePresent() override { return recorder.hardwarePresent(); }
    std::unique_ptr<platform::AudioPort> openPort(const std::string &name,
                                                  const platform::AudioConfig &config) override {
        // The recorder may refuse a port; its null is passed on unwrapped, because the Port
        // constructor reads the name and configuration through the pointer.
        std::unique_ptr<platform::AudioPort> inner = recorder.openPort(name, config);
        if (!inner)
            return nullptr;
        return std::unique_ptr<platform::AudioPort>(new Port(std::move(inner)));
    }
    platform::RecordingAudio recorder;

  private:
    class Port : public platform::AudioPort {
      public:
        // The parameter hides the member of the same name. The base class is initialised before
        // the member, so name and configuration are read before the pointer is moved from.
        explicit Port(std::unique_ptr<platform::AudioPort> inner)
            : AudioPort(inner->name(), inner->config()), inner(std::move(inner)) {}
        bool setRate(int rate) override { return inner->setRate(rate); }
        int rate() const override { return inner->rate(); }
        // Nothing is ever reported as waiting; the pace comes from the sleep in writeSome alone.
        int queued() override { return 0; }
        void close() override { inner->close(); }

      protected:
        // A block counts as taken whole or not at all: the result is the full count, or -1 when
        // the recorder refuses it.
        int writeSome(const void *samples, int count, double) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return inner->write(samples, count) ? count : -1;
        }

      private:
        std::unique_ptr<platform::AudioPort> inner;
    };
};

void writeSound(const std::string &path, int rate, int channels, int frames, std::function<int16_t(int)> sample) {
    // The channel is ignored, so both channels of a stereo file carry the same value. A failed
    // assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(suitetest::writeSoundFile(path, rate, channels, 16, frames,
                                          [&](int frame, int) { return int32_t(sample(frame)); }));
}

// Tests the condition before looking at the time, so one that already holds succeeds without
// sleeping.
bool waitFor(std::function<bool()> condition, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The output has to be selected before init, so that the sound code starts on the
        // recorder.
        platform::selectAudioOutput(&output);
        Sound::init();
        Sound::doAudio = 1;
    }
    void TearDown() override {
        for (int id = 0; id < Sound::maxContinuous; id++)
            Sound::endContinuous(id);
        // Sound threads write through ports of the fixture's output, so they must be gone before
        // it is deselected and destroyed.
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        platform::selectAudioOutput(nullptr);
        Sound::hasAudio = 0;
    }
    std::vector<platform::RecordedPort> ports(const std::string &name) { return output.recorder.ports(name); }

    // Each test gets a new fixture and so an empty recording.
    PacedRecording output;
    suitetest::TempDir folder;
};

TEST_F(SoundTest, OneShotsPlayInTwentiethsOfASecondThroughAPortOfTwoBlocks) {
    // A block is a twentieth of the rate, rounded up: 44100 / 20 = 2205, but 11025 / 20 = 551.25
    // gives 552.
    const struct {
        int rate, channels, frames, blockFrames;
    } cases[] = {{44100, 1, 5000, 2205}, {8000, 2, 1000, 400}, {11025, 1, 600, 552}};
    for (auto c : cases) {
        SCOPED_TRACE(c.rate);
        // Ports are looked up by path, so the rate in the name keeps the cases apart.
        const std::string path = folder.file("crash" + std::to_string(c.rate) + ".aiff");
        writeSound(path, c.rate, c.channels, c.frames, [](int i) { return int16_t(i); });
        Sound::playOnce(path.c_str(), 0);
        ASSERT_TRUE(platform::waitUntilNoSoundPlays(20));
        std::vector<platform::RecordedPort> played = ports(path);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].config.queueSize, 2 * c.blockFrames * c.channels);
        EXPECT_EQ(played[0].rates, std::vector<int>{c.rate});
        ASSERT_GE(played[0].blocks.size(), 1u);
        // A sound shorter than a block would give a short first block. For 8000 Hz stereo it is
        // min(1000, 400) * 2 = 800 samples.
        EXPECT_EQ(played[0].blocks[0].samples, std::min(c.frames, c.blockFrames) * c.channels);
        EXPECT_EQ(played[0].totalSamples(), c.frames * c.channels);
        EXPECT_TRUE(played[0].closed);
    }
}

TEST_F(SoundTest, ALoopIsSilentUntilResumedAndFollowsItsPitch) {
    // Frame i holds i: the step between output samples is the pitch.
    const std::string path = folder.file("motor.aiff");
    const int frames = 4000;
    writeSound(path, 8000, 1, frames, [](int i) { return int16_t(i); });
    const int id = Sound::initContinuous(path.c_str(), 2);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(waitFor([&] { return ports(path).size() == 1; }));
    EXPECT_TRUE(ports(path)[0].blocks.empty()) << "a new loop is paused";

    auto stepsOf = [&](const platform::RecordedBlock &block) {
        std::vector<int> steps;
        std::vector<int32_t> s;
        for (int i = 0; i < block.samples; i++)
            s.push_back(suitetest::sampleAt(block.bytes, i, 2));
        // The remainder is made positive so that the wrap at the loop's end looks like any other
        // step: from 3998 to 0 at pitch 2 is -3998, which becomes 2.
        for (size_t i = 1; i < s.size(); i++)
            steps.push_back(((s[i] - s[i - 1]) % frames + frames) % frames);
        return steps;
    };
    // Looks only at the newest block, since earlier ones may still have the previous pitch.
    auto lastBlockSteps = [&](int step) {
        std::vector<platform::RecordedPort> p = ports(path);
        if (p[0].blocks.size() < 2)
            return false;
        std::vector<int> steps = stepsOf(p[0].blocks.back());
        return std::all_of(steps.begin(), steps.end(), [&](int s) { return s == step; });
    };
    Sound::setPlayContinuous(id, 1, 2);
    ASSERT_TRUE(waitFor([&] { return lastBlockSteps(2); }));
    // Block 1 exists here, because lastBlockSteps holds only from two blocks on.
    EXPECT_EQ(ports(path)[0].blocks[1].samples, 400) << "blocks of rate / 20 frames";
    Sound::setContinuousPitch(id, -1);
    Sound::setContinuousPitch(id, 1);
    ASSERT_TRUE(waitFor([&] { return lastBlockSteps(1); }));

    Sound::setPlayContinuous(id, 0, 1);
    ASSERT_TRUE(waitFor([&] { return ports(path)[0].blocks.size() >= 2; }));
    EXPECT_FALSE(Sound::slotEmpty(id)) << "paused, not ended";
    Sound::endContinuous(id);
    ASSERT_TRUE(waitFor([&] { return Sound::slotEmpty(id); })) << "a paused loop ends as well";
    EXPECT_TRUE(ports(path)[0].closed);
}

TEST_F(SoundTest, TenLoopsARunAndNoneWithoutAudio) {
    const std::string path = folder.file("screech.aiff");
    writeSound(path, 8000, 1, 100, [](int i) { return int16_t(i); });
    for (int i = 0; i < Sound::maxContinuous; i++)
        ASSERT_EQ(Sound::initContinuous(path.c_str(), 1), i);
    Sound::endContinuous(0);
    ASSERT_TRUE(waitFor([&] { return Sound::slotEmpty(0); }));
    EXPECT_EQ(Sound::initContinuous(path.c_str(), 1), -1) << "slots are never reused";
    for (int i = 0; i < Sound::maxContinuous; i++)
        Sound::endContinuous(i);
    // Leaves no thread from the loops, so the count of zero below can only be upset by playOnce.
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(20));

    output.recorder.setHardwarePresent(false);
    Sound::init();
    EXPECT_EQ(Sound::initContinuous(path.c_str(), 1), -1);
    Sound::playOnce(path.c_str(), 0);
    EXPECT_EQ(platform::soundThreadsRunning(), 0);
    // Operations on a failed handle do nothing.
    Sound::setPlayContinuous(-1, 1, 1);
    Sound::setContinuousPitch(-1, 1);
    Sound::endContinuous(-1);
}

} // namespace
