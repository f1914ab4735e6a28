// A strut, a rigid strut and a double strut joined through their axles, read
// from a scene file: moving the one free axle they hang on moves them all,
// also after the mechanism has been written and read again.

#include "tests/LinkPieces.h"

#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "pieces/Strut.h"
#include "tests/LinkScene.h"
#include "workspace/WorldInfo.h"

namespace {

class LinkMechanismTest : public CogbenchTest {};

float planarDistance(const SbVec3f &a, const SbVec3f &b) {
    SbVec3f d = a - b;
    d[2] = 0;
    return d.length();
}

// The driver at `at`; everything joined to it where it belongs.
void expectFollowing(SoSeparator *scene, const SbVec3f &at, const char *where) {
    SCOPED_TRACE(where);
    Strut *strut = childOf<Strut>(scene, 0);
    RigidStrut *rigid = childOf<RigidStrut>(scene, 1);
    DoubleStrut *doubleStrut = childOf<DoubleStrut>(scene, 2);
    ASSERT_TRUE(strut && rigid && doubleStrut);
    EXPECT_TRUE(closeTo(strut->origin.getValue(), at)) << strut->origin.getValue();
    EXPECT_TRUE(closeTo(positionOf(axleAt(rigid, "originAxle")), at));
    SbVec3f rigidEnd = positionOf(axleAt(rigid, "endPointAxle"));
    EXPECT_TRUE(closeTo(rigidEnd, at + SbVec3f(1, 0, 0), 0.035f)) << rigidEnd;
    EXPECT_TRUE(closeTo(positionOf(axleAt(doubleStrut, "strut1.originAxle")), rigidEnd));
    SbVec3f knee = positionOf(axleAt(doubleStrut, "strut1.endPointAxle"));
    EXPECT_NEAR(planarDistance(knee, rigidEnd), 1.2f, 2e-3) << knee;
    EXPECT_NEAR(planarDistance(knee, linkscene::doubleStrutEnd), 1.2f, 2e-3) << knee;
    EXPECT_GT(knee[1], rigidEnd[1]) << "the knee stays above";
}

TEST_F(LinkMechanismTest, JoinedPiecesFollowTheirLeaderThroughWriteAndRead) {
    WorldInfo world;
    SoSeparator *scene = suitetest::readScene(linkscene::text());
    ASSERT_TRUE(scene);
    world.setScene(scene);
    expectFollowing(world.scene, linkscene::driverStart, "as read");

    Axle *driver = axleAt(childOf<Strut>(world.scene, 0), "originAxle");
    driver->origin.setValue(linkscene::driverEnd);
    expectFollowing(world.scene, linkscene::driverEnd, "driver moved");

    Held<SoSeparator> copy(roundTrip(world.scene));
    world.setScene(copy.get());
    driver = axleAt(childOf<Strut>(world.scene, 0), "originAxle");
    expectFollowing(world.scene, linkscene::driverEnd, "read again");
    driver->origin.setValue(linkscene::driverStart);
    expectFollowing(world.scene, linkscene::driverStart, "moved back after reading");
}

} // namespace
