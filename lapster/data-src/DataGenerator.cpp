// Makes the race's binary and repetitive data at build time: the dirt
// texture of the shoulders ("dirt.rgb", an SGI RGB image), the eight car
// geometries and the robot's, and the three sounds (a seamless motor
// loop, a tyre screech loop and a crash).
//
// Usage: lapster_data_generator OUTPUT_DIRECTORY

#include "platform/ImageSynthesis.h"
#include "platform/SoundSynthesis.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The shoulders' dirt: a brown grain of fixed seed.
std::string dirtImage() {
    const int size = 64;
    std::mt19937 random(41);
    std::vector<float> grain(static_cast<size_t>(size * size));
    for (float &g : grain)
        g = float(random() % 1000) / 1000.0f;
    return platform::sgiRgbImage(size, size, "dirt", [&](int x, int y) {
        const float f = 0.7f + 0.6f * grain[size_t(y * size + x)];
        return platform::Rgb{0.45f * f, 0.33f * f, 0.2f * f};
    });
}

// A car modelled around its origin, driving along -Z: body, cockpit and
// four wheels, inside the collision box (x within 2.8, y up to 6.8, z from
// -16.5 to 1).
std::string carGeometry(float r, float g, float b) {
    char text[2048];
    snprintf(text, sizeof text,
             "#Inventor V2.0 ascii\n"
             "Separator {\n"
             "  Material { diffuseColor %.2f %.2f %.2f specularColor 0.6 0.6 0.6 shininess 0.5 }\n"
             "  Separator { Translation { translation 0 2.2 -7.75 } Cube { width 5.2 height 2.4 depth 15.5 } }\n"
             "  Separator { Translation { translation 0 4.2 -9 } Cube { width 3.6 height 1.8 depth 5 } }\n"
             "  Material { diffuseColor 0.05 0.05 0.05 }\n"
             "  DEF Wheel Separator {\n"
             "    Translation { translation 2.1 1.1 -3 } RotationXYZ { axis Z angle 1.5708 }\n"
             "    Cylinder { radius 1.1 height 1.2 }\n"
             "  }\n"
             "  Separator { Translation { translation -4.2 0 0 } USE Wheel }\n"
             "  Separator { Translation { translation 0 0 -9.5 } USE Wheel }\n"
             "  Separator { Translation { translation -4.2 0 -9.5 } USE Wheel }\n"
             "}\n",
             double(r), double(g), double(b));
    return text;
}

// A motor's hum whose length holds whole periods, so it loops without a click.
std::vector<int16_t> motorLoop(int rate) {
    const double frequency = 110.25; // 200 periods in 2 seconds at 22050 Hz
    const int frames = int(std::lround(rate * 200 / frequency));
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++) {
        const double phase = 2 * M_PI * frequency * i / rate;
        const double v = 0.35 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase + 0.5) +
                         0.08 * std::sin(5 * phase);
        samples[size_t(i)] = int16_t(std::lround(v * 32767 * 0.8));
    }
    return samples;
}

// Band-limited noise for the screech, looping at a zero crossing of its tone.
std::vector<int16_t> screechLoop(int rate) {
    const int frames = rate / 2;
    std::mt19937 random(7);
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    double low = 0;
    for (int i = 0; i < frames; i++) {
        const double noise = double(int(random() % 2001) - 1000) / 1000.0;
        low += 0.3 * (noise - low);
        const double tone = std::sin(2 * M_PI * 2400 * i / rate) * 0.25; // whole periods in 0.5 s
        samples[size_t(i)] = int16_t(std::lround((0.5 * low + tone) * 32767 * 0.7));
    }
    return samples;
}

std::vector<double> crash(int rate) {
    const int frames = int(0.9 * rate);
    std::mt19937 random(3);
    std::vector<double> signal(static_cast<size_t>(frames));
    double low = 0;
    for (int i = 0; i < frames; i++) {
        const double t = double(i) / rate;
        const double noise = double(int(random() % 2001) - 1000) / 1000.0;
        low += 0.15 * (noise - low);
        signal[size_t(i)] = (0.6 * noise + 1.4 * low) * std::exp(-4.5 * t) * 0.8;
    }
    std::vector<double> thump = platform::synthesisePartials(rate, 0.9, {{70, 0.6, 6}, {140, 0.3, 9}}, 0.002);
    platform::mixInto(signal, thump, rate, 0);
    return signal;
}

} // namespace

int main(int argc, char **argv) {
    const std::string folder = platform::generatorFolder(argc, argv);
    if (folder.empty())
        return 2;
    const int rate = 22050;
    bool ok = platform::writeFileWhole(folder + "/dirt.rgb", dirtImage());
    const float colours[8][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.9f}, {0.95f, 0.8f, 0.1f}, {0.1f, 0.7f, 0.2f},
                                 {0.9f, 0.5f, 0.1f}, {0.6f, 0.2f, 0.8f}, {0.1f, 0.8f, 0.8f}, {0.95f, 0.95f, 0.95f}};
    for (int i = 0; i < 8; i++)
        ok = platform::writeFileWhole(folder + "/car" + std::to_string(i + 1) + ".iv",
                       carGeometry(colours[i][0], colours[i][1], colours[i][2])) && ok;
    ok = platform::writeFileWhole(folder + "/robotCar.iv", carGeometry(0.4f, 0.4f, 0.45f)) && ok;
    ok = platform::writeAiff(folder + "/motorLoop.aiff", motorLoop(rate), rate) && ok;
    ok = platform::writeAiff(folder + "/screech.aiff", screechLoop(rate), rate) && ok;
    ok = platform::writeAiff(folder + "/crash.aiff", platform::toPcm16(crash(rate), rate), rate) && ok;
    if (!ok)
        fprintf(stderr, "%s: could not write the data into %s\n", argv[0], folder.c_str());
    return ok ? 0 : 1;
}
