// The world's control of its table and shadow: fitting the table to the
// scene, switching both on and off, and the active plane following the
// current piece.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "main/Startup.h"
#include "pieces/MechPiece.h"
#include "workspace/ShadowKit.h"
#include "workspace/Shadow.h"
#include "workspace/TableTop.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class TableControlTest : public CogbenchTest {
  protected:
    void SetUp() override { world = std::make_unique<WorldInfo>(); }
    TableTop *table() const { return world->tableTop; }
    // A scene holding the toolkit's default cube (side 2) centred at (x, y, z).
    static SoSeparator *cubeAt(float x, float y, float z) {
        char text[120];
        snprintf(text, sizeof text, "Translation { translation %g %g %g } Cube { }", x, y, z);
        return suitetest::readScene(text);
    }
    std::unique_ptr<WorldInfo> world;
};

// Ends the test program when a test hangs, rather than waiting for the
// runner's time-out.
struct Watchdog {
    Watchdog() { alarm(60); }
    ~Watchdog() { alarm(0); }
};

struct Sides {
    float left, right, bottom, top, far, near;
};

void expectSides(TableTop *t, const Sides &s, const char *context) {
    SCOPED_TRACE(context);
    EXPECT_NEAR(t->left.getValue(), s.left, 1e-4);
    EXPECT_NEAR(t->right.getValue(), s.right, 1e-4);
    EXPECT_NEAR(t->bottom.getValue(), s.bottom, 1e-4);
    EXPECT_NEAR(t->top.getValue(), s.top, 1e-4);
    EXPECT_NEAR(t->far.getValue(), s.far, 1e-4);
    EXPECT_NEAR(t->near.getValue(), s.near, 1e-4);
}

TEST_F(TableControlTest, NewWorldHasTableAndShadowInPlace) {
    ASSERT_NE(table(), nullptr);
    ASSERT_NE(world->shadowKit, nullptr);
    EXPECT_EQ(world->tableSwitch->getNumChildren(), 1);
    EXPECT_EQ(world->tableSwitch->getChild(0), table());
    EXPECT_TRUE(world->isTableOn());
    EXPECT_TRUE(world->isShadowOn());
    EXPECT_EQ(world->sceneAndShadow->getChild(0), world->scene);
    EXPECT_EQ(world->sceneAndShadow->getChild(1), world->shadowKit);
    EXPECT_EQ(partOf(world->shadowKit, "stuff"), world->scene);
    Shadow *shadow = partOf<Shadow>(world->shadowKit, "shadow");
    EXPECT_EQ(shadow->direction.getValue(), SbVec3f(2, -1, -3));
    EXPECT_EQ(shadow->projectionPlane.getValue().getNormal(), SbVec3f(0, 1, 0));
    EXPECT_FLOAT_EQ(shadow->projectionPlane.getValue().getDistanceFromOrigin(), 0.04f);
}

TEST_F(TableControlTest, EmptySceneGivesTheDefaultTable) {
    world->setShadowOn(FALSE);
    world->setTableOn(TRUE);
    expectSides(table(), {-2, 2, 0, 4, -2, 2}, "empty scene");
}

TEST_F(TableControlTest, ShadowsSwitchTheirStuffAndResizeTheTable) {
    world->setScene(cubeAt(4, 3, 0));
    world->setShadowOn(FALSE);
    EXPECT_FALSE(world->isShadowOn());
    EXPECT_EQ(partOf(world->shadowKit, "stuff"), nullptr);
    EXPECT_EQ(partOf<SoSwitch>(world->shadowKit, "topSwitch")->whichChild.getValue(), SO_SWITCH_NONE);
    // The cube spans x 3..5, y 2..4, z -1..1; the smallest box holds the rest.
    expectSides(table(), {-2, 5, 0, 4, -2, 2}, "shadows off");

    // Light (2, -1, -3) onto y = 0.04: the cube's top corners land at
    // x + 7.92 and z - 11.88.
    world->setShadowOn(TRUE);
    EXPECT_TRUE(world->isShadowOn());
    EXPECT_EQ(partOf(world->shadowKit, "stuff"), world->scene);
    expectSides(table(), {-2, 12.92f, 0, 4, -12.88f, 2}, "shadows on");

    world->setShadowOn(FALSE);
    expectSides(table(), {-2, 5, 0, 4, -2, 2}, "shadows off again");
}

