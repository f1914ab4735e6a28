// The two-link engines: placing the knee of a double strut from its ends and
// bar lengths, and the bar lengths from a dragged knee.

#include "tests/CogbenchFixture.h"

#include "pieces/DoubleStrutMoveEndEngine.h"
#include "pieces/DoubleStrutMoveMiddleEngine.h"
#include "tests/PartAccess.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoTranslation.h>

namespace {

// Checks the two engines behind a double strut: one places the knee from the ends and bar lengths,
// the other derives the bar lengths from a given knee. An engine writes its results into connected
// fields, so the tests hang ordinary nodes on the outputs as bare value holders: a translation for
// a point, a light's on flag for the error, a rotation's angle for a length. Inputs are set first,
// and reading a connected field then brings the evaluation about.
class TwoLinkEngineTest : public CogbenchTest {};

// The knee lies where circles of radius size1 about origin and size2 about endPoint meet, and of
// the two points the one nearer the reference wins. For "foot behind the start" the foot along the
// line is (4 - 6.25 + 1) / 2 = -0.625 and the height sqrt(4 - 0.390625) = 1.8998. A tie goes to
// the second candidate: reference (1, 0, 0) is as far from y = 1.414 as from y = -1.414, and the
// negative one is expected.
TEST_F(TwoLinkEngineTest, MoveEndPlacesTheKnee) {
    // reference: where the knee should stay close to. The knee field is set
    // to P with P + (P - last) = reference, as the engine pushes the held
    // knee on by its step from the last good knee.
    struct Case {
        const char *name;
        SbVec3f origin, endPoint;
        float size1, size2;
        // The shared point decides when the ends coincide, as the line then has no direction: (0,
        // 3, 0) gives the knee (0, 1, 0), one bar length towards it.
        SbVec3f sharedPoint, last, reference;
        // Expected on errors too: the knee then lies on the line through the ends, size1 from
        // origin, on the side nearer the reference.
        SbVec3f knee;
        bool error;
    } cases[] = {
        {"equal bars", SbVec3f(0, 0, 0), SbVec3f(2, 0, 0), 1.732f, 1.732f, SbVec3f(0, 0.5f, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(1, 2, 0), SbVec3f(1, 1.4141513f, 0), false},
        {"other side of the line", SbVec3f(0, 0, 0), SbVec3f(2, 0, 0), 1.732f, 1.732f,
         SbVec3f(0, 0.5f, 0), SbVec3f(0, 0.5f, 0), SbVec3f(1, -2, 0), SbVec3f(1, -1.4141513f, 0), false},
        {"foot behind the start", SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), 2, 2.5f, SbVec3f(0, 0.5f, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(0, 1, 0), SbVec3f(-0.625f, 1.8998355f, 0), false},
        {"stretched exactly", SbVec3f(0, 0, 0), SbVec3f(3, 0, 0), 2, 1, SbVec3f(0, 0.5f, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(1, 1, 0), SbVec3f(2, 0, 0), false},
        {"ends too far apart", SbVec3f(0, 0, 0), SbVec3f(5, 0, 0), 2, 1, SbVec3f(0, 0.5f, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(1, 1, 0), SbVec3f(2, 0, 0), true},
        {"ends too close", SbVec3f(0, 0, 0), SbVec3f(0.5f, 0, 0), 2, 1, SbVec3f(0, 0.5f, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(-1, 0, 0), SbVec3f(-2, 0, 0), true},
        {"coincident ends, equal bars", SbVec3f(0, 0, 0), SbVec3f(0, 0, 0), 1, 1, SbVec3f(0, 3, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(5, 5, 0), SbVec3f(0, 1, 0), false},
        {"coincident ends, unequal bars", SbVec3f(0, 0, 0), SbVec3f(0, 0, 0), 1, 2, SbVec3f(0, 3, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(5, 5, 0), SbVec3f(0, 1, 0), true},
        {"coincident ends joined at the knee", SbVec3f(1, 1, 0), SbVec3f(1, 1, 0), 1, 1,
         SbVec3f(1, 1, 0), SbVec3f(0, 0.5f, 0), SbVec3f(5, 5, 0), SbVec3f(1, 1, 0), false},
        {"reference halfway: second candidate", SbVec3f(0, 0, 0), SbVec3f(2, 0, 0), 1.732f, 1.732f,
         SbVec3f(0, 0.5f, 0), SbVec3f(1, 0, 0), SbVec3f(1, 0, 0), SbVec3f(1, -1.4141513f, 0), false},
        {"unreachable, reference halfway", SbVec3f(0, 0, 0), SbVec3f(5, 0, 0), 2, 1,
         SbVec3f(0, 0.5f, 0), SbVec3f(0, 1, 0), SbVec3f(0, 1, 0), SbVec3f(-2, 0, 0), true},
        {"knee pushed across the line", SbVec3f(0, 0, 0), SbVec3f(2, 0, 0), 1.1180340f, 1.1180340f,
         SbVec3f(1, 0.5f, 0), SbVec3f(1, 2, 0), SbVec3f(1, -1, 0), SbVec3f(1, -0.5f, 0), false},
        {"ends along y", SbVec3f(1, 1, 0), SbVec3f(1, 4, 0), 2.5f, 2.5f, SbVec3f(0, 0.5f, 0),
         SbVec3f(0, 0.5f, 0), SbVec3f(-3, 2, 0), SbVec3f(-1, 2.5f, 0), false},
    };
    for (const Case &c : cases) {
        Held<DoubleStrutMoveEndEngine> engine;
        Held<SoTranslation> kneeField;
        Held<SoDirectionalLight> errorField;
        engine->setLastSharedPoint(c.last);
        // For "knee pushed across the line" this gives y = (-1 + 2) / 2 = 0.5: the held knee is
        // still above the line, but its step of -1.5 from 2 carries the reference to -1, so the
        // lower knee is chosen.
        kneeField->translation.setValue((c.reference + c.last) / 2);
        // Starts at the opposite of the expected flag, so the check passes only if the engine
        // writes it.
        errorField->on.setValue(!c.error);
        kneeField->translation.connectFrom(&engine->outSharedPoint);
        errorField->on.connectFrom(&engine->outError);

        // All five inputs go in before the first read. An evaluation with half of them could
        // already move the knee field and the last good knee, both of which steer the next choice.
        engine->origin = c.origin;
        engine->endPoint = c.endPoint;
        engine->size1 = c.size1;
        engine->size2 = c.size2;
        engine->sharedPoint = c.sharedPoint;

        SbVec3f knee = kneeField->translation.getValue();
        // The tolerance of equals is a squared distance, so 1e-10 allows an error of 1e-5.
        EXPECT_TRUE(knee.equals(c.knee, 1e-10f))
            << c.name << ": (" << knee[0] << ", " << knee[1] << ", " << knee[2] << ")";
        EXPECT_EQ(errorField->on.getValue(), SbBool(c.error)) << c.name;
        // Only an error-free knee becomes the new reference.
        EXPECT_TRUE(engine->getLastSharedPoint().equals(c.error ? c.last : c.knee, 1e-10f)) << c.name;
    }
}

TEST_F(TwoLinkEngineTest, MoveEndWithoutKneeFieldStaysNearTheSharedPoint) {
    Held<DoubleStrutMoveEndEngine> engine;
    Held<SoDirectionalLight> errorField;
    errorField->on.connectFrom(&engine->outError);
    engine->endPoint.setValue(2, 0, 0);
    engine->size1 = 1.732f;
    engine->size2 = 1.732f;
    engine->sharedPoint.setValue(1, -2, 0);
    // This read runs the engine, so it must come before the last knee is looked at; the light's
    // flag is TRUE by default, so FALSE also shows that it was written.
    EXPECT_FALSE(errorField->on.getValue());
    EXPECT_TRUE(engine->getLastSharedPoint().equals(SbVec3f(1, -1.4141513f, 0), 1e-10f));
}

TEST_F(TwoLinkEngineTest, KneeLoopComesToRest) {
    // As in a double strut: the knee feeds back into the shared point.
    Held<DoubleStrutMoveEndEngine> engine;
    Held<SoTranslation> kneeField;
    kneeField->translation.setValue(1, 1, 0);
    // Equal to the knee field's start, so the first step is zero and the reference is (1, 1, 0),
    // above the line.
    engine->setLastSharedPoint(SbVec3f(1, 1, 0));
    engine->endPoint.setValue(2, 0, 0);
    engine->size1 = 1.732f;
    engine->size2 = 1.732f;
    kneeField->translation.connectFrom(&engine->outSharedPoint);
    engine->sharedPoint.connectFrom(&kneeField->translation);

    for (float x : {2.0f, 2.2f, 2.4f, 2.2f, 2.0f}) {
        engine->endPoint.setValue(x, 0, 0);
        SbVec3f knee = kneeField->translation.getValue();
        EXPECT_NEAR(knee[0], x / 2, 1e-5) << x;
        EXPECT_GT(knee[1], 0) << "stays above the line at " << x;
        // A second read must give the same knee, or the loop would still be moving it.
        EXPECT_EQ(kneeField->translation.getValue(), knee) << "settled at " << x;
    }
}

TEST_F(TwoLinkEngineTest, MoveMiddleTakesTheKneeDistances) {
    struct Case {
        const char *name;
        SbVec3f origin, endPoint, sharedPoint;
        float size1, size2;
    } cases[] = {
        {"defaults", SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(0, 0.5f, 0), 0.5f, 1.1180340f},
        {"depth ignored", SbVec3f(0, 0, 0), SbVec3f(4, 0, -1), SbVec3f(4, 3, 2), 5, 3},
        {"knee on the start", SbVec3f(1, 1, 0), SbVec3f(3, 1, 0), SbVec3f(1, 1, 0), 0, 2},
    };
    Held<DoubleStrutMoveMiddleEngine> engine;
    Held<SoRotationXYZ> size1, size2;
    Held<SoDirectionalLight> errorField;
    size1->angle.connectFrom(&engine->outSize1);
    size2->angle.connectFrom(&engine->outSize2);
    errorField->on.connectFrom(&engine->outError);
    for (const Case &c : cases) {
        // Overwrites the previous case's results. It must precede the inputs: a value set on a
        // connected field stands until something upstream changes, so set later, 99 would be read
        // back.
        size1->angle.setValue(99);
        size2->angle.setValue(99);
        errorField->on.setValue(TRUE);
        engine->origin = c.origin;
        // In "depth ignored" only x and y count: the first bar is 5 by the 3-4-5 triangle, where
        // the z difference of 2 would make it about 5.39.
        engine->endPoint = c.endPoint;
        engine->sharedPoint = c.sharedPoint;
        EXPECT_NEAR(size1->angle.getValue(), c.size1, 1e-6) << c.name;
        EXPECT_NEAR(size2->angle.getValue(), c.size2, 1e-6) << c.name;
        EXPECT_FALSE(errorField->on.getValue()) << c.name;
    }
}

} // namespace
