// The sound player through the recording back end: blocks and queue sizes
// for each rate and width, the level, the fades, looping, and its messages.

#include "PlayClass.h"

#include "platform/RecordingAudio.h"
#include "platform/SoundThread.h"
#include "testing/InventorTest.h"
#include "testing/SoundFiles.h"
#include "testing/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

using platform::RecordedPort;

namespace {

// Drives the sound player against a recorder selected as the audio output, so each test can
// inspect what reached the port instead of listening. A test has file() write a generated sound
// into a temporary folder, play() hands it to the player and waits for silence, and the recorded
// port then yields its configuration, rates, block sizes and samples. Tests that need a sound
// caught in mid-play hold the recorder's writes before starting it and release them afterwards.
// Since playing goes on after start() returns, results are read only once a wait has ended,
// whereas beginPlaying() has its outcome ready on return.
class PlayClassTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::selectAudioOutput(&recorder); }
    void TearDown() override {
        // Comes first because a test that fails between holding and releasing writes would leave
        // its sound blocked, and the wait below would run out. The recorder is deselected last,
        // once nothing plays into it.
        recorder.releaseWrites();
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        platform::selectAudioOutput(nullptr);
    }
    // A file of `frames` frames, every sample `value` (or counting frames up).
    std::string file(const std::string &name, int rate, int channels, int width, int frames, int value = 0) {
        const std::string path = dir.file(name);
        // A value of 0 selects the counting pattern, so a constant file needs a nonzero value.
        // Counting repeats every 100 frames and is negated on the second channel: frame 102 holds
        // 2 and -2.
        EXPECT_TRUE(suitetest::writeSoundFile(path, rate, channels, width, frames,
                                              [value](int f, int c) { return value ? value : (f % 100) * (c ? -1 : 1); }));
        return path;
    }
    // Plays through start() and returns what the player's port got.
    RecordedPort play(PlayClass &player, const std::string &path) {
        player.setFilename(path.c_str());
        EXPECT_EQ(player.start(), 1);
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        auto ports = recorder.ports("Victory");
        // The newest port is the one this play opened, as a test may play several times. With no
        // port at all an empty record is returned, so the caller's comparisons fail instead of
        // back() being called on an empty vector.
        return ports.empty() ? RecordedPort() : ports.back();
    }
    platform::RecordingAudio recorder;
    suitetest::TempDir dir;
};

TEST_F(PlayClassTest, PlaysInBlocksOfATwentiethOfASecondThroughAQueueOfTwo) {
    struct Case {
        int rate, channels, width, blockFrames, portRate, portWidth;
    };
    // A block is a twentieth of the port's rate, rounded up: 22050 / 20 = 1102.5 gives 1103, and
    // 11025 / 20 = 551.25 gives 552. The 12000 Hz file plays at 44100, so its block is 44100 / 20
    // = 2205. Port widths are in bytes: 12 bits take 2, and 24 bits take 4.
    const Case cases[] = {
        {22050, 1, 16, 1103, 22050, 2}, {8000, 2, 8, 400, 8000, 1},    {48000, 1, 24, 2400, 48000, 4},
        {11025, 2, 12, 552, 11025, 2},  {12000, 1, 16, 2205, 44100, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.width << " bit");
        PlayClass player("Victory");
        // Seven frames beyond two full blocks show that the last block is written short, neither
        // padded nor dropped.
        const int frames = 2 * c.blockFrames + 7;
        const std::string path = file("f.aiff", c.rate, c.channels, c.width, frames);
        testing::internal::CaptureStderr();
        const RecordedPort port = play(player, path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.rate == 12000 ? "Victory: can't play data at sample rate 12000.000000\n" : "");
        // The queue is counted in samples, not frames: two blocks of 400 stereo frames make 2 *
        // 400 * 2 = 1600.
        EXPECT_EQ(port.config.queueSize, 2 * c.blockFrames * c.channels);
        EXPECT_EQ(port.config.sampleWidth, c.portWidth);
        EXPECT_EQ(port.rates, std::vector<int>{c.portRate});
        const int block = c.blockFrames * c.channels;
        EXPECT_EQ(suitetest::blockSizes(port), (std::vector<int>{block, block, 7 * c.channels}));
        EXPECT_TRUE(port.closed);
        const std::vector<int32_t> samples = suitetest::samplesOf(port);
        ASSERT_EQ(samples.size(), size_t(frames * c.channels));
        // Frame 2 of the first channel. In stereo that is index 4, with the negated second channel
        // at index 5, so swapped or shifted channels would show.
        EXPECT_EQ(samples[2 * c.channels], 2);
        if (c.channels == 2) {
            EXPECT_EQ(samples[2 * 2 + 1], -2);
        }
        EXPECT_TRUE(player.donep());
    }
}

