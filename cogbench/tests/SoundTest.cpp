/*
 * These tests play short AIFF files through the Sound class into a recorder that stands in for the
 * audio hardware, then compare what reached its ports: sample width, queue size, rates, block
 * sizes and the samples themselves. The samples in the generated files encode their frame and
 * channel, so a lost, repeated or swapped frame shows up. Sounds play on threads of their own, so
 * a test has to wait until none is playing before it reads the recorded ports. Messages are
 * checked by capturing stderr from before the request until after that wait.
 */
#include "tests/CogbenchFixture.h"
#include "tests/RecordedSound.h"
#include "testing/SoundFiles.h"

#include "platform/RecordingAudio.h"
#include "platform/SilentAudio.h"
#include "platform/SoundThread.h"
#include "workspace/Sound.h"

#include <audiofile.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::RecordedPort;

namespace {

// Sample c of frame f in the files the tests write: the left channel counts
// frames up, the right one down, so a test can tell which frame of which
// channel reached the port.
int32_t pattern(int f, int c, int width) {
    // The ranges keep both channels inside the sample width: for 8 bits the values run from -100
    // to 99, for 12 bits from -2000 to 1999. Past the range the pattern starts again, so 8-bit
    // frame 100 looks like frame 0.
    const int32_t range = width <= 8 ? 100 : width <= 12 ? 2000 : 30000;
    const int32_t v = f % range;
    // The extra -1 keeps the channels apart even at frame 0, where they hold 0 and -1.
    return c == 0 ? v : -v - 1;
}

// Writes an AIFF file of the pattern above with the audio file library.
std::string writeAiff(const suitetest::TempDir &dir, const std::string &name, int rate, int channels, int width,
                      int frames) {
    const std::string path = dir.file(name);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(suitetest::writeSoundFile(path, rate, channels, width, frames,
                                          [width](int f, int c) { return pattern(f, c, width); }))
        << path;
    return path;
}

using suitetest::blockSizes;
using suitetest::samplesOf;

// Returns -1 for a file that cannot be opened, which fails the caller's check for more than 0
// frames.
int framesIn(const std::string &path) {
    AFfilehandle file = afOpenFile(path.c_str(), "r", AF_NULL_FILESETUP);
    if (file == AF_NULL_FILEHANDLE)
        return -1;
    const int frames = int(afGetFrameCount(file, AF_DEFAULT_TRACK));
    afCloseFile(file);
    return frames;
}

} // namespace

// Sound with audio hardware, recorded instead of heard.
class SoundTest : public CogbenchTest {
  protected:
    void SetUp() override { startRecordedSound(recorder); }
    void TearDown() override { stopRecordedSound(recorder); }
    // Plays and waits until it has been played; returns what the bell port got.
    std::vector<RecordedPort> playBell(const std::string &path, float speed = 1) {
        // The recorder keeps the ports of earlier calls too, so a test that calls this repeatedly
        // compares the count with the one before and looks at the last port.
        Sound::playOnce(Sound::bell, path.c_str(), speed);
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        return recorder.ports("bell");
    }

    // Each test gets a new fixture object, so its port list and its directory start empty.
    platform::RecordingAudio recorder;
    suitetest::TempDir dir;
};

