// Makes the game's binary data at build time: the tunnel wall texture
// ("textures/tunnel.rgb", an SGI RGB image) and the twelve sound effects
// ("sounds/<name>.aifc"), among them the seamless engine loop "whoosh".
//
// Usage: voidrunner_data_generator OUTPUT_DIRECTORY

#include "platform/ImageSynthesis.h"
#include "platform/SoundSynthesis.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;

// Panels of the tunnel wall: the texture wraps four times around the tube,
// so one copy holds five panels with seams and rivets.
std::string tunnelImage() {
    const int size = 128;
    std::mt19937 random(7);
    std::vector<float> grain(size_t(size * size));
    for (float &g : grain)
        g = float(random() % 1000) / 1000.0f;
    return platform::sgiRgbImage(size, size, "tunnel", [&](int x, int y) {
        const float g = 0.85f + 0.3f * grain[size_t(y * size + x)];
        const bool seam = x % 26 < 2 || y % 64 < 2;
        const bool rivet = (x % 26 == 6 || x % 26 == 20) && (y % 64 == 8 || y % 64 == 56);
        float r = 0.45f, gr = 0.5f, b = 0.6f;
        if (seam)
            r = gr = b = 0.2f;
        if (rivet)
            r = gr = b = 0.85f;
        return platform::Rgb{r * g, gr * g, b * g};
    });
}

// A sweep from f0 to f1 Hz over the sound, decaying at `decay` per second.
std::vector<double> sweep(double seconds, double f0, double f1, double decay, double level) {
    std::vector<double> out(size_t(seconds * rate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); i++) {
        const double t = double(i) / rate;
        const double f = f0 + (f1 - f0) * t / seconds;
        phase += 2 * M_PI * f / rate;
        const double attack = std::min(1.0, t / 0.003);
        out[i] = level * attack * std::exp(-decay * t) * std::sin(phase);
    }
    return out;
}

// Noise through a one-pole low pass, with an envelope.
std::vector<double> rumble(double seconds, double smoothing, double decay, double level, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<double> out(size_t(seconds * rate));
    double low = 0;
    for (size_t i = 0; i < out.size(); i++) {
        const double t = double(i) / rate;
        low += smoothing * (noise(random) - low);
        out[i] = level * std::min(1.0, t / 0.01) * std::exp(-decay * t) * low * 4;
    }
    return out;
}

std::vector<double> mix(std::vector<double> a, const std::vector<double> &b, double at = 0) {
    platform::mixInto(a, b, rate, at);
    return a;
}

// The engine: a second of hum whose partials and flutter repeat exactly,
// so the loop has no seam; written without the end fade of the effects.
std::vector<int16_t> whoosh() {
    const int n = rate;
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        const double t = double(i) / rate;
        const double flutter = 0.75 + 0.25 * std::sin(2 * M_PI * 6 * t);
        const double v = flutter * (0.35 * std::sin(2 * M_PI * 80 * t) + 0.2 * std::sin(2 * M_PI * 160 * t + 0.5) +
                                    0.1 * std::sin(2 * M_PI * 243 * t + 1.3) + 0.05 * std::sin(2 * M_PI * 401 * t));
        out[size_t(i)] = int16_t(std::lround(std::max(-1.0, std::min(1.0, v)) * 32000));
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    const std::string folder = platform::generatorFolder(argc, argv);
    if (folder.empty())
        return 2;
    std::error_code error;
    std::filesystem::create_directories(folder + "/textures", error);
    std::filesystem::create_directories(folder + "/sounds", error);
    if (!platform::writeFileWhole(folder + "/textures/tunnel.rgb", tunnelImage()) ||
        !platform::writeAiff(folder + "/sounds/whoosh.aifc", whoosh(), rate)) {
        fprintf(stderr, "%s: could not write the data into %s\n", argv[0], folder.c_str());
        return 1;
    }
    using platform::Partial;
    const std::vector<platform::SoundEffect> effects = {
        {"sounds/blast.aifc", sweep(0.18, 1800, 400, 14, 0.6)},
        {"sounds/crash.aifc", mix(rumble(0.6, 0.3, 7, 0.7, 1), platform::synthesisePartials(rate, 0.5, {{90, 0.5, 8}}, 0.002))},
        {"sounds/goSignal.aifc", mix(platform::synthesisePartials(rate, 0.25, {{660, 0.5, 4}, {1320, 0.2, 6}}, 0.005),
                                     platform::synthesisePartials(rate, 0.5, {{880, 0.5, 3}, {1760, 0.2, 5}}, 0.005), 0.25)},
        {"sounds/runDown.aifc", sweep(1.0, 600, 60, 1.5, 0.6)},
        {"sounds/chamberMotion.aifc", mix(rumble(1.5, 0.02, 1.5, 0.8, 2), sweep(1.5, 70, 110, 1.2, 0.3))},
        {"sounds/chamberDoorMotion.aifc", mix(rumble(1.2, 0.05, 2, 0.6, 3), sweep(1.2, 200, 120, 2, 0.25))},
        {"sounds/mineActivation.aifc", mix(sweep(0.15, 500, 1500, 5, 0.4), sweep(0.15, 500, 1500, 5, 0.4), 0.18)},
        {"sounds/mineDeactivation.aifc", sweep(0.4, 1500, 300, 5, 0.5)},
        {"sounds/mineExplosion.aifc", mix(rumble(1.2, 0.15, 3.5, 0.9, 4), platform::synthesisePartials(rate, 1.0, {{50, 0.7, 4}}, 0.002))},
        {"sounds/ringApply.aifc", platform::synthesisePartials(rate, 0.8, {{523, 0.3, 3}, {659, 0.3, 3}, {784, 0.3, 3}}, 0.01)},
        {"sounds/ringActivate.aifc", platform::synthesisePartials(rate, 0.4, {{1046, 0.5, 8}, {2093, 0.2, 10}}, 0.003)},
    };
    return platform::writeSoundEffects(argc, argv, rate, effects);
}