TEST_F(PlayClassTest, MaximumLevelScalesEveryWidthAlike) {
    for (int width : {8, 16, 24}) {
        SCOPED_TRACE(width);
        // Each value fits its width and is odd, so that halving also pins the rounding: 101
        // becomes 50, 20001 becomes 10000 and 2000001 becomes 1000000, the fraction dropped.
        const int full = width == 8 ? 101 : width == 16 ? 20001 : 2000001;
        PlayClass player("Victory");
        player.setMaxOutputLevel(0.5);
        // At 8000 Hz a block is 400 frames, so 900 frames make two full blocks and a short one,
        // and the level is checked in all three.
        const RecordedPort port = play(player, file("l.aiff", 8000, 1, width, 900, full));
        const std::vector<int32_t> samples = suitetest::samplesOf(port);
        ASSERT_EQ(samples.size(), 900u);
        for (int32_t s : samples)
            ASSERT_EQ(s, full / 2);
    }
    // Levels beyond 0 .. 1 are held there.
    PlayClass loud("Victory");
    loud.setMaxOutputLevel(3);
    EXPECT_EQ(suitetest::samplesOf(play(loud, file("l.aiff", 8000, 1, 16, 900, 1000)))[500], 1000);
}

// The gain of each twentieth of a second of a constant file.
std::vector<double> envelope(const RecordedPort &port, int rate, int value) {
    const std::vector<int32_t> samples = suitetest::samplesOf(port);
    std::vector<double> gains;
    // Sampling starts half a step in, so entry i is the gain at (i + 0.5) / 20 seconds. At 8000 Hz
    // the step is 400 and the indices are 200, 600 and so on. Samples are taken as frames, so the
    // file must be mono, and its value nonzero.
    const int step = rate / 20;
    for (size_t i = step / 2; i < samples.size(); i += step)
        gains.push_back(double(samples[i]) / value);
    return gains;
}

TEST_F(PlayClassTest, FadesInFromSilenceAndOutToSilence) {
    const int rate = 8000, value = 10000;
    {
        PlayClass player("Victory");
        player.setInTime(2);
        const auto gains = envelope(play(player, file("c.aiff", rate, 1, 16, 3 * rate, value)), rate, value);
        ASSERT_EQ(gains.size(), 60u);
        for (size_t i = 0; i < gains.size(); i++) {
            const double t = (i + 0.5) / 20;
            // The gain climbs linearly over the two seconds: at t = 1.025 it should be about 0.51.
            // The tolerance is a little more than the 0.025 by which the fade moves in one block.
            EXPECT_NEAR(gains[i], std::min(1.0, t / 2), 0.03) << t;
        }
    }
    {
        // No total time, not looping: the last second fades out.
        PlayClass player("Victory");
        player.setOutTime(1);
        const auto gains = envelope(play(player, file("c.aiff", rate, 1, 16, 3 * rate, value)), rate, value);
        // Up to two entries may be missing at the end, where the sound is nearly silent anyway.
        // The fade over one second moves 0.05 a block, hence the wider tolerance below.
        ASSERT_GE(gains.size(), 58u);
        for (size_t i = 0; i < gains.size(); i++) {
            const double t = (i + 0.5) / 20;
            EXPECT_NEAR(gains[i], std::min(1.0, 3 - t), 0.06) << t;
        }
    }
}

