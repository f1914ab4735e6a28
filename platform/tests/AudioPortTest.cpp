/*
 * Tests the audio ports without a sound card. The fixture's tests route openAudioPort to a
 * recorder and then compare what it kept: ports, rates and blocks. The others check which output
 * is selected by default and run the ALSA code on a device that discards its sound. The selected
 * output and the stall limit are shared by the whole process, so a test that changes one puts it
 * back.
 */
#include "platform/AlsaAudio.h"
#include "platform/AudioPort.h"
#include "platform/Hardware.h"
#include "platform/RecordingAudio.h"
#include "platform/SilentAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Records for the length of one test, then puts the default back.
class RecordingAudioTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so every recorder starts without ports.
    void SetUp() override { selectAudioOutput(&recorder); }
    // Must come before the recorder is destroyed, or the selection would point at a dead object.
    void TearDown() override { selectAudioOutput(nullptr); }
    RecordingAudio recorder;
};

// The width is in bytes; the queue counts samples of all channels together, not frames.
AudioConfig config(int width, int channels, int queue) {
    AudioConfig c;
    c.sampleWidth = width;
    c.channels = channels;
    c.queueSize = queue;
    return c;
}

} // namespace

TEST_F(RecordingAudioTest, KeepsPortsRatesAndBlocksInOrder) {
    EXPECT_TRUE(audioHardwarePresent());
    auto port = openAudioPort("bell", config(2, 2, 8));
    ASSERT_TRUE(port);
    EXPECT_EQ(port->name(), "bell");
    EXPECT_EQ(port->rate(), defaultAudioRate);
    EXPECT_TRUE(port->setRate(22050));
    const int16_t first[4] = {1, -2, 3, -4};
    const int16_t second[2] = {32767, -32768};
    // The count is in samples: 4 samples in stereo are 2 frames, and at 2 bytes each they give the
    // 8 bytes expected below.
    EXPECT_TRUE(port->write(first, 4));
    EXPECT_TRUE(port->setRate(8000));
    EXPECT_TRUE(port->write(second, 2));
    EXPECT_FALSE(port->write(second, 1)) << "half a stereo frame";
    EXPECT_FALSE(port->setRate(0));
    port.reset(); // closes

    // Read after the port is gone: the recorder keeps its own account of a port beyond the port's
    // life.
    auto ports = recorder.ports();
    ASSERT_EQ(ports.size(), 1u);
    const RecordedPort &p = ports[0];
    EXPECT_EQ(p.name, "bell");
    EXPECT_EQ(p.config.sampleWidth, 2);
    EXPECT_EQ(p.config.channels, 2);
    EXPECT_EQ(p.config.queueSize, 8);
    // Neither the default rate nor the refused 0 is listed, only the rates that were set.
    EXPECT_EQ(p.rates, (std::vector<int>{22050, 8000}));
    ASSERT_EQ(p.blocks.size(), 2u);
    EXPECT_EQ(p.blocks[0].rate, 22050);
    EXPECT_EQ(p.blocks[0].samples, 4);
    EXPECT_EQ(p.blocks[0].bytes.size(), 8u);
    EXPECT_EQ(p.blocks[1].rate, 8000);
    int16_t back[2];
    memcpy(back, p.blocks[1].bytes.data(), sizeof back);
    EXPECT_EQ(back[0], 32767);
    EXPECT_EQ(back[1], -32768);
    // 4 + 2 samples; the refused half frame adds nothing.
    EXPECT_EQ(p.totalSamples(), 6);
    EXPECT_TRUE(p.closed);
}

TEST_F(RecordingAudioTest, RefusesBadConfigurationsAndMissingHardware) {
    // Each entry breaks one rule: widths 3 and 8 (8 bits would be width 1), channel counts 0 and
    // 3, an empty queue, and a queue of 5 that two channels cannot share evenly. With 3 channels
    // the queue is 12, a multiple of 3, so the channel count alone is at fault.
    const AudioConfig bad[] = {config(3, 1, 10), config(8, 1, 10), config(2, 0, 10), config(2, 3, 12),
                               config(2, 2, 0), config(2, 2, 5)};
    for (const AudioConfig &c : bad)
        EXPECT_FALSE(openAudioPort("x", c)) << c.sampleWidth << " bytes, " << c.channels << " channels, queue "
                                            << c.queueSize;
    for (int width : {1, 2, 4})
        EXPECT_TRUE(openAudioPort("x", config(width, 1, 10)));
    EXPECT_TRUE(openAudioPort("default", AudioConfig()));

    recorder.setHardwarePresent(false);
    EXPECT_FALSE(audioHardwarePresent());
    EXPECT_FALSE(openAudioPort("x", AudioConfig()));
    // Three widths and one default port; refused requests leave no record, while ports closed at
    // once still do.
    EXPECT_EQ(recorder.ports().size(), 4u);
    EXPECT_EQ(recorder.ports("default").size(), 1u);
}

