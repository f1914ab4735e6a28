// One input as the file the downgrader converts, as a fuzz target: whatever
// the bytes, when the suite's guarded reader takes them, the conversion to
// version 2.0 and to 1.0 says why it cannot convert them or writes the
// converted scene, without a fault. Each
// conversion runs in a process of its own, as in the program: the
// substitute classes change type registration, and the converter keeps its
// state for the one input of its process. The child's coverage counters go
// back to the fuzzer through a pipe. Seeds: the suite's shipped scene files
// and a scene of the nodes the conversion treats on its own.

#include "SoUnreadFile.h"
#include "SoUnreadTexture2.h"
#include "downgradeToV1.h"
#include "platform/SceneReader.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"

#include <Inventor/SoInteraction.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const suitetest::TempDir &folder() {
    static const suitetest::TempDir scratch;
    return scratch;
}

void convert(const std::string &input, const char *version) {
    suitetest::runInChildProcess(
        [&] {
            optind = 1;
            const char *argv[] = {"downgrader", "-v", version, input.c_str(), nullptr};
            getargs(4, const_cast<char **>(argv));
            registerReadSubstitutes(std::strcmp(version, "1.0") == 0 ? 1.0f : 2.0f);
            SoUnreadFile::initClass();
            SoUnreadTexture2::initClass();
            FILE *out = fopen("/dev/null", "w");
            convertInto(out);
        },
        std::string("converting for ") + version);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        suitetest::initToolkit();
        SoInteraction::init();
        SoReadError::setHandlerCallback(readErrorCB, nullptr);
        suitetest::limitReadsForFuzzing();
        return true;
    }();
    (void)ready;
    const std::string input = folder().write("input.iv", std::string(reinterpret_cast<const char *>(data), size));
    // The toolkit's reader faults on some files; the conversion process it
    // runs in is there for those, and the program then says what the suite's
    // guarded reader finds wrong with the file. Faults are looked for in
    // conversions of the files that reader takes.
    std::string error;
    SoSeparator *readable = platform::readSceneFile(input, error);
    if (readable == nullptr)
        return 0;
    readable->ref();
    readable->unref();
    convert(input, "2.0");
    convert(input, "1.0");
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    suitetest::FuzzSeeds seeds;
    for (const char *shipped : {"lapster/data/Straight.iv", "lapster/data/HeadsUp.iv", "lapster/data/StartFinish.iv",
                                "voidrunner/data/scenes/Overlay.iv", "voidrunner/data/scenes/Ring.iv",
                                "voidrunner/data/scenes/Chamber.iv", "voidrunner/data/scenes/Panel.iv",
                                "voidrunner/data/scenes/Setup.iv"}) {
        std::ifstream in(std::string(SUITE_SOURCE_DIR "/") + shipped, std::ios::binary);
        std::string name = shipped;
        seeds.emplace_back(name.substr(name.rfind('/') + 1),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    const std::string header = "#Inventor V2.1 ascii\n";
    seeds.insert(seeds.end(), {
        {"own-treatment.iv",
         header + "Separator {\n"
                  " DEF shared Separator { AntiSquish { } SurroundScale { } Cube { } }\n"
                  " TransformSeparator { USE shared }\n"
                  " Blinker { speed 0 Cube { } Sphere { } }\n"
                  " LOD { range [ 1 ] Cube { } Sphere { } }\n"
                  " LevelOfDetail { screenArea [ 1 ] Cube { } Sphere { } }\n"
                  " Environment { fogType HAZE } PickStyle { style BOUNDING_BOX }\n"
                  " ShapeHints { vertexOrdering CLOCKWISE faceType UNKNOWN_FACE_TYPE }\n"
                  " TextureCoordinatePlane { } PackedColor { orderedRGBA [ 0xff0000ff, 0x00ff00ff ] }\n"
                  " FontStyle { family SANS style BOLD } AsciiText { string [ \"a\", \"b\" ] }\n"
                  " Text2 { string \"x\" } Text3 { string \"y\" parts ALL }\n"
                  " DrawStyle { style INVISIBLE } Texture2 { filename \"missing.rgb\" }\n"
                  " WWWAnchor { name \"http://x\" Cube { } } WWWInline { name \"y.iv\" }\n"
                  " Selection { Cone { } } Switch { whichChild -3 Cube { } }\n"
                  " IndexedTriangleStripSet { vertexProperty VertexProperty {\n"
                  "   vertex [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] orderedRGBA [ 0xff0000ff ] }\n"
                  "   coordIndex [ 0, 1, 2, 3, -1 ] }\n"
                  " FaceSet { vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ]"
                  " normal [ 0 0 1 ] normalBinding OVERALL } numVertices 3 }\n"
                  " ShapeKit { shape Cube { } } TransformManip { } Separator { TrackballDragger { } }\n"
                  "}\n"},
        {"file-node.iv", header + "Separator { File { name \"missing.iv\" } }\n"},
        {"path.iv", header + "Path { Separator { Group { Cube { } } Sphere { } } 2 0 0 }\n"},
        {"version-2.0.iv", "#Inventor V2.0 ascii\nSeparator { Cube { } }\n"},
        {"version-1.0.iv", "#Inventor V1.0 ascii\nSeparator { Cube { } }\n"},
    });
    return seeds;
}
