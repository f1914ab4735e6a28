// One input as a sound file, as a fuzz target: whatever the bytes, the
// players' opening refuses them or takes a format they can play, the file
// plays once through a recording port, and read whole it loops through the
// resampler with its pitch gliding, without a fault. Seeds: AIFF and AIFF-C
// files of every width, rate and channel count the players take, and cut
// or stretched ones.

#include "platform/RecordingAudio.h"
#include "platform/SoundPlayback.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"
#include "testing/SoundFiles.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const suitetest::TempDir &folder() {
    static const suitetest::TempDir scratch;
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    platform::RecordingAudio recorder;
    platform::selectAudioOutput(&recorder);
    {
        platform::SoundStream stream;
        stream.path = folder().write("input.aiff", std::string(reinterpret_cast<const char *>(data), size));
        if (platform::openSoundStream(stream, true) && platform::openStreamPort(stream, "fuzz")) {
            platform::playSoundBlocks(stream, 0);
            afSeekFrame(stream.file, AF_DEFAULT_TRACK, 0);
            std::vector<unsigned char> sound;
            long frames = 0;
            if (platform::readWholeSound(stream.file, stream.frameBytes(), sound, frames)) {
                std::vector<unsigned char> block(size_t(stream.blockFrames) * stream.frameBytes());
                double phase = 0;
                for (float pitch : {1.0f, 2.5f, 0.3f, -1.0f})
                    platform::resampleBlock(sound, frames, stream.frameBytes(), block.data(), stream.blockFrames,
                                            phase, 1.0f, pitch);
            }
        }
    }
    platform::selectAudioOutput(nullptr);
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    suitetest::FuzzSeeds seeds;
    const struct {
        int rate, channels, width, frames;
        bool aiffc;
    } kinds[] = {{8000, 1, 8, 40, false},   {22050, 2, 16, 30, false}, {44100, 1, 24, 20, false},
                 {48000, 2, 16, 25, true},  {11025, 1, 16, 1, false},  {44100, 2, 8, 0, false},
                 {12345, 1, 16, 10, false}, {44100, 1, 32, 10, false}};
    for (const auto &k : kinds) {
        const std::string name = "sound-" + std::to_string(k.rate) + "-" + std::to_string(k.channels) + "-" +
                                 std::to_string(k.width) + "-" + std::to_string(k.frames) + (k.aiffc ? ".aifc" : ".aiff");
        const std::string path = folder().file(name);
        if (!suitetest::writeSoundFile(path, k.rate, k.channels, k.width, k.frames,
                                       [](int f, int c) { return int32_t(std::lround(50 * std::sin(f * 0.3 + c))); },
                                       k.aiffc))
            continue;
        const std::string bytes = suitetest::readFile(path);
        seeds.emplace_back(name, bytes);
        // The same cut short, and with bytes after its end.
        seeds.emplace_back("cut-" + name, bytes.substr(0, bytes.size() * 2 / 3));
        seeds.emplace_back("long-" + name, bytes + std::string(64, '\x7f'));
    }
    return seeds;
}
