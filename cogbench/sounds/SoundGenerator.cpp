// Synthesises the program's sound effects as AIFF files: two clicks for the
// axles (a light one for "ready", a firmer one for "done") and a bell.
//
// Usage: cogbench_sound_generator OUTPUT_DIRECTORY

#include <audiofile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr double twoPi = 6.283185307179586;

struct Partial {
    double frequency; // Hz
    double level;     // 0 .. 1
    double decay;     // e-foldings per second
};

// Decaying sine partials with a short attack, so the start does not pop.
std::vector<int16_t> synthesise(double seconds, const std::vector<Partial> &partials, double attack) {
    const int frames = int(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; i++) {
        const double t = double(i) / rate;
        double value = 0;
        for (const Partial &p : partials)
            value += p.level * std::exp(-p.decay * t) * std::sin(twoPi * p.frequency * t);
        value *= std::min(1.0, t / attack);
        // The last few milliseconds fade to silence.
        value *= std::min(1.0, (seconds - t) / 0.004);
        samples[i] = int16_t(std::lround(std::max(-1.0, std::min(1.0, value)) * 32767));
    }
    return samples;
}

bool writeAiff(const std::string &path, const std::vector<int16_t> &samples) {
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
    if (afCloseFile(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    struct Effect {
        const char *name;
        std::vector<int16_t> samples;
    };
    const Effect effects[] = {
        {"click2.aiff", synthesise(0.03, {{3200, 0.55, 260}, {5100, 0.2, 400}}, 0.0005)},
        {"click3.aiff", synthesise(0.05, {{1400, 0.7, 150}, {2900, 0.35, 220}, {620, 0.25, 90}}, 0.0005)},
        {"bell.aiff", synthesise(1.6,
                                 {{880, 0.4, 2.2}, {1760, 0.22, 3.0}, {2429, 0.16, 4.5}, {4752, 0.08, 7.0},
                                  {440, 0.1, 1.8}},
                                 0.002)},
    };
    for (const Effect &effect : effects) {
        const std::string path = dir + "/" + effect.name;
        if (!writeAiff(path, effect.samples)) {
            fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
