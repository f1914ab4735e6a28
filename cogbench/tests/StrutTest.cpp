// The strut: a bar of free length that follows its two axles, and how it
// comes back from a scene file.

#include "tests/LinkPieces.h"

#include "pieces/Strut.h"

#include <cmath>

namespace {

// Kept as a float so that an expression such as -3 * PI / 4 stays float and can fill the float
// angle of a braced Case without a narrowing conversion.
const float PI = float(M_PI);

// Adds nothing to CogbenchTest; it gives these tests their own suite name while they share that
// fixture's set-up.
class StrutTest : public CogbenchTest {};

// No field is set here, so this pins the defaults: from (0, 0, 0) to (1, 0, 0), which means angle
// 0, length 1 and all three scalers at 1.
TEST_F(StrutTest, NewStrutSpansItsAxles) {
    Held<Strut> strut;
    Axle *start = axleAt(strut.get(), "originAxle");
    Axle *end = axleAt(strut.get(), "endPointAxle");
    ASSERT_TRUE(start && end);
    EXPECT_EQ(positionOf(start), SbVec3f(0, 0, 0));
    EXPECT_EQ(positionOf(end), SbVec3f(1, 0, 0));
    EXPECT_FLOAT_EQ(barAngle(strut.get()), 0);
    EXPECT_EQ(partOf<SoTranslation>(strut.get(), "endPointTranslator")->translation.getValue(),
              SbVec3f(1, 0, 0));
    for (const char *scaler : {"oneDScaler", "twoDScaler", "threeDScaler"})
        EXPECT_EQ(partOf<SoScale>(strut.get(), scaler)->scaleFactor.getValue(), SbVec3f(1, 1, 1))
            << scaler;

    // The axles are drawn in world coordinates, ahead of the material.
    SoSeparator *top = partOf<SoSeparator>(strut.get(), "topSeparator");
    int startIndex = top->findChild(start), endIndex = top->findChild(end);
    int appearanceIndex = top->findChild(partOf(strut.get(), "appearance"));
    EXPECT_LT(startIndex, endIndex);
    // findChild gives -1 for a node that is not a child, and no index is below -1, so the order is
    // compared only when an appearance is present.
    if (appearanceIndex >= 0) {
        EXPECT_LT(endIndex, appearanceIndex);
    }
    // The axles hold world positions. Placed after originTranslator they would be shifted by the
    // strut's origin a second time.
    EXPECT_LT(endIndex, top->findChild(partOf(strut.get(), "originTranslator")));
}

// Angle and length are measured in the XY plane. In the last case the ends differ by (3, 4, 2):
// the angle is atan2(4, 3) and the length 5, with the 2 in z left out.
TEST_F(StrutTest, BarFollowsItsAxles) {
    struct Case {
        const char *name;
        SbVec3f start, end;
        float angle, length;
    } cases[] = {
        {"end straight up", SbVec3f(0, 0, 0), SbVec3f(0, 2, 0), PI / 2, 2},
        {"end down and right", SbVec3f(0, 0, 0), SbVec3f(1, -1, 0), -PI / 4, std::sqrt(2.0f)},
        {"start moved behind", SbVec3f(2, 0, 0), SbVec3f(1, -1, 0), -3 * PI / 4, std::sqrt(2.0f)},
        {"axles in different planes", SbVec3f(0, 1, -1), SbVec3f(3, 5, 1), std::atan2(4.0f, 3.0f), 5},
    };
    // One strut goes through all the cases, so each starts from the pose the previous one left,
    // and nothing is checked until both axles have moved.
    Held<Strut> strut;
    Axle *start = axleAt(strut.get(), "originAxle");
    Axle *end = axleAt(strut.get(), "endPointAxle");
    for (const Case &c : cases) {
        start->origin = c.start;
        end->origin = c.end;
        EXPECT_EQ(strut->origin.getValue(), c.start) << c.name;
        EXPECT_EQ(strut->endPoint.getValue(), c.end) << c.name;
        EXPECT_NEAR(barAngle(strut.get()), c.angle, 1e-5) << c.name;
        EXPECT_NEAR(barLength(strut.get()), c.length, 1e-5) << c.name;
        EXPECT_EQ(partOf<SoTranslation>(strut.get(), "originTranslator")->translation.getValue(), c.start)
            << c.name;
    }
}

TEST_F(StrutTest, AxleListIsKeptUntilTheAxlesChange) {
    Held<Strut> strut;
    Axle *start = axleAt(strut.get(), "originAxle");
    SbPList *list = strut->getAxlePtrs();
    ASSERT_EQ(list->getLength(), 2);
    EXPECT_EQ((*list)[0], start);
    EXPECT_EQ((*list)[1], axleAt(strut.get(), "endPointAxle"));
    EXPECT_EQ(strut->getAxlePtrs(), list);
    // The same pointer alone would not show a call that appended the axles to the kept list again;
    // the length does.
    EXPECT_EQ(strut->getAxlePtrs()->getLength(), 2);

    Axle *replacement = new Axle;
    strut->setPart("endPointAxle", replacement);
    list = strut->getAxlePtrs();
    ASSERT_EQ(list->getLength(), 2);
    EXPECT_EQ((*list)[0], start);
    EXPECT_EQ((*list)[1], replacement);

    // A removed axle shortens the list instead of leaving a null entry, so callers must go by its
    // length and not assume two axles.
    strut->setPart("endPointAxle", nullptr);
    ASSERT_EQ(strut->getAxlePtrs()->getLength(), 1);
    EXPECT_EQ((*strut->getAxlePtrs())[0], start);
}

TEST_F(StrutTest, SetZPlaneMovesEverythingSilently) {
    Held<Strut> strut;
    axleAt(strut.get(), "endPointAxle")->origin.setValue(0, 2, 0);
    ASSERT_NEAR(barAngle(strut.get()), PI / 2, 1e-5);

    // Only z changes: the end goes from (0, 2, 0) to (0, 2, 1.5), so the bar's angle and its
    // length of 2 stay as they were.
    strut->setZPlane(1.5f);
    EXPECT_EQ(positionOf(axleAt(strut.get(), "originAxle"))[2], 1.5f);
    EXPECT_EQ(positionOf(axleAt(strut.get(), "endPointAxle"))[2], 1.5f);
    EXPECT_EQ(strut->origin.getValue()[2], 1.5f);
    EXPECT_EQ(strut->endPoint.getValue(), SbVec3f(0, 2, 1.5f));
    EXPECT_NEAR(barAngle(strut.get()), PI / 2, 1e-5);
    EXPECT_NEAR(barLength(strut.get()), 2, 1e-5);
    EXPECT_EQ(partOf<SoTranslation>(strut.get(), "originTranslator")->translation.getValue(),
              SbVec3f(0, 0, 1.5f));

    // A move within 0.005 leaves the origin but sets the end point exactly.
    strut->setZPlane(1.503f);
    // 1.503 is 0.003 away from 1.5, inside the tolerance, so the two ends may lie in slightly
    // different planes afterwards.
    EXPECT_EQ(strut->origin.getValue()[2], 1.5f);
    EXPECT_EQ(strut->endPoint.getValue()[2], 1.503f);
}

// The strut's own fields win over the position stored in an axle: 9 9 0 gives way to 1 1 0. The
// end axle is not in the text at all and is still placed at 3 1 0, which makes the length 3 - 1 =
// 2.
TEST_F(StrutTest, ReadStrutPutsItsAxlesWhereItsFieldsSay) {
    Held<SoSeparator> scene(suitetest::readScene(
        "Strut { origin 1 1 0 endPoint 3 1 0 originAxle Axle { origin 9 9 0 } }"));
    Strut *strut = childOf<Strut>(scene.get(), 0);
    ASSERT_TRUE(strut);
    EXPECT_EQ(positionOf(axleAt(strut, "originAxle")), SbVec3f(1, 1, 0));
    EXPECT_EQ(positionOf(axleAt(strut, "endPointAxle")), SbVec3f(3, 1, 0));
    EXPECT_NEAR(barLength(strut), 2, 1e-5);
}

// With no end axle to follow, the bar is laid out from the endPoint field: from the default origin
// to (0, 3, 0) is straight up with length 3.
TEST_F(StrutTest, StrutWithoutEndAxleKeepsItsEndPoint) {
    Held<SoSeparator> scene(suitetest::readScene("Strut { endPoint 0 3 0 endPointAxle NULL }"));
    Strut *strut = childOf<Strut>(scene.get(), 0);
    ASSERT_TRUE(strut);
    EXPECT_EQ(strut->getAxlePtrs()->getLength(), 1);
    EXPECT_EQ(strut->endPoint.getValue(), SbVec3f(0, 3, 0));
    EXPECT_NEAR(barAngle(strut), PI / 2, 1e-5);
    EXPECT_NEAR(barLength(strut), 3, 1e-5);
}

TEST_F(StrutTest, RoundTripKeepsPositionsAndTheLeader) {
    // The strut's end axle follows a free axle; after writing and reading,
    // moving the leader still moves the bar.
    Held<SoSeparator> scene;
    Axle *leader = new Axle;
    Strut *strut = new Strut;
    // The leader goes in first; the copy is later searched by these positions, 0 for the leader
    // and 1 for the strut.
    scene->addChild(leader);
    scene->addChild(strut);
    leader->origin.setValue(2, 2, 0);
    axleAt(strut, "originAxle")->origin.setValue(-1, 0, 0);
    axleAt(strut, "endPointAxle")->follow(leader, FALSE);
    // Following moves the end axle onto the leader at once, without waiting for the leader's next
    // move.
    ASSERT_EQ(strut->endPoint.getValue(), SbVec3f(2, 2, 0));

    std::string text;
    Held<SoSeparator> copy(roundTrip(scene.get(), &text));
    // Runs of white space are collapsed so that a pattern with a single space, such as "Scale {",
    // matches however the writer lays out the text.
    std::string flat = suitetest::collapseSpaces(text);
    for (const char *absent : {"StrutEngine", "originTranslator", "angleRotator", "endPointTranslator",
                               "Scale {", "appearance", "AppearanceKit"})
        EXPECT_EQ(flat.find(absent), std::string::npos) << absent << " in " << flat;

    // The original is wired again after the write.
    leader->origin.setValue(2, 3, 0);
    EXPECT_EQ(strut->endPoint.getValue(), SbVec3f(2, 3, 0));

    Axle *readLeader = childOf<Axle>(copy.get(), 0);
    Strut *readStrut = childOf<Strut>(copy.get(), 1);
    ASSERT_TRUE(readLeader && readStrut);
    EXPECT_EQ(readStrut->origin.getValue(), SbVec3f(-1, 0, 0));
    EXPECT_EQ(readStrut->endPoint.getValue(), SbVec3f(2, 2, 0));
    // The link must lead to the axle read with the copy. One still leading to the original would
    // pass the position checks above.
    EXPECT_EQ(axleAt(readStrut, "endPointAxle")->getLeader(), readLeader);

    // From (-1, 0, 0) to (-1, 4, 0) the bar points straight up with length 4, which holds only if
    // the link works after reading.
    readLeader->origin.setValue(-1, 4, 0);
    EXPECT_EQ(readStrut->endPoint.getValue(), SbVec3f(-1, 4, 0));
    EXPECT_NEAR(barAngle(readStrut), PI / 2, 1e-5);
    EXPECT_NEAR(barLength(readStrut), 4, 1e-5);
}

} // namespace