TEST_F(TableControlTest, NewSceneBecomesTheShadowsStuffAndSizesTheTable) {
    world->setShadowOn(FALSE);
    world->setScene(cubeAt(0, 1, 6));
    EXPECT_EQ(partOf(world->shadowKit, "stuff"), world->scene);
    EXPECT_FALSE(world->isShadowOn());
    expectSides(table(), {-2, 2, 0, 4, -2, 7}, "scene set");

    // With the table off a new scene leaves it as it was.
    world->setTableOn(FALSE);
    EXPECT_FALSE(world->isTableOn());
    world->setScene(cubeAt(9, 1, 0));
    expectSides(table(), {-2, 2, 0, 4, -2, 7}, "table off");
    world->setTableOn(TRUE);
    expectSides(table(), {-2, 10, 0, 4, -2, 2}, "table on again");
}

// Bounds that are not finite would feed the table values it can never
// settle on, and bounds beyond a float view's reach a table nobody can
// see: they are ignored for sizing, with one message, and the table keeps
// the size it had.
TEST_F(TableControlTest, SceneWithBoundsThatAreNotFiniteOrOutOfReachLeavesTheTable) {
    Watchdog watchdog; // the fault is a table that never settles
    // Read from files, as at start-up and by Open; the last two reach the
    // values through overflow.
    const char *scenes[] = {
        "Separator { Cube { width nan } }",
        "Cube { width inf }",
        "Translation { translation 1e39 0 0 } Translation { translation -1e39 0 0 } Cube { }", // NaN
        "Scale { scaleFactor 0 0 0 } Cube { width 1e39 }",                                 // NaN
        "Axle { origin 1e30 1e30 0 }",
        "Cube { width 4e6 }",
    };
    suitetest::TempDir dir;
    for (const char *text : scenes) {
        SCOPED_TRACE(text);
        const std::string file = dir.write("scene.iv", std::string("#Inventor V2.1 ascii\n") + text + "\n");
        const char *names[] = {file.c_str()};
        world = std::make_unique<WorldInfo>();
        world->setShadowOn(FALSE);
        world->setScene(cubeAt(4, 3, 0));
        const Sides before = {-2, 5, 0, 4, -2, 2};
        expectSides(table(), before, "fitted");

        testing::internal::CaptureStderr();
        SoSeparator *read = readSceneFiles(1, names);
        ASSERT_NE(read, nullptr) << testing::internal::GetCapturedStderr();
        world->setScene(read);
        world->setShadowOn(TRUE);
        world->setShadowOn(FALSE);
        world->setTableOn(TRUE);
        world->expandTableTopToFitScene(FALSE);
        const std::string err = testing::internal::GetCapturedStderr();
        expectSides(table(), before, "after the scene");
        const std::string message = "the table keeps its size";
        const size_t first = err.find(message);
        EXPECT_NE(first, std::string::npos) << err;
        EXPECT_EQ(err.find(message, first + 1), std::string::npos) << "one message: " << err;
    }

    // A table in the scene whose side is not a number keeps its own size,
    // and the world's table fits it.
    const std::string file = dir.write("table.iv", "#Inventor V2.1 ascii\nTableTop { left nan }\n");
    const char *names[] = {file.c_str()};
    testing::internal::CaptureStderr();
    world->setScene(readSceneFiles(1, names));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(world->scene->getNumChildren(), 1);
    EXPECT_EQ(static_cast<TableTop *>(world->scene->getChild(0))->left.getValue(), -5);
    EXPECT_TRUE(std::isfinite(table()->left.getValue()));
    EXPECT_TRUE(std::isfinite(table()->bottom.getValue()));
}

