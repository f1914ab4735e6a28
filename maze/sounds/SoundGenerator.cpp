// Synthesises the maze's two sounds as AIFF files: a short rising tune for
// reaching the finish (tag3.aiff) and breaking glass for a ball lost in a
// hole (glass_break.aiff).
//
// Usage: maze_sound_generator OUTPUT_DIRECTORY

#include "platform/SoundSynthesis.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int rate = 22050;

// A plucked note: the fundamental and a few overtones.
std::vector<double> note(double frequency, double seconds, double level) {
    return platform::synthesisePartials(
        rate, seconds, {{frequency, level, 3.0}, {2 * frequency, level * 0.35, 5.0}, {3 * frequency, level * 0.12, 8.0}},
        0.004);
}

std::vector<double> victoryTune() {
    // C, E, G, then a held high C over a G: a fanfare's tag.
    std::vector<double> mix;
    const double c5 = 523.25, e5 = 659.26, g5 = 783.99, c6 = 1046.5;
    platform::mixInto(mix, note(c5, 0.5, 0.3), rate, 0.0);
    platform::mixInto(mix, note(e5, 0.5, 0.3), rate, 0.12);
    platform::mixInto(mix, note(g5, 0.5, 0.3), rate, 0.24);
    platform::mixInto(mix, note(c6, 1.1, 0.32), rate, 0.40);
    platform::mixInto(mix, note(g5, 1.1, 0.18), rate, 0.40);
    return mix;
}

std::vector<double> glassBreak() {
    // A crack of noise, then scattered high ringing shards; one fixed
    // sequence of pseudo-random numbers, so every build gives the same file.
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    const double seconds = 0.9;
    std::vector<double> mix(size_t(seconds * rate));
    for (size_t i = 0; i < mix.size(); i++) {
        const double t = double(i) / rate;
        mix[i] = 0.5 * (2 * random() - 1) * std::exp(-t * 30);
    }
    for (int shard = 0; shard < 14; shard++) {
        const double at = 0.02 + 0.45 * random() * random();
        const double frequency = 2500 + 4500 * random();
        const double level = 0.08 + 0.1 * random();
        platform::mixInto(mix,
                          platform::synthesisePartials(rate, 0.3, {{frequency, level, 18}, {frequency * 1.47, level * 0.6, 25}},
                                                       0.001),
                          rate, at);
    }
    return mix;
}

} // namespace

int main(int argc, char **argv) {
    return platform::writeSoundEffects(argc, argv, rate,
                                       {{"tag3.aiff", victoryTune()}, {"glass_break.aiff", glassBreak()}});
}
