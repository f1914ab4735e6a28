// Synthesises the program's sound effects as AIFF files: two clicks for the
// axles (a light one for "ready", a firmer one for "done") and a bell.
//
// Usage: cogbench_sound_generator OUTPUT_DIRECTORY

#include "platform/SoundSynthesis.h"

int main(int argc, char **argv) {
    constexpr int rate = 22050;
    using platform::synthesisePartials;
    return platform::writeSoundEffects(
        argc, argv, rate,
        {{"click2.aiff", synthesisePartials(rate, 0.03, {{3200, 0.55, 260}, {5100, 0.2, 400}}, 0.0005)},
         {"click3.aiff", synthesisePartials(rate, 0.05, {{1400, 0.7, 150}, {2900, 0.35, 220}, {620, 0.25, 90}}, 0.0005)},
         {"bell.aiff", synthesisePartials(rate, 1.6,
                                          {{880, 0.4, 2.2}, {1760, 0.22, 3.0}, {2429, 0.16, 4.5}, {4752, 0.08, 7.0},
                                           {440, 0.1, 1.8}},
                                          0.002)}});
}
