// The enclosing-box engine: ranges per axis to a transform and a switch value.

#include "tests/CogbenchFixture.h"

#include "pieces/EncloseEngine.h"

#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>

namespace {

// Each test gets a fresh engine wired to a transform and a switch, so results are read through
// field connections, as a scene would receive them, and not from the engine's outputs.
class EncloseEngineTest : public CogbenchTest {
  protected:
    void SetUp() override {
        engine = new EncloseEngine;
        // A new engine or node has a reference count of zero, so these raw pointers stay valid
        // only through the fixture's own ref, given back in TearDown.
        engine->ref();
        xf = new SoTransform;
        xf->ref();
        sw = new SoSwitch;
        sw->ref();
        xf->translation.connectFrom(&engine->translation);
        xf->scaleFactor.connectFrom(&engine->scaleFactor);
        sw->whichChild.connectFrom(&engine->switcher);
    }
    void TearDown() override {
        // The targets go first, which ends their connections while the fixture still holds the
        // engine.
        sw->unref();
        xf->unref();
        engine->unref();
    }
    EncloseEngine *engine = nullptr;
    SoTransform *xf = nullptr;
    SoSwitch *sw = nullptr;
};

// Inputs of one row, indexed x, y, z. An lo above hi is allowed and stands for an inverted range.
struct Ranges {
    float lo[3], hi[3];
    bool enabled[3];
    bool fromMax, fromMin;
};

// An enabled axis gives centre and half extent: x from 2 to 6 gives translation 4 and scale 2. A
// disabled axis gives 0 and 1, whatever its range. Relative to max, y from -1 to 2 keeps half
// extent 1.5 but moves to -1.5, so the box ends at 0; relative to min it starts there. An empty or
// inverted enabled axis turns the switch off.
TEST_F(EncloseEngineTest, RangesGiveTransformAndSwitch) {
    struct Case {
        const char *name;
        Ranges in;
        SbVec3f translation, scale;
        int switcher;
    } cases[] = {
        {"defaults", {{-1, -1, -1}, {1, 1, 1}, {true, true, true}, false, false},
         SbVec3f(0, 0, 0), SbVec3f(1, 1, 1), SO_SWITCH_ALL},
        {"z only", {{-1, -1, -0.2f}, {1, 1, 0.2f}, {false, false, true}, false, false},
         SbVec3f(0, 0, 0), SbVec3f(1, 1, 0.2f), SO_SWITCH_ALL},
        {"y from max", {{-1, -1, -1}, {1, 2, 1}, {false, true, false}, true, false},
         SbVec3f(0, -1.5f, 0), SbVec3f(1, 1.5f, 1), SO_SWITCH_ALL},
        {"y from min", {{-1, -1, -1}, {1, 2, 1}, {false, true, false}, false, true},
         SbVec3f(0, 1.5f, 0), SbVec3f(1, 1.5f, 1), SO_SWITCH_ALL},
        {"min wins over max", {{-1, -1, -1}, {1, 2, 1}, {false, true, false}, true, true},
         SbVec3f(0, 1.5f, 0), SbVec3f(1, 1.5f, 1), SO_SWITCH_ALL},
        {"empty x range", {{3, -1, -1}, {3, 1, 1}, {true, true, true}, false, false},
         SbVec3f(3, 0, 0), SbVec3f(1, 1, 1), SO_SWITCH_NONE},
        {"inverted z range", {{-1, -1, 2}, {1, 1, 1}, {true, true, true}, false, false},
         SbVec3f(0, 0, 1.5f), SbVec3f(1, 1, -0.5f), SO_SWITCH_NONE},
        {"disabled inverted axis ignored", {{5, -1, -1}, {-5, 1, 1}, {false, true, true}, false, false},
         SbVec3f(0, 0, 0), SbVec3f(1, 1, 1), SO_SWITCH_ALL},
        {"all disabled", {{5, 5, 5}, {-5, -5, -5}, {false, false, false}, false, false},
         SbVec3f(0, 0, 0), SbVec3f(1, 1, 1), SO_SWITCH_ALL},
        {"offset range", {{2, -1, -1}, {6, 1, 1}, {true, false, false}, false, false},
         SbVec3f(4, 0, 0), SbVec3f(2, 1, 1), SO_SWITCH_ALL},
    };
    for (const Case &c : cases) {
        SoSFFloat *mins[3] = {&engine->xMin, &engine->yMin, &engine->zMin};
        SoSFFloat *maxs[3] = {&engine->xMax, &engine->yMax, &engine->zMax};
        SoSFBool *enabled[3] = {&engine->xEnabled, &engine->yEnabled, &engine->zEnabled};
        for (int a = 0; a < 3; a++) {
            mins[a]->setValue(c.in.lo[a]);
            maxs[a]->setValue(c.in.hi[a]);
            enabled[a]->setValue(c.in.enabled[a]);
        }
        engine->relativeToMax = c.in.fromMax;
        engine->relativeToMin = c.in.fromMin;
        // Fresh targets each time, so the change-only rule cannot hide a result.
        xf->translation.setValue(99, 99, 99);
        xf->scaleFactor.setValue(99, 99, 99);
        sw->whichChild.setValue(99);
        // A value set on a connected field holds until its source notifies again, so without this
        // touch the 99s could be read back.
        engine->xMin.touch();
        // The tolerance of equals is a squared distance, so 1e-6 allows an error of 0.001.
        EXPECT_TRUE(xf->translation.getValue().equals(c.translation, 1e-6f)) << c.name;
        EXPECT_TRUE(xf->scaleFactor.getValue().equals(c.scale, 1e-6f)) << c.name;
        EXPECT_EQ(sw->whichChild.getValue(), c.switcher) << c.name;
    }
}

// Unit geometry spans the range: centre +- half extent.
TEST_F(EncloseEngineTest, LegFromFloorUpToPosition) {
    engine->xEnabled = FALSE;
    engine->zEnabled = FALSE;
    engine->relativeToMax = TRUE;
    engine->yMin = -1;
    engine->yMax = 2;
    SbVec3f t = xf->translation.getValue(), s = xf->scaleFactor.getValue();
    // Half extent 1.5 and centre -1.5 put the ends at -3 and 0.
    EXPECT_FLOAT_EQ(t[1] - s[1], -3.0f);
    EXPECT_FLOAT_EQ(t[1] + s[1], 0.0f);
}

TEST_F(EncloseEngineTest, SmallShiftStaysWithinTolerance) {
    engine->xEnabled = FALSE;
    engine->yEnabled = FALSE;
    engine->zMin = -0.2f;
    engine->zMax = 0.2f;
    // This read also makes the engine evaluate the first range, which gives the later shifts a
    // translation to be compared with.
    ASSERT_TRUE(xf->translation.getValue().equals(SbVec3f(0, 0, 0), 1e-6f));
    engine->zMin = -0.17f;
    engine->zMax = 0.23f;
    // The centre is now 0.03, yet the translation must stay exactly as it was.
    EXPECT_EQ(xf->translation.getValue(), SbVec3f(0, 0, 0));
    EXPECT_TRUE(xf->scaleFactor.getValue().equals(SbVec3f(1, 1, 0.2f), 1e-6f));
    engine->zMin = -0.16f;
    engine->zMax = 0.24f;
    // The centre moved only 0.01 since the last range but 0.04 from the translation given out, and
    // the latter counts, so small shifts cannot add up unseen.
    EXPECT_TRUE(xf->translation.getValue().equals(SbVec3f(0, 0, 0.04f), 1e-6f));
}

} // namespace
