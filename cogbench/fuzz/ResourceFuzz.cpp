// One input as cogbench's resource file, as a fuzz target: whatever the
// bytes, the guarded reader refuses them or gives a graph whose named
// nodes the pieces take as their looks; every piece and the table top is
// then made, its graph traversed and written, without a fault. Seeds: the
// shipped file and names given nodes of the wrong kind.

#include "main/Startup.h"
#include "platform/SceneReader.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Every kind of piece, and what the workspace draws, that takes looks from the resources.
const char *const kinds[] = {"AxleShaft", "AxleLeg",     "AxlePin", "Axle",        "Button",    "ToggleButton",
                             "Strut",     "RigidStrut",  "DoubleStrut", "Wheel",   "Arrow",     "DoubleArrow",
                             "Bell",      "MotorBase",   "RotorMotor",  "TableTop", "GraphPaper"};

void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    registerClasses();
    suitetest::limitReadsForFuzzing();
}

void exercise(SoNode *piece) {
    piece->ref();
    suitetest::applyActions(piece);
    piece->unref();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *resources = platform::readSceneBuffer(data, size, "fuzz resources", error);
    if (resources == nullptr)
        return 0;
    resources->ref();
    for (const char *kind : kinds) {
        const SoType type = SoType::fromName(kind);
        if (type.isBad() || !type.canCreateInstance())
            abort(); // the list names a class that is not registered
        exercise(static_cast<SoNode *>(type.createInstance()));
    }
    resources->unref();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    std::ifstream in(COGBENCH_SOURCE_DIR "/data/cogbenchResourceFile.iv", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = "#Inventor V2.0 ascii\n";
    return {
        {"shipped.iv", shipped},
        {"wrong-kinds.iv", header + "Separator { DEF strutMaterial Cube { } DEF wheelRotator Material { }"
                                    " DEF axleShaftTranslator Sphere { } DEF linkBaseErrorMaterial Group { }"
                                    " DEF buttonButtonText Cone { } DEF tableTopTranslator Material { } }\n"},
        {"shared.iv", header + "Separator { DEF arrowOneDScaleGeom Separator { Cube { } }"
                               " DEF arrowTwoDScaleGeom Separator { USE arrowOneDScaleGeom }"
                               " DEF graphPaperPaperAppearance AppearanceKit { } }\n"},
        {"empty.iv", header + "Separator { }\n"},
    };
}
