// One input as a ziruru file, as a fuzz target: read through the guarded
// reader, taken in as the document, and every ziruru in it swept again with
// each surface type, its curves opened and closed, texture coordinates on
// and off and a manipulator on its transform, then saved both ways, and
// each saved file opens again. Every graph is traversed as drawing and
// picking would. Seeds: a few zirurus.

#include "ziruru/GeneralizedCylinder.h"
#include "ziruru/WorldInfo.h"

#include "platform/SceneReader.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The entry point runs once per input within one process, so the static flag limits the set-up to
// the first call. The toolkit has to be up before the class is registered with it, since
// registration enters the class in the toolkit's type system.
void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    GeneralizedCylinder::initClass();
    suitetest::limitReadsForFuzzing();
}

// No event loop runs here, so sensors set off by a field change would stay queued unless they are
// run by hand. FALSE says that the program is not idle, which leaves out sensors that wait for
// idle time.
void settle() {
    SoDB::getSensorManager()->processImmediateQueue();
    SoDB::getSensorManager()->processDelayQueue(FALSE);
}

// Leaves the ziruru changed: its last surface type stays set and each flag ends opposite to how it
// came. A ziruru that the scene uses twice may come here twice, and the second pass then starts
// from what the first one left and flips the flags back.
void exercise(GeneralizedCylinder *ziruru) {
    // Counts through the enum as plain integers, so FACE_SET has to stay its first surface type
    // and CUBIC_TO_EDGE_SURFACE its last, with no gaps between. A type added outside these two
    // would not be swept.
    for (int type = GeneralizedCylinder::FACE_SET; type <= GeneralizedCylinder::CUBIC_TO_EDGE_SURFACE; type++) {
        ziruru->renderShapeType = type;
        settle();
        suitetest::applyActions(ziruru);
    }
    SoSFShort *flags[] = {&ziruru->profileClosed, &ziruru->crossSectionClosed, &ziruru->spineClosed,
                          &ziruru->twistClosed,   &ziruru->withTextureCoords,  &ziruru->normsFlipped};
    for (SoSFShort *flag : flags) {
        // Flags are shorts, not booleans: 0 becomes 1, while 1, 2 or -3 becomes 0. The flips add
        // up, so the sweep is tried with one more flag changed each time.
        flag->setValue(short(!flag->getValue()));
        settle();
    }
    suitetest::applyActions(ziruru);
    ziruru->changeTransformType(SoTrackballManip::getClassTypeId());
    ziruru->updateSurroundingManip();
    suitetest::applyActions(ziruru);
    ziruru->changeTransformType(SoTransform::getClassTypeId());
}

// What Save (or Save Plain) writes, which must open again.
void saveAndReopen(WorldInfo &world, bool plain) {
    std::string saved;
    // Saving happens inside the callback, while the manipulators are out of the scene. The text
    // lives outside it, so the reopening below runs on the scene as it was before.
    world.withoutManipulators([&] {
        SoSeparator *toWrite = plain ? world.getVanillaSceneCopy() : world.getScene();
        // The pair of ref and unref frees a plain copy that nobody else holds, and leaves the
        // world's own scene with the count it had.
        toWrite->ref();
        saved = suitetest::writeScene(toWrite);
        toWrite->unref();
    });
    std::string error;
    SoSeparator *reopened = platform::readSceneBuffer(saved.data(), saved.size(), "saved file", error);
    if (reopened == nullptr) {
        fprintf(stderr, "the %s file does not open again: %s\n", plain ? "plain saved" : "saved", error.c_str());
        // A saved file that does not read is a finding, and abort is how the fuzzer learns of it.
        // An input that does not read is an ordinary outcome and just returns 0.
        abort();
    }
    reopened->ref();
    reopened->unref();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *scene = platform::readSceneBuffer(data, size, "fuzz input", error);
    if (scene == nullptr)
        return 0;
    {
        // The inner block ends the world's life before the last settle, so sensors queued while it
        // is torn down run with this input and not with the next.
        WorldInfo world;
        world.setScene(scene);
        settle();
        suitetest::applyActions(world.getRoot());

        SoSearchAction search;
        search.setType(GeneralizedCylinder::getClassTypeId());
        // ALL gives a path for each use, so "DEF z" and "USE z" yield two paths with the same
        // tail. Searching all also goes into children that a switch hides.
        search.setInterest(SoSearchAction::ALL);
        search.setSearchingAll(TRUE);
        search.apply(scene);
        // A few are enough to reach every path; a thousand copies would only take time.
        for (int i = 0; i < search.getPaths().getLength() && i < 4; i++) {
            GeneralizedCylinder *ziruru = static_cast<GeneralizedCylinder *>(search.getPaths()[i]->getTail());
            world.setCurrentZiruru(ziruru);
            exercise(ziruru);
        }
        SoSeparator *plain = world.getVanillaSceneCopy();
        plain->ref();
        suitetest::applyActions(plain);
        plain->unref();
        saveAndReopen(world, false);
        saveAndReopen(world, true);
        suitetest::applyActions(world.getRoot());
        // An input without any ziruru has nothing current to delete. The undelete below runs all
        // the same, and so also covers an empty list of deleted ones.
        if (world.getCurrentZiruru())
            world.deleteCurrentZiruru();
        world.undeleteZiruru();
        world.addNewZiruru();
        suitetest::applyActions(world.getRoot());
    }
    settle();
    return 0;
}

// Between them the seeds cover default curves, curves given point by point, one ziruru shared
// through DEF and USE, and one nested in groups. The last has a cap without sides over a section
// that bends inward at 1 0 1, so the cap is not convex.
suitetest::FuzzSeeds fuzzSeeds() {
    const std::string header = "#Inventor V2.1 ascii\n";
    return {
        {"plain.iv", header + "Separator { GeneralizedCylinder { } }\n"},
        {"curves.iv", header + "Separator { GeneralizedCylinder { renderShapeType BEZIER_SURFACE minNumRows 4 "
                               "minNumCols 5 withTextureCoords 1 profileClosed 1\n"
                               "  profileCoords Coordinate3 { point [ 1 0 0, 1.5 0.5 0, 1 1 0 ] }\n"
                               "  crossSectionCoords Coordinate3 { point [ 1 0 0, 0 0 1, -1 0 0, 0 0 -1 ] }\n"
                               "  spineCoords Coordinate3 { point [ 0 0 0, 0 1 0, 1 2 0, 1 3 1 ] }\n"
                               "  twistCoords Coordinate3 { point [ 0 0 0, 0.5 0.5 0, 0 1 0 ] } } }\n"},
        {"two.iv", header + "Separator { DEF z GeneralizedCylinder { renderShapeType CUBIC_SPLINE_SURFACE "
                            "withTopCap 1 withBottomCap 1 spineClosed 1 }\n"
                            "  Translation { translation 3 0 0 } GeneralizedCylinder { renderShapeType QUAD_MESH "
                            "crossSectionClosed 1 normsFlipped 1 } USE z }\n"},
        {"in-group.iv", header + "Separator { Group { Separator { GeneralizedCylinder { withSides 0 withTopCap 1 "
                                 "crossSectionCoords Coordinate3 { point [ 0 0 0, 1 0 0, 1 0 1, 2 0 2, 0 0 2 ] } } "
                                 "} } Cube { } }\n"},
    };
}
