// One input through the guarded scene reader, as a fuzz target: whatever the
// bytes, the reader refuses them or hands back a graph that actions survive.
// Seeds: the test scenes, one per kind of hostile input, and a few good ones.

#include "platform/SceneReader.h"
#include "testing/FuzzReplay.h"
#include "testing/HostileScenes.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Called from both entry points, whichever comes first. The target runs many times in one process,
// and the flag keeps the set-up to the first call.
void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    suitetest::limitReadsForFuzzing();
}

} // namespace

// Returns 0 for refused and accepted input alike, since a refusal is a proper outcome; only a
// fault in the reader or in the actions counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *scene = platform::readSceneBuffer(data, size, "fuzz input", error);
    if (scene == nullptr)
        return 0;
    // A new node has a reference count of zero, and an action that references and releases its
    // root would delete it. This reference holds the graph through the actions; the unref after
    // them frees it, so graphs do not pile up from input to input.
    scene->ref();
    suitetest::applyActions(scene);
    scene->unref();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    // Seeds may be asked for before any input has run.
    initOnce();
    suitetest::FuzzSeeds seeds;
    for (const suitetest::HostileScene &scene : suitetest::hostileScenes())
        seeds.emplace_back("hostile-" + scene.fileName, scene.bytes);
    const std::string header = "#Inventor V2.1 ascii\n";
    // The same seven scenes, under the same names, as the replay program writes. The binary one is
    // passed to binaryOf without the ascii header that the others begin with.
    seeds.insert(seeds.end(), {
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
    });
    return seeds;
}
