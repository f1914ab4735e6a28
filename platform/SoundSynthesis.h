#ifndef PLATFORM_SOUND_SYNTHESIS_H
#define PLATFORM_SOUND_SYNTHESIS_H

// Building blocks of the generators that synthesise the programs' sound
// effects at build time: decaying sine partials, mixing, and 16-bit mono
// AIFF output.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Partial {
    double frequency; // Hz
    double level;     // 0 .. 1
    double decay;     // e-foldings per second
};

// seconds of decaying partials with a linear attack, so the start does not pop.
std::vector<double> synthesisePartials(int rate, double seconds, const std::vector<Partial> &partials,
                                       double attack);

// Adds sound into mix from `at` seconds on, growing mix where needed.
void mixInto(std::vector<double> &mix, const std::vector<double> &sound, int rate, double at);

// Clipped to -1 .. 1 and scaled to 16 bits; the last 4 ms fade to silence.
std::vector<int16_t> toPcm16(const std::vector<double> &signal, int rate);

// Writes a mono 16-bit AIFF file through a temporary beside it, so a
// failed run leaves no half-written sound.
bool writeAiff(const std::string &path, const std::vector<int16_t> &samples, int rate);

struct SoundEffect {
    std::string fileName;
    std::vector<double> signal;
};

// The output folder of a data generator's command line, "GENERATOR
// OUTPUT_DIRECTORY", made when missing; empty, after a usage line on
// standard error, for any other command line.
std::string generatorFolder(int argc, char **argv);

// The whole of a generator's command line, "GENERATOR OUTPUT_DIRECTORY":
// writes each effect there as 16-bit AIFF; the exit status for main.
int writeSoundEffects(int argc, char **argv, int rate, const std::vector<SoundEffect> &effects);

} // namespace platform

#endif
