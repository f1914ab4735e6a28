#ifndef PLATFORM_IMAGE_SYNTHESIS_H
#define PLATFORM_IMAGE_SYNTHESIS_H

// Building blocks of the generators that make the programs' textures at
// build time: uncompressed SGI RGB images, which the toolkit's texture
// node reads, and files written whole or not at all.

#include <functional>
#include <string>

namespace platform {

struct Rgb {
    float r, g, b; // 0 .. 1, clipped
};

// A width x height image whose pixel (x, y), y from the bottom, is pixel(x, y).
std::string sgiRgbImage(int width, int height, const std::string &name, const std::function<Rgb(int x, int y)> &pixel);

// Writes bytes through a temporary beside path, renamed over it.
bool writeFileWhole(const std::string &path, const std::string &bytes);

} // namespace platform

#endif