TEST_F(PlayClassTest, LoopingPlaysForItsTotalTimeThenFadesOut) {
    const int rate = 8000;
    PlayClass player("Victory");
    player.setLoop(1);
    player.setTime(1.0);
    player.setOutTime(0.5);
    const RecordedPort port = play(player, file("short.aiff", rate, 1, 16, rate / 4, 5000));
    // 0.25 s passes for a second, then half a second's fade.
    const double seconds = double(port.totalSamples()) / rate;
    // One second of looping and half a second of fade, give or take about one block of 0.05 s.
    EXPECT_NEAR(seconds, 1.5, 0.06);
    const auto gains = envelope(port, rate, 5000);
    // Entry 10 lies at 0.525 s, in the third pass through the quarter-second file and well before
    // the fade, so it shows that repeating leaves the level alone.
    EXPECT_NEAR(gains[10], 1.0, 1e-3);
    EXPECT_LT(gains.back(), 0.15);

    // Without a total time only stop() ends it.
    PlayClass endless("Victory");
    endless.setLoop(1);
    endless.setFilename(dir.file("short.aiff").c_str());
    recorder.holdWrites();
    ASSERT_EQ(endless.start(), 1);
    EXPECT_FALSE(endless.donep());
    recorder.releaseWrites();
    EXPECT_TRUE(suitetest::waitUntil(
        [&] {
            const auto ports = recorder.ports("Victory");
            // The first player's port has the same name, so the endless one is the second. Four
            // seconds of samples are sixteen passes through the file, far more than the timed play
            // above made.
            return ports.size() >= 2 && ports.back().totalSamples() >= 4 * rate;
        },
        60));
    // The player must be idle as soon as stop() returns, so nothing is waited for here. A second
    // stop() finds nothing to end and returns -1.
    EXPECT_EQ(endless.stop(), 0);
    EXPECT_TRUE(endless.donep());
    EXPECT_FALSE(endless.getIsLive());
    EXPECT_EQ(endless.stop(), -1);
}

TEST_F(PlayClassTest, SecondStartWhilePlayingLeavesTheFirstPlayAlone) {
    PlayClass player("Victory");
    player.setFilename(file("s.aiff", 8000, 1, 16, 2000).c_str());
    // Without the hold, this quarter of a second of sound could be over before the second start,
    // which would then rightly succeed.
    recorder.holdWrites();
    EXPECT_EQ(player.start(), 1);
    EXPECT_EQ(player.start(), -1);
    EXPECT_EQ(player.beginPlaying(), -1);
    recorder.releaseWrites();
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    // One port with all 2000 samples shows that the refused starts neither opened a port of their
    // own nor cut the first play short.
    ASSERT_EQ(recorder.ports("Victory").size(), 1u);
    EXPECT_EQ(recorder.ports("Victory")[0].totalSamples(), 2000);
    EXPECT_EQ(player.start(), 1) << "idle again";
}

void countPlay(void *data, PlayClass *) { ++*static_cast<int *>(data); }

TEST_F(PlayClassTest, BadFilesAreReportedWithThePlayersNameAndNoCallback) {
    const std::string text = dir.write("notes.txt", "not a sound\n");
    const std::string wide = dir.file("wide.aiff");
    ASSERT_TRUE(suitetest::writeSoundFile(wide, 8000, 1, 32, 100, [](int, int) { return 1; }));
    struct Case {
        std::string path, message;
    };
    // A FIFO would hold the play until some writer came, for good.
    const std::string fifo = dir.file("fifo.aiff");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Case cases[] = {
        {dir.file("none.aiff"), "Victory: failed to open file '" + dir.file("none.aiff") + "' No such file or directory\n"},
        {fifo, "Victory: failed to open file '" + fifo + "' not a regular file\n"},
        {dir.path(), "Victory: failed to open file '" + dir.path() + "' Is a directory\n"},
        {text, "Victory: '" + text + "' not an AIFF-C or AIFF file\n"},
        {wide, "Victory: " + wide + ": error can't play 32 bit samples\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Quiet suppresses only the message: the return value, the missing callback and the idle
        // state are the same either way.
        for (int quiet : {0, 1}) {
            PlayClass player("Victory");
            int calls = 0;
            player.setCallback(countPlay, &calls);
            player.setFilename(c.path.c_str());
            player.setQuiet(quiet);
            testing::internal::CaptureStderr();
            EXPECT_EQ(player.beginPlaying(), -1);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), quiet ? "" : c.message);
            EXPECT_EQ(calls, 0);
            EXPECT_TRUE(player.donep());
        }
    }
    // A good file calls back once, with the player.
    PlayClass player("Victory");
    int calls = 0;
    player.setCallback(countPlay, &calls);
    player.setFilename(file("ok.aiff", 8000, 2, 16, 100).c_str());
    EXPECT_EQ(player.beginPlaying(), 1);
    // Checked without a wait, so the callback must have run before beginPlaying() returns.
    EXPECT_EQ(calls, 1);
    // An AIFF-C file plays too.
    const std::string aiffc = dir.file("c.aifc");
    ASSERT_TRUE(suitetest::writeSoundFile(aiffc, 8000, 1, 16, 100, [](int f, int) { return f; }, true));
    player.setFilename(aiffc.c_str());
    EXPECT_EQ(player.beginPlaying(), 1);
    // The count carries on from the play before, as the same player keeps its callback when given
    // a new file name.
    EXPECT_EQ(calls, 2);
}