// A table refuses a field value that is not a finite number, from a file or
// from the program, and keeps the value it had.
TEST_F(TableControlTest, TableFieldsThatAreNotFiniteKeepTheirValues) {
    Watchdog watchdog;
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char *text;
        std::function<void(TableTop *)> change;
    } cases[] = {
        {"TableTop { left 1e39 }", nullptr},
        {"TableTop { top 1e39 bottom -1e39 }", nullptr},
        {"TableTop { smallestBoxMax 2 1e39 2 }", nullptr},
        {"TableTop { }", [=](TableTop *t) { t->left = nan; }},
        {"TableTop { }", [=](TableTop *t) { t->activePlane = nan; }},
        {"TableTop { }", [=](TableTop *t) { t->near = -inf; }},
        {"TableTop { }", [=](TableTop *t) { t->smallestBoxMin.setValue(nan, 0, -2); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        SoSeparator *scene = suitetest::readScene(c.text);
        ASSERT_NE(scene, nullptr);
        scene->ref();
        TableTop *read = static_cast<TableTop *>(scene->getChild(0));
        if (c.change)
            c.change(read);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read->left.getValue(), -5);
        EXPECT_EQ(read->right.getValue(), 5);
        EXPECT_EQ(read->near.getValue(), 5);
        EXPECT_EQ(read->bottom.getValue(), 0);
        EXPECT_EQ(read->top.getValue(), 10);
        EXPECT_EQ(read->activePlane.getValue(), 0);
        EXPECT_EQ(read->smallestBoxMin.getValue(), SbVec3f(-2, 0, -2));
        EXPECT_EQ(read->smallestBoxMax.getValue(), SbVec3f(2, 4, 2));
        EXPECT_NE(err.find("is not a finite number"), std::string::npos) << err;
        scene->unref();
    }
}

TEST_F(TableControlTest, FittingPullsTheActivePlaneIntoTheScene) {
    world->setShadowOn(FALSE);
    world->setScene(cubeAt(0, 1, 0));
    table()->activePlane = 3;
    ASSERT_FLOAT_EQ(table()->near.getValue(), 3);
    world->sizeTableTop(FALSE);
    EXPECT_FLOAT_EQ(table()->activePlane.getValue(), 1);
    // The table does not shrink below its smallest box.
    EXPECT_FLOAT_EQ(table()->near.getValue(), 2);
}

TEST_F(TableControlTest, ActivePlaneFollowsTheCurrentPiece) {
    world->setShadowOn(FALSE);
    MechPiece *piece = new MechPiece;
    piece->origin.setValue(0, 1, 1.5f);
    world->addPiece(piece);
    world->setCurrentPiece(piece);
    EXPECT_FLOAT_EQ(table()->activePlane.getValue(), 1.5f);

    // Off and on again: the plane goes back to the current piece.
    world->setTableOn(FALSE);
    table()->activePlane = -1;
    MechPiece *other = new MechPiece;
    other->origin.setValue(0, 1, 0.5f);
    world->addPiece(other);
    world->setCurrentPiece(other); // the table is off: the plane stays
    EXPECT_FLOAT_EQ(table()->activePlane.getValue(), -1);
    world->setCurrentPiece(piece);
    world->setTableOn(TRUE);
    EXPECT_FLOAT_EQ(table()->activePlane.getValue(), 1.5f);
}

TEST_F(TableControlTest, UndeletedPieceLandsInTheActivePlane) {
    world->setShadowOn(FALSE);
    MechPiece *piece = new MechPiece;
    world->addPiece(piece);
    world->setCurrentPiece(piece);
    world->deleteCurrentPiece();
    table()->activePlane = 1.25f;
    world->undeletePiece();
    EXPECT_EQ(world->currentPiece, piece);
    EXPECT_FLOAT_EQ(piece->origin.getValue()[2], 1.25f);
}

