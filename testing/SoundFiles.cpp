/*
 * Makes sound files from a sample function and turns the bytes a recorded port received back into
 * numbers, so that a test can compare the two. Writing goes through libaudiofile. Reading back
 * walks the port's blocks in the order they came and decodes them with the sample width in the
 * port's configuration. Both directions copy samples in the machine's own byte order.
 */
#include "testing/SoundFiles.h"

#include <audiofile.h>

#include <cstring>

namespace suitetest {

bool writeSoundFile(const std::string &path, int rate, int channels, int width, int frames,
                    const std::function<int32_t(int, int)> &sample, bool aiffc) {
    AFfilesetup setup = afNewFileSetup();
    afInitFileFormat(setup, aiffc ? AF_FILE_AIFFC : AF_FILE_AIFF);
    afInitChannels(setup, AF_DEFAULT_TRACK, channels);
    afInitRate(setup, AF_DEFAULT_TRACK, rate);
    afInitSampleFormat(setup, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, width);
    AFfilehandle file = afOpenFile(path.c_str(), "w", setup);
    // The setup matters only while opening, so it is freed before the result is tested and neither
    // path has to remember it.
    afFreeFileSetup(setup);
    if (file == AF_NULL_FILEHANDLE)
        return false;
    // Bytes a sample takes in memory, not in the file: 12 bits take 2, and 24 bits take 4, as
    // libaudiofile packs its frames.
    const int bytes = width <= 8 ? 1 : width <= 16 ? 2 : 4;
    std::vector<unsigned char> data(size_t(frames) * channels * bytes);
    for (int f = 0; f < frames; f++)
        for (int c = 0; c < channels; c++) {
            const int32_t v = sample(f, c);
            unsigned char *at = &data[(size_t(f) * channels + c) * bytes];
            if (bytes == 1) {
                const int8_t s = int8_t(v);
                memcpy(at, &s, 1);
            } else if (bytes == 2) {
                const int16_t s = int16_t(v);
                memcpy(at, &s, 2);
            } else {
                memcpy(at, &v, 4);
            }
        }
    const bool written = afWriteFrames(file, AF_DEFAULT_TRACK, data.data(), frames) == frames;
    // The close comes first in the expression so that it also runs after a short write.
    return afCloseFile(file) == 0 && written;
}

int32_t sampleAt(const std::vector<unsigned char> &bytes, int index, int width) {
    // The index counts samples, not frames: sample 3 of width 2 starts at byte 6. The signed types
    // below extend the sign, so a single byte 0xFF gives -1.
    const unsigned char *at = &bytes[size_t(index) * width];
    if (width == 1) {
        int8_t s;
        memcpy(&s, at, 1);
        return s;
    }
    if (width == 2) {
        int16_t s;
        memcpy(&s, at, 2);
        return s;
    }
    int32_t s;
    memcpy(&s, at, 4);
    return s;
}

std::vector<int32_t> samplesOf(const platform::RecordedPort &port) {
    std::vector<int32_t> all;
    for (const auto &block : port.blocks)
        for (int i = 0; i < block.samples; i++)
            all.push_back(sampleAt(block.bytes, i, port.config.sampleWidth));
    return all;
}

std::vector<int> blockSizes(const platform::RecordedPort &port) {
    std::vector<int> sizes;
    for (const auto &block : port.blocks)
        sizes.push_back(block.samples);
    return sizes;
}

} // namespace suitetest