// An AIFF file of 100 silent 16-bit mono frames whose rate field holds
// these raw 80-bit extended bytes (exponent and sign, then the mantissa).
std::string aiffWithRate(suitetest::TempDir &dir, const std::string &name, uint16_t exponent, uint64_t mantissa) {
    std::string comm, body;
    // Appends the low `bytes` bytes of v, highest first, as AIFF stores its numbers: 100 in four
    // bytes becomes 00 00 00 64 in hex.
    auto put = [](std::string &s, uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; i--)
            s += char((v >> (8 * i)) & 0xff);
    };
    put(comm, 1, 2);
    put(comm, 100, 4);
    put(comm, 16, 2);
    put(comm, exponent, 2);
    put(comm, mantissa, 8);
    body = "AIFFCOMM";
    put(body, comm.size(), 4);
    body += comm + "SSND";
    // The sound chunk's size covers 8 bytes of offset and block size before the 200 bytes of
    // samples, 100 frames of 2 bytes each.
    put(body, 8 + 200, 4);
    body += std::string(8 + 200, '\0');
    std::string file = "FORM";
    put(file, body.size(), 4);
    return dir.write(name, file + body);
}

// A header whose rate no sound has (infinite, beyond any integer, negative,
// zero) is reported, and what frames the file holds play at the default
// rate; the library counts no frames for the first and the last.
TEST_F(PlayClassTest, ARateNoSoundHasIsReportedAndPlaysAtTheDefaultRate) {
    // The exponent is biased by 16383 and the mantissa's top bit stands for 1, so 16383 + 996 with
    // only that bit set is 2 to the 996th. In the negative case 0x8000 is the sign, and 0xac44 at
    // exponent 15 is 44100.
    const struct {
        const char *name;
        uint16_t exponent;
        uint64_t mantissa;
        double rate;
        size_t samples;
    } cases[] = {
        {"infinite", 0x7fff, 0x8000000000000000ull, HUGE_VAL, 0},
        {"huge", 16383 + 996, 0x8000000000000000ull, std::ldexp(1.0, 996), 100},
        {"negative", 0x8000 | (16383 + 15), 0xac44000000000000ull, -44100, 100},
        {"zero", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlayClass player("Victory");
        player.setFilename(aiffWithRate(dir, std::string(c.name) + ".aiff", c.exponent, c.mantissa).c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(player.beginPlaying(), 1);
        // Printed in full by %f, the huge rate alone runs to 300 digits before the point, so the
        // buffer has to be this large.
        char message[512];
        snprintf(message, sizeof message, "Victory: can't play data at sample rate %f\n", c.rate);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
        const auto ports = recorder.ports("Victory");
        ASSERT_FALSE(ports.empty());
        EXPECT_EQ(ports.back().rates, std::vector<int>{44100});
        EXPECT_EQ(suitetest::samplesOf(ports.back()).size(), c.samples);
    }
}

TEST_F(PlayClassTest, WithoutHardwareOrFileNothingStarts) {
    PlayClass player("Victory");
    EXPECT_EQ(player.start(), -1) << "no file name";
    player.setFilename(file("s.aiff", 8000, 1, 16, 100).c_str());
    recorder.setHardwarePresent(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.start(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(platform::soundThreadsRunning(), 0);
    // Neither start may leave a port behind, the one without a file name included.
    EXPECT_TRUE(recorder.ports().empty());
}

} // namespace
