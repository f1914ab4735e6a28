// Replays fuzz inputs through the fuzz target without libFuzzer: every file
// under the folders named, so a test catches a regression on any input a
// campaign kept. With --write-seeds FOLDER, writes the test scenes there.

#include "testing/HostileScenes.h"
#include "testing/InventorTest.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
    namespace fs = std::filesystem;
    // This mode wants exactly one folder after the flag; it writes the seeds and replays nothing.
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
        suitetest::initToolkit();
        fs::create_directories(argv[2]);
        // Each stream is a temporary, so its file is closed at the end of the statement. The
        // prefixes hostile- and good- keep the two kinds apart in one folder.
        for (const suitetest::HostileScene &scene : suitetest::hostileScenes())
            std::ofstream(fs::path(argv[2]) / ("hostile-" + scene.fileName), std::ios::binary) << scene.bytes;
        const std::string header = "#Inventor V2.1 ascii\n";
        // Each scene takes the reader through other syntax: DEF and USE, node kits, an engine
        // connection, a node that declares its own fields, images, and the binary format. Counts
        // must agree with the data: "image 2 1 3" is 2 by 1 pixels of three components, so two
        // colour values follow.
        const std::pair<const char *, std::string> good[] = {
            {"good-plain.iv", header + "Separator { Material { diffuseColor 1 0 0 } DEF c Cube { width 2 }\n"
                                       "  Translation { translation 0 0 -2.5e1 } USE c\n"
                                       "  IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] vertexProperty VertexProperty {\n"
                                       "    vertex [ 0 0 0, 1 0 0, 0 1 0 ] orderedRGBA 0xff0000ff } } }\n"},
            {"good-kits.iv", header + "SeparatorKit { childList [ ShapeKit { shape Sphere { radius 3 } } ] }\n"
                                      "DEF k ShapeKit { transform Transform { } } USE k\n"},
            {"good-engine.iv", header + "Separator { RotationXYZ { axis Y angle 0 = ElapsedTime { speed 2 } . timeOut }"
                                        " Cone { } }\n"},
            {"good-unknown.iv", header + "Thing { fields [ SFFloat size, MFNode parts ] size 4 parts [ Cone { } ] }\n"},
            {"good-image.iv", header + "Texture2 { image 2 1 3 0xff0000 0x00ff00 } Cube { }\n"},
            {"good-path.iv", header + "Separator { Group { Cube { } } }\n"},
            {"good-binary.iv", suitetest::binaryOf("Separator { Coordinate3 { point [ 1 2 3, 4 5 6 ] } PointSet { }"
                                                   " ShapeKit { } Texture2 { image 1 1 1 0x80 } }")},
        };
        for (const auto &seed : good)
            std::ofstream(fs::path(argv[2]) / seed.first, std::ios::binary) << seed.second;
        return 0;
    }
    // Collected before anything runs, so that a call without a single input can be told apart.
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; i++) {
        // Folders are searched to any depth for regular files; any other argument is taken as an
        // input itself.
        if (fs::is_directory(argv[i])) {
            for (const auto &entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    // Folders without files end here too, so an empty corpus gives exit status 2 and does not pass
    // as a success.
    if (inputs.empty()) {
        fprintf(stderr, "Usage: %s corpus-folder-or-file ... | --write-seeds folder\n", argv[0]);
        return 2;
    }
    // The target's result is not looked at: a fault shows by ending the process, so the count
    // below is printed only after every input has come through.
    for (const fs::path &input : inputs) {
        std::ifstream file(input, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::string data = bytes.str();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.data()), data.size());
    }
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
