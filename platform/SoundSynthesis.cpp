/*
 * Builds sound effects from decaying sine waves and writes them as 16-bit mono AIFF files. Signals
 * stay in double precision while they are made and mixed, where they may go beyond 1; toPcm16
 * limits them at the end. writeSoundEffects is the body of a generator program: it takes the
 * folder from the command line and returns the exit status.
 */
#include "platform/SoundSynthesis.h"

#include <audiofile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform {

std::vector<double> synthesisePartials(int rate, double seconds, const std::vector<Partial> &partials,
                                       double attack) {
    constexpr double twoPi = 6.283185307179586;
    const int frames = int(seconds * rate);
    std::vector<double> signal(frames);
    for (int i = 0; i < frames; i++) {
        const double t = double(i) / rate;
        double value = 0;
        for (const Partial &p : partials)
            value += p.level * std::exp(-p.decay * t) * std::sin(twoPi * p.frequency * t);
        // The attack is a linear rise: with 0.01 s, the sample at 0.005 s has half its level.
        signal[i] = value * std::min(1.0, t / attack);
    }
    return signal;
}

// The mix grows as needed: at 0.25 s and rate 8000 a sound of 1000 samples starts at 2000, so the
// mix holds at least 3000. `at` must not be negative, since the offset is unsigned.
void mixInto(std::vector<double> &mix, const std::vector<double> &sound, int rate, double at) {
    const size_t offset = size_t(std::lround(at * rate));
    if (mix.size() < offset + sound.size())
        mix.resize(offset + sound.size());
    for (size_t i = 0; i < sound.size(); i++)
        mix[offset + i] += sound[i];
}

std::vector<int16_t> toPcm16(const std::vector<double> &signal, int rate) {
    const double seconds = double(signal.size()) / rate;
    std::vector<int16_t> samples(signal.size());
    for (size_t i = 0; i < signal.size(); i++) {
        const double t = double(i) / rate;
        // Fades the last 4 ms towards zero so that the sound doesn't end in a click; at rate 8000
        // that is 32 samples, the last one scaled by 1/32.
        const double value = signal[i] * std::min(1.0, (seconds - t) / 0.004);
        // Clamped before scaling, as a sum of partials above 1 would not fit in 16 bits.
        samples[i] = int16_t(std::lround(std::max(-1.0, std::min(1.0, value)) * 32767));
    }
    return samples;
}

bool writeAiff(const std::string &path, const std::vector<int16_t> &samples, int rate) {
    const std::string temporary = path + ".tmp";
    AFfilesetup setup = afNewFileSetup();
    afInitFileFormat(setup, AF_FILE_AIFF);
    afInitChannels(setup, AF_DEFAULT_TRACK, 1);
    afInitRate(setup, AF_DEFAULT_TRACK, rate);
    afInitSampleFormat(setup, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, 16);
    AFfilehandle file = afOpenFile(temporary.c_str(), "w", setup);
    afFreeFileSetup(setup);
    if (file == AF_NULL_FILEHANDLE)
        return false;
    const bool written = afWriteFrames(file, AF_DEFAULT_TRACK, samples.data(), int(samples.size())) ==
                         int(samples.size());
    // The close comes first in the test so that it also happens after a short write.
    if (afCloseFile(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    // The file gets its real name only once it is complete, so a failed write leaves an earlier
    // file at path as it was.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

std::string generatorFolder(int argc, char **argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return "";
    }
    // The error is not looked at here: without a folder, the first writeAiff fails and
    // writeSoundEffects reports it.
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    return argv[1];
}

int writeSoundEffects(int argc, char **argv, int rate, const std::vector<SoundEffect> &effects) {
    const std::string dir = generatorFolder(argc, argv);
    if (dir.empty())
        return 2;
    for (const SoundEffect &effect : effects) {
        const std::string path = dir + "/" + effect.fileName;
        if (!writeAiff(path, toPcm16(effect.signal, rate), rate)) {
            fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace platform
