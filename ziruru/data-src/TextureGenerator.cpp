// Makes the texture that a ziruru gets when its texture coordinates are
// turned on ("defaultTexture.rgb", an SGI RGB image): a checkerboard, which
// shows at a glance how the coordinates run over the surface.
//
// Usage: ziruru_texture_generator OUTPUT_DIRECTORY

#include "platform/ImageSynthesis.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2 || !*argv[1]) {
        fprintf(stderr, "Usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const int size = 64, cell = 8;
    const std::string image = platform::sgiRgbImage(size, size, "defaultTexture", [&](int x, int y) {
        return (x / cell + y / cell) % 2 ? platform::Rgb{0.95f, 0.9f, 0.75f} : platform::Rgb{0.2f, 0.35f, 0.7f};
    });
    const std::string path = std::string(argv[1]) + "/defaultTexture.rgb";
    if (!platform::writeFileWhole(path, image)) {
        fprintf(stderr, "%s: could not write %s\n", argv[0], path.c_str());
        return 1;
    }
    return 0;
}
