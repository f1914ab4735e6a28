#include "platform/ImageSynthesis.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace platform {

namespace {

void put16(std::string &out, int value) {
    out += char((value >> 8) & 0xff);
    out += char(value & 0xff);
}

void put32(std::string &out, long value) {
    put16(out, int((value >> 16) & 0xffff));
    put16(out, int(value & 0xffff));
}

char channelByte(float v) { return char(int(255 * std::min(1.0f, std::max(0.0f, v)))); }

} // namespace

std::string sgiRgbImage(int width, int height, const std::string &name, const std::function<Rgb(int x, int y)> &pixel) {
    std::string out;
    put16(out, 474);
    out += char(0); // verbatim
    out += char(1); // a byte per channel
    put16(out, 3);
    put16(out, width);
    put16(out, height);
    put16(out, 3);
    put32(out, 0);
    put32(out, 255);
    out.append(4, '\0');
    std::string title = name;
    title.resize(80, '\0');
    out += title;
    put32(out, 0);
    out.resize(512, '\0');
    std::vector<Rgb> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(pixel(x, y));
    // The red, green and blue planes, rows from the bottom up.
    for (const Rgb &p : pixels)
        out += channelByte(p.r);
    for (const Rgb &p : pixels)
        out += channelByte(p.g);
    for (const Rgb &p : pixels)
        out += channelByte(p.b);
    return out;
}

bool writeFileWhole(const std::string &path, const std::string &bytes) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace platform