TEST_F(SoundTest, EachEffectPlaysItsOwnFileOnItsOwnPort) {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // The built-in file names are relative, so both the player and framesIn() find them only from
    // the data directory.
    ASSERT_EQ(chdir(COGBENCH_DATA_DIR), 0);
    const Sound::Effect effects[] = {Sound::readyToConnect, Sound::connected, Sound::readyToDisconnect,
                                     Sound::disconnected, Sound::bell};
    const char *files[] = {"sounds/click2.aiff", "sounds/click3.aiff", "sounds/click2.aiff", "sounds/click3.aiff",
                           "sounds/bell.aiff"};
    // The tables are indexed by the value of the effect, so their order has to match the
    // enumerators.
    const char *portNames[] = {"readyToConnect", "connected", "readyToDisconnect", "disconnected", "bell"};
    testing::internal::CaptureStderr();
    for (Sound::Effect e : effects)
        Sound::playOnce(e);
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    for (Sound::Effect e : effects) {
        SCOPED_TRACE(portNames[e]);
        EXPECT_STREQ(Sound::names[e], portNames[e]);
        EXPECT_STREQ(Sound::fileNames[e], files[e]);
        const int frames = framesIn(files[e]);
        ASSERT_GT(frames, 0) << "the generated sound file";
        auto ports = recorder.ports(portNames[e]);
        ASSERT_EQ(ports.size(), 1u);
        const RecordedPort &port = ports[0];
        ASSERT_EQ(port.rates.size(), 1u);
        // Integer division gives blocks of about a twentieth of a second: 22050 Hz gives 22065 /
        // 20 = 1103 frames. The queue size and block sizes below count samples, that is, frames
        // times channels.
        const int blockFrames = (port.rates[0] + 15) / 20;
        EXPECT_EQ(port.config.queueSize, 2 * blockFrames * port.config.channels);
        ASSERT_FALSE(port.blocks.empty());
        // Only the last block may be shorter. Writing b + 1 < size() instead of b < size() - 1
        // avoids unsigned wrap-around if there are no blocks.
        for (size_t b = 0; b + 1 < port.blocks.size(); b++)
            EXPECT_EQ(port.blocks[b].samples, blockFrames * port.config.channels);
        EXPECT_EQ(port.totalSamples(), frames * port.config.channels);
        EXPECT_TRUE(port.closed);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

// Rates, channel counts and widths the player accepts: blocks of
// (rate + 15) / 20 frames, a queue of two blocks, and every sample intact.
TEST_F(SoundTest, PlaysEveryRateWidthAndChannelCountInBlocks) {
    struct Case {
        // portWidth is in bytes: 12-bit samples travel in 2 bytes and 24-bit ones in 4.
        int rate, channels, width, blockFrames, portWidth;
    };
    const Case cases[] = {
        {8000, 1, 8, 400, 1},    {11025, 2, 16, 552, 2},  {16000, 1, 24, 800, 4}, {22050, 2, 8, 1103, 1},
        {32000, 1, 12, 1600, 2}, {44100, 1, 16, 2205, 2}, {48000, 2, 24, 2400, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.width << " bits");
        // Two full blocks and a partial one: at 22050 Hz, 2 * 1103 + 551 = 2757 frames. In stereo
        // that makes blocks of 2206, 2206 and 1102 samples.
        const int frames = 2 * c.blockFrames + c.blockFrames / 2;
        const std::string name = std::to_string(c.rate) + "-" + std::to_string(c.channels) + ".aiff";
        const std::string path = writeAiff(dir, name, c.rate, c.channels, c.width, frames);
        const size_t before = recorder.ports("bell").size();
        auto ports = playBell(path);
        ASSERT_EQ(ports.size(), before + 1);
        const RecordedPort &port = ports.back();
        EXPECT_EQ(port.config.sampleWidth, c.portWidth);
        EXPECT_EQ(port.config.channels, c.channels);
        EXPECT_EQ(port.config.queueSize, 2 * c.blockFrames * c.channels);
        EXPECT_EQ(port.rates, std::vector<int>{c.rate});
        const int block = c.blockFrames * c.channels;
        EXPECT_EQ(blockSizes(port), (std::vector<int>{block, block, (c.blockFrames / 2) * c.channels}));
        for (const auto &b : port.blocks)
            EXPECT_EQ(b.rate, c.rate);

        // Samples are interleaved, with all channels of a frame together, and keep the values of
        // the file whatever the width of the port.
        std::vector<int32_t> expected;
        for (int f = 0; f < frames; f++)
            for (int ch = 0; ch < c.channels; ch++)
                expected.push_back(pattern(f, ch, c.width));
        EXPECT_EQ(samplesOf(port), expected);
    }
}

TEST_F(SoundTest, RefusedFilesPrintTheirReasonAndPlayNothing) {
    struct Case {
        const char *name;
        std::string path;
        // Left empty where the player prints no reason of its own; the closing "problem with file"
        // line is expected in every case.
        std::string reason; // printed before the "problem with file" line
    };
    std::vector<Case> cases = {
        {"12000 Hz", writeAiff(dir, "12000.aiff", 12000, 1, 16, 100), "Sound::getRate: unknown frame rate in \"%s\".\n"},
        {"32-bit", writeAiff(dir, "32bit.aiff", 22050, 1, 32, 100),
         "Sound::setSampleWordSize: can't play 32-bit samples for \"%s\".\n"},
        {"three channels", writeAiff(dir, "three.aiff", 22050, 3, 16, 100), ""},
        {"not a sound", dir.write("text.aiff", "just some text, not an audio file\n"), ""},
        {"missing", dir.file("missing.aiff"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        auto ports = playBell(c.path);
        std::string expected;
        if (!c.reason.empty()) {
            char line[1024];
            // The reason is itself the format string, and its %s takes the path.
            snprintf(line, sizeof line, c.reason.c_str(), c.path.c_str());
            expected = line;
        }
        expected += "Sound::play: problem with file \"" + c.path + "\".\n";
        // The whole output is compared, so an extra message fails the test as much as a missing
        // one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
        // None of the cases may open a bell port, so the list, which is never reset, has to be
        // empty after each.
        EXPECT_TRUE(ports.empty()) << "no port is opened for a refused file";
    }
}

// Speeds pick whole frames: slower repeats them, faster skips them, and
// factors that make no sense play at normal speed.
TEST_F(SoundTest, SpeedResamplesByFrameWithinBounds) {
    const int frames = 1103; // one block at 22050 Hz
    const std::string mono = writeAiff(dir, "mono.aiff", 22050, 1, 16, frames);
    const std::string stereo = writeAiff(dir, "stereo.aiff", 22050, 2, 16, frames);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        const std::string &path;
        int channels;
        float speed;
        // Zero, negative, NaN and infinite speeds count as 1, while finite positive ones out of
        // range are clamped to minSpeed or maxSpeed.
        float played; // the speed the player uses
    };
    const Case cases[] = {
        {"normal", mono, 1, 1, 1},          {"half", mono, 1, 0.5f, 0.5f},     {"double", mono, 1, 2, 2},
        {"stereo half", stereo, 2, 0.5f, 0.5f}, {"stereo double", stereo, 2, 2, 2}, {"zero", mono, 1, 0, 1},
        {"negative", mono, 1, -2, 1},       {"not a number", mono, 1, nan, 1}, {"infinite", mono, 1, inf, 1},
        {"far too fast", mono, 1, 100, Sound::maxSpeed}, {"far too slow", mono, 1, 0.001f, Sound::minSpeed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sound::playbackSpeed(c.speed), c.played);
        const size_t before = recorder.ports("bell").size();
        auto ports = playBell(c.path, c.speed);
        ASSERT_EQ(ports.size(), before + 1);
        // The number of frames is rounded down: half speed turns 1103 frames into 2206, double
        // speed into 551 (from 551.5).
        const int outFrames = int(std::floor((1.0 / c.played) * frames));
        std::vector<int32_t> expected;
        // Output frame i takes source frame floor(i * speed): 0, 0, 1, 1 at half speed and 0, 2, 4
        // at double. Both channels use the same source frame, so stereo stays paired.
        for (int i = 0; i < outFrames; i++)
            for (int ch = 0; ch < c.channels; ch++)
                expected.push_back(pattern(int(std::floor(float(i) * c.played)), ch, 16));
        EXPECT_EQ(samplesOf(ports.back()), expected);
        EXPECT_EQ(ports.back().rates, std::vector<int>{22050}) << "speed never changes the port's rate";
    }
}

TEST_F(SoundTest, DurationRepeatsTheFileAndEndsOnEmptyOrShortFiles) {
    // 1000 frames at 8000 Hz: blocks of 400, 400, 200, 0.125 s a pass. For
    // 0.28 s: two passes, then the first block of the third.
    const std::string path = writeAiff(dir, "short.aiff", 8000, 1, 16, 1000);
    // The duration is checked in whole blocks: two passes last 0.25 s, and the 0.05 s block after
    // them carries the sound past 0.28 s.
    Sound::initiate(Sound::bell, 0.28f, path.c_str());
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    auto ports = recorder.ports("bell");
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(blockSizes(ports[0]), (std::vector<int>{400, 400, 200, 400, 400, 200, 400}));

    const std::string empty = writeAiff(dir, "empty.aiff", 8000, 1, 16, 0);
    // A pass without frames adds no playing time, so the 5 s would never be reached by repeating;
    // the sound has to end after finding nothing. Its port is still opened, but gets no block.
    Sound::initiate(Sound::bell, 5, empty.c_str());
    EXPECT_TRUE(platform::waitUntilNoSoundPlays(30)) << "an empty file must not repeat for ever";
    ports = recorder.ports("bell");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_TRUE(ports[1].blocks.empty());

    // A file cut short promises more frames than it holds.
    const std::string whole = suitetest::readFile(writeAiff(dir, "whole.aiff", 8000, 1, 16, 1000));
    // The 1000 bytes removed are 500 mono 16-bit frames. The remaining half holds one whole block
    // of 400 frames but not a second.
    const std::string cut = dir.write("cut.aiff", whole.substr(0, whole.size() - 1000));
    // Captured only to keep messages about the damaged file out of the test output; the text is
    // not compared.
    testing::internal::CaptureStderr();
    Sound::initiate(Sound::bell, 5, cut.c_str());
    EXPECT_TRUE(platform::waitUntilNoSoundPlays(30)) << "a truncated file must not keep the sound going";
    testing::internal::GetCapturedStderr();
    ports = recorder.ports("bell");
    ASSERT_EQ(ports.size(), 3u);
    // Each pass plays the one whole block the library delivers, until 5 s have played.
    EXPECT_EQ(blockSizes(ports[2]), std::vector<int>(100, 400));
}

TEST_F(SoundTest, SoundOffOrNoHardwareStaysSilent) {
    const std::string path = writeAiff(dir, "click.aiff", 22050, 1, 16, 200);
    struct Case {
        const char *name;
        bool hardware;
        bool silentBackEnd;
        int doAudio;
    };
    const Case cases[] = {
        {"sound off", true, false, 0},
        {"no sound card", false, false, 1},
        {"silent back end", true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.setHardwarePresent(c.hardware);
        platform::selectAudioOutput(c.silentBackEnd ? &platform::silentAudio() : &recorder);
        // init() works out hasAudio from the selected output, so the output and its hardware flag
        // are set first. doAudio is set afterwards, so the requests see the value of the case.
        Sound::init();
        Sound::doAudio = c.doAudio;
        // Hardware and the user switch are separate: in the "sound off" case hasAudio is 1 and
        // doAudio alone keeps it silent.
        EXPECT_EQ(Sound::hasAudio, c.hardware && !c.silentBackEnd ? 1 : 0);
        testing::internal::CaptureStderr();
        Sound::playOnce(Sound::connected, path.c_str());
        Sound::playOnce(Sound::bell, path.c_str(), 2);
        // The recorder is not the selected output in the silent back end case, so its empty port
        // list proves little there; the thread count does.
        EXPECT_EQ(platform::soundThreadsRunning(), 0) << "no thread is started";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(recorder.ports().empty());
    }
    // Switching sound back on takes effect at the next request.
    platform::selectAudioOutput(&recorder);
    recorder.setHardwarePresent(true);
    Sound::init();
    Sound::doAudio = 1;
    Sound::playOnce(Sound::connected, path.c_str());
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    EXPECT_EQ(recorder.ports("connected").size(), 1u);
}

// The axle asks for its ready sound on every motion event; past the cap the
// requests are dropped, and once sounds end new ones play again.
TEST_F(SoundTest, ConcurrentSoundsAreCapped) {
    const std::string path = writeAiff(dir, "tick.aiff", 8000, 1, 8, 500);
    // Without the hold, early sounds could end while later ones are requested, freeing slots, and
    // the count would depend on timing.
    recorder.holdWrites(); // every sound stays in its first write
    testing::internal::CaptureStderr();
    for (int i = 0; i < platform::maxSoundThreads + 5; i++)
        Sound::playOnce(Sound::readyToConnect, path.c_str());
    // Checked before the writes are released, while the sounds still hold their slots.
    EXPECT_EQ(platform::soundThreadsRunning(), platform::maxSoundThreads);
    recorder.releaseWrites();
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "dropped requests print nothing";
    auto ports = recorder.ports("readyToConnect");
    ASSERT_EQ(ports.size(), size_t(platform::maxSoundThreads));
    EXPECT_EQ(recorder.ports("noname").size(), size_t(platform::maxSoundThreads))
        << "past the cap not even the audio port is tried";
    for (const RecordedPort &port : ports)
        EXPECT_EQ(port.totalSamples(), 500);

    // One more request after the others have ended shows that their slots were given back.
    Sound::playOnce(Sound::readyToConnect, path.c_str());
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    EXPECT_EQ(recorder.ports("readyToConnect").size(), size_t(platform::maxSoundThreads) + 1);
}

// Neither a FIFO in place of a sound file nor a device that stops playing
// may keep one of the few sound slots.
TEST_F(SoundTest, AFifoOrAStalledDeviceFreesItsSlot) {
    const std::string fifo = dir.file("fifo.aiff");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    // Opening a FIFO for reading normally blocks until a writer comes, which would hold the thread
    // for good. The player has to give it up like a file it cannot play.
    Sound::playOnce(Sound::bell, fifo.c_str(), 1);
    EXPECT_TRUE(platform::waitUntilNoSoundPlays(10)) << "nobody writes the FIFO";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sound::play: problem with file \"" + fifo + "\".\n");

    const double usual = platform::audioStallSeconds();
    // The limit is shared by the whole process, so it is shortened to keep the test quick and put
    // back at the end. The checks in between are EXPECTs, so a failure does not skip that.
    platform::setAudioStallSeconds(0.2);
    const std::string path = writeAiff(dir, "long.aiff", 8000, 1, 8, 8000);
    // The writes are not released before the wait below, so the sound can end only by giving up on
    // the device.
    recorder.holdWrites();
    testing::internal::CaptureStderr();
    Sound::playOnce(Sound::bell, path.c_str(), 1);
    EXPECT_TRUE(platform::waitUntilNoSoundPlays(10)) << "the device still takes nothing";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("took no sound"), std::string::npos);
    platform::setAudioStallSeconds(usual);
}

// A bell's file name belongs to its field, which may change or go while the
// bell still rings.
TEST_F(SoundTest, RequestKeepsItsOwnCopyOfTheFileName) {
    const std::string path = writeAiff(dir, "bell.aiff", 16000, 1, 16, 1000);
    // Holding the writes keeps the sound unfinished while its caller's string goes away.
    recorder.holdWrites();
    testing::internal::CaptureStderr();
    char *name = strdup(path.c_str());
    Sound::playOnce(Sound::bell, name, 1);
    // Freed memory may keep its old contents for a while, so the name is overwritten first. A
    // player still using the caller's pointer would then look for a file called "xxx..." and print
    // a message, which the empty stderr below rules out.
    memset(name, 'x', strlen(name));
    free(name);
    recorder.releaseWrites();
    ASSERT_TRUE(platform::waitUntilNoSoundPlays(30));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto ports = recorder.ports("bell");
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].totalSamples(), 1000);
}
