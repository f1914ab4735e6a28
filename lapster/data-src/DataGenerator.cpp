// Makes the race's binary and repetitive data at build time: the dirt
// texture of the shoulders ("dirt.rgb", an SGI RGB image), the eight car
// geometries and the robot's, and the three sounds (a seamless motor
// loop, a tyre screech loop and a crash).
//
// Usage: lapster_data_generator OUTPUT_DIRECTORY

#include "platform/SoundSynthesis.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

bool writeFile(const std::string &path, const std::string &bytes) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void put16(std::string &out, int value) {
    out += char((value >> 8) & 0xff);
    out += char(value & 0xff);
}

void put32(std::string &out, long value) {
    put16(out, int((value >> 16) & 0xffff));
    put16(out, int(value & 0xffff));
}

// An uncompressed SGI RGB image: a 512-byte header, then the red, green
// and blue planes, rows from the bottom up.
std::string dirtImage() {
    const int size = 64;
    std::string out;
    put16(out, 474);
    out += char(0); // verbatim
    out += char(1); // a byte per channel
    put16(out, 3);
    put16(out, size);
    put16(out, size);
    put16(out, 3);
    put32(out, 0);
    put32(out, 255);
    out.append(4, '\0');
    std::string name = "dirt";
    name.resize(80, '\0');
    out += name;
    put32(out, 0);
    out.resize(512, '\0');
    std::mt19937 random(41);
    std::vector<float> grain(static_cast<size_t>(size * size));
    for (float &g : grain)
        g = float(random() % 1000) / 1000.0f;
    const float base[3] = {0.45f, 0.33f, 0.2f};
    for (int channel = 0; channel < 3; channel++)
        for (int i = 0; i < size * size; i++)
            out += char(int(255 * std::min(1.0f, base[channel] * (0.7f + 0.6f * grain[size_t(i)]))));
    return out;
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
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int rate = 22050;
    bool ok = writeFile(folder + "/dirt.rgb", dirtImage());
    const float colours[8][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.9f}, {0.95f, 0.8f, 0.1f}, {0.1f, 0.7f, 0.2f},
                                 {0.9f, 0.5f, 0.1f}, {0.6f, 0.2f, 0.8f}, {0.1f, 0.8f, 0.8f}, {0.95f, 0.95f, 0.95f}};
    for (int i = 0; i < 8; i++)
        ok = writeFile(folder + "/car" + std::to_string(i + 1) + ".iv",
                       carGeometry(colours[i][0], colours[i][1], colours[i][2])) && ok;
    ok = writeFile(folder + "/robotCar.iv", carGeometry(0.4f, 0.4f, 0.45f)) && ok;
    ok = platform::writeAiff(folder + "/motorLoop.aiff", motorLoop(rate), rate) && ok;
    ok = platform::writeAiff(folder + "/screech.aiff", screechLoop(rate), rate) && ok;
    ok = platform::writeAiff(folder + "/crash.aiff", platform::toPcm16(crash(rate), rate), rate) && ok;
    if (!ok)
        fprintf(stderr, "%s: could not write the data into %s\n", argv[0], folder.c_str());
    return ok ? 0 : 1;
}