TEST_F(RecordingAudioTest, HeldWritesWaitForRelease) {
    auto port = openAudioPort("click", config(1, 1, 4));
    ASSERT_TRUE(port);
    recorder.holdWrites();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        const int8_t samples[2] = {5, 6};
        port->write(samples, 2);
        written = true;
    });
    // Gives the writer time to reach the held write. A slow machine cannot make the next checks
    // fail, since nothing is written before the release either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written);
    EXPECT_TRUE(recorder.ports("click")[0].blocks.empty());
    // Has to come before the join, which would otherwise wait on a writer that is itself held.
    recorder.releaseWrites();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(recorder.ports("click")[0].blocks.size(), 1u);
}

// A device that stops taking samples: the write gives up after the stall
// limit, and the port takes nothing more, so its thread is free to end.
TEST_F(RecordingAudioTest, AStalledDeviceEndsTheWrite) {
    // The limit outlives the test, so the old value is kept and set again at the end.
    const double usual = audioStallSeconds();
    setAudioStallSeconds(0.2);
    auto port = openAudioPort("bell", config(2, 1, 4));
    ASSERT_TRUE(port);
    const int16_t samples[4] = {1, 2, 3, 4};
    // Goes through before the hold and accounts for the 4 samples counted at the end.
    EXPECT_TRUE(port->write(samples, 4));
    recorder.holdWrites();
    testing::internal::CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port->write(samples, 4));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "audio port \"bell\": the device took no sound for 0.2 seconds; the sound is dropped\n");
    EXPECT_GE(took, 0.2);
    // A loose bound, so that a busy machine does not fail the test.
    EXPECT_LT(took, 5.0);
    EXPECT_TRUE(port->stalled());
    // With the hold lifted, the next refusal can only come from the port's own stalled state.
    recorder.releaseWrites();
    EXPECT_FALSE(port->write(samples, 4)) << "a stalled port stays stalled";
    EXPECT_EQ(recorder.ports("bell")[0].totalSamples(), 4);
    setAudioStallSeconds(usual);
}

// Uses no fixture, because that would already have replaced the default. Comparing addresses shows
// that the very same output object is selected.
TEST(AudioOutputSelection, DefaultsToAlsaAndSilentHasNothing) {
    EXPECT_EQ(&audioOutput(), &alsaAudio());
    selectAudioOutput(&silentAudio());
    EXPECT_FALSE(audioHardwarePresent());
    EXPECT_FALSE(openAudioPort("noname", AudioConfig()));
    selectAudioOutput(nullptr);
    EXPECT_EQ(&audioOutput(), &alsaAudio());
}

// Through ALSA's "null" device, which takes any stream and plays it
// nowhere, so the ALSA code runs without a sound card: every width and
// channel count, a rate change within a stream, then drain and close.
TEST(AlsaAudio, StreamsEveryFormatToTheNullDevice) {
    AlsaAudio null("null");
    for (int width : {1, 2, 4})
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << width << " bytes, " << channels << " channels");
            // Room for two blocks of 1103 frames: 2206 samples in mono, 4412 in stereo.
            auto port = null.openPort("test", config(width, channels, 2 * 1103 * channels));
            ASSERT_TRUE(port);
            EXPECT_TRUE(port->setRate(22050));
            EXPECT_EQ(port->rate(), 22050);
            // Sized in bytes: stereo at 4 bytes a sample takes 1103 * 2 * 4 = 8824.
            std::vector<unsigned char> block(size_t(1103) * channels * width);
            EXPECT_TRUE(port->write(block.data(), 1103 * channels));
            EXPECT_TRUE(port->setRate(8000));
            EXPECT_EQ(port->rate(), 8000);
            // Plays only the first 400 frames of the block, now at the new rate.
            EXPECT_TRUE(port->write(block.data(), 400 * channels));
            EXPECT_GE(port->queued(), 0);
            port->close();
            // A second close must do no harm.
            port->close();
            EXPECT_FALSE(port->write(block.data(), channels)) << "a closed port takes nothing";
        }
    // Without a rate the stream plays at the default one.
    auto port = null.openPort("test", config(2, 1, 100));
    ASSERT_TRUE(port);
    // Written with no setRate before it, so the port has to settle on a rate by itself.
    const int16_t samples[10] = {};
    EXPECT_TRUE(port->write(samples, 10));
    EXPECT_EQ(port->rate(), defaultAudioRate);

    EXPECT_FALSE(null.openPort("test", config(3, 1, 100)));
}

TEST(AlsaAudio, UnknownDeviceOpensNoPort) {
    testing::internal::CaptureStderr(); // ALSA explains why
    // The failure shows as an empty port, not as an exception.
    EXPECT_FALSE(AlsaAudio("no-such-device").openPort("test", AudioConfig()));
    testing::internal::GetCapturedStderr();
}