TEST_F(TableControlTest, SmallestBoxGrowsOrIsReset) {
    world->setShadowOn(FALSE);
    world->setScene(cubeAt(5, 1, 0));
    world->expandTableTopToFitScene(FALSE);
    EXPECT_EQ(table()->smallestBoxMin.getValue(), SbVec3f(-2, 0, -2));
    EXPECT_EQ(table()->smallestBoxMax.getValue(), SbVec3f(6, 4, 2));

    world->setScene(cubeAt(-5, 1, 0));
    world->expandTableTopToFitScene(FALSE);
    EXPECT_EQ(table()->smallestBoxMin.getValue(), SbVec3f(-6, 0, -2));
    EXPECT_EQ(table()->smallestBoxMax.getValue(), SbVec3f(6, 4, 2));
    expectSides(table(), {-6, 6, 0, 4, -2, 2}, "expanded");

    // Constraining starts again from the default box.
    world->constrainTableTopToFitScene(FALSE);
    EXPECT_EQ(table()->smallestBoxMin.getValue(), SbVec3f(-6, 0, -2));
    EXPECT_EQ(table()->smallestBoxMax.getValue(), SbVec3f(2, 4, 2));
    expectSides(table(), {-6, 2, 0, 4, -2, 2}, "constrained");
}

TEST_F(TableControlTest, TableTopCanBeReplacedOrRemoved) {
    TableTop *other = new TableTop;
    world->setTableTop(other);
    EXPECT_EQ(world->tableTop, other);
    ASSERT_EQ(world->tableSwitch->getNumChildren(), 1);
    EXPECT_EQ(world->tableSwitch->getChild(0), other);
    world->setTableTop(other);
    EXPECT_EQ(world->tableSwitch->getNumChildren(), 1);

    world->setTableTop(nullptr);
    EXPECT_EQ(world->tableSwitch->getNumChildren(), 0);
    EXPECT_FALSE(world->isTableOn());
    // Without a table every table operation is a no-op.
    world->setTableOn(TRUE);
    world->sizeTableTop(TRUE);
    world->expandTableTopToFitScene(FALSE);
    world->constrainTableTopToFitScene(FALSE);
    MechPiece *piece = new MechPiece;
    world->addPiece(piece);
    world->setCurrentPiece(piece);
    world->deleteCurrentPiece();
    world->undeletePiece();
    EXPECT_EQ(world->currentPiece, piece);
}

} // namespace

namespace {

// Shadows on and off again give back the table that was there: the legs
// of axles stretched to a floor that the shadow lowered must not keep it
// down.
TEST_F(TableControlTest, ShadowsOffGiveBackTheTable) {
    SoSFTime *realTime = static_cast<SoSFTime *>(SoDB::getGlobalField("realTime"));
    double now = SbTime::getTimeOfDay().getValue();
    realTime->setValue(SbTime(now));
    world->setShadowOn(FALSE);
    world->setScene(suitetest::readScene(
        "RotorMotor { on TRUE axle DEF motor Axle { origin 0 1.5 0 } }\n"
        "Wheel { radius 1 originAxle Axle { origin 0 1.5 0 leadingAxle USE motor } inertAxle DEF rim Axle { origin 1 1.5 0 } }\n"
        "RigidStrut { origin 1 1.5 0 originAxle Axle { origin 1 1.5 0 leadingAxle USE rim }\n"
        "  endPointAxle Axle { origin 1 0.3 0 } }\n"));
    auto sides = [&] {
        return Sides{table()->left.getValue(), table()->right.getValue(), table()->bottom.getValue(),
                     table()->top.getValue(),  table()->far.getValue(),   table()->near.getValue()};
    };
    // The motor turns the rim round, the strut hanging from it low and high.
    for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(round);
        now += 0.4;
        realTime->setValue(SbTime(now));
        world->sizeTableTop(FALSE);
        const Sides before = sides();
        world->setShadowOn(TRUE);
        EXPECT_GE(table()->bottom.getValue(), before.bottom - 1e-3f) << "the shadow lies above the floor";
        world->setShadowOn(FALSE);
        expectSides(table(), before, "shadows off again");
    }
}

} // namespace
