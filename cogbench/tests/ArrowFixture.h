#ifndef COGBENCH_TESTS_ARROW_FIXTURE_H
#define COGBENCH_TESTS_ARROW_FIXTURE_H

// What the arrow, double-arrow and bell tests share: looks named as in the
// resource file (so a test can tell which one a part got), a world to hold
// pieces, and drags of an arrow's handle run as the toolkit runs them.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "pieces/Arrow.h"
#include "pieces/Axle.h"
#include "workspace/WorldInfo.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>

class ArrowPieceTest : public CogbenchTest {
  protected:
    void SetUp() override {
        std::string text;
        for (const char *prefix : {"arrow", "doubleArrow1", "doubleArrow2", "bell1", "bell2"}) {
            const std::string p(prefix);
            text += "DEF " + p + "OneDScaleGeom Separator { Cube { } }\n";
            text += "DEF " + p + "EndPointTranslateGeom Separator { Cone { } }\n";
            text += "DEF " + p + "Material Material { }\n";
            text += "DEF " + p + "LengthTranslator Separator { Sphere { } }\n";
            text += "DEF " + p + "LengthTranslatorActive Separator { Sphere { } }\n";
        }
        text += "DEF doubleArrowMaterial Material { }\nDEF bellMaterial Material { }\n"
                "DEF linkBaseErrorMaterial Material { }\n";
        looks = suitetest::readScene(text);
        looks->ref();
        world = new WorldInfo;
    }
    void TearDown() override {
        delete world;
        looks->unref();
    }

    static Axle *axle(SoBaseKit *kit, const char *name) { return static_cast<Axle *>(kit->getPart(name, FALSE)); }
    static SoTranslate1Dragger *handle(Arrow *arrow) {
        return static_cast<SoTranslate1Dragger *>(arrow->getPart("sizingDragger", FALSE));
    }
    static SbVec3f tip(Arrow *arrow) { return axle(arrow, "inertAxle")->origin.getValue(); }

    // A drag of the length handle to each x in turn, start to finish.
    static void dragHandle(Arrow *arrow, std::initializer_list<float> xs) {
        SoTranslate1Dragger *h = handle(arrow);
        Arrow::sizingDraggerStartCB(arrow, h);
        for (float x : xs) {
            h->translation.setValue(x, 0, 0);
            Arrow::sizingDraggerCB(arrow, h);
        }
        Arrow::sizingDraggerFinishCB(arrow, h);
    }

    SoSeparator *looks = nullptr;
    WorldInfo *world = nullptr;
};

// Vectors equal to within what float arithmetic leaves.
inline ::testing::AssertionResult near(const SbVec3f &got, const SbVec3f &want, float tolerance = 1e-4f) {
    if ((got - want).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got[0] << ", " << got[1] << ", " << got[2] << "), expected ("
                                         << want[0] << ", " << want[1] << ", " << want[2] << ")";
}

#endif
