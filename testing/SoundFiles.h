#ifndef TESTING_SOUND_FILES_H
#define TESTING_SOUND_FILES_H

// Sound files written for a test, and the samples a recorded port got.

#include "platform/RecordingAudio.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace suitetest {

// Writes an AIFF (or AIFF-C) file of `frames` frames whose sample of
// channel c in frame f is sample(f, c), signed, of `width` bits. True when written.
bool writeSoundFile(const std::string &path, int rate, int channels, int width, int frames,
                    const std::function<int32_t(int frame, int channel)> &sample, bool aiffc = false);

// Sample `index` of a block of samples `width` bytes wide (1, 2 or 4).
int32_t sampleAt(const std::vector<unsigned char> &bytes, int index, int width);

// Every sample a port received, decoded, in order.
std::vector<int32_t> samplesOf(const platform::RecordedPort &port);

// The sample count of each block written to a port.
std::vector<int> blockSizes(const platform::RecordedPort &port);

} // namespace suitetest

#endif
