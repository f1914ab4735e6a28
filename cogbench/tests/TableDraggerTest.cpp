// The table's handles acting on the mechanism: the active plane carries the
// current piece, the floor carries the axles' floors and the shadow's plane.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "pieces/Axle.h"
#include "pieces/AxleShaft.h"
#include "workspace/Shadow.h"
#include "workspace/ShadowKit.h"
#include "workspace/TableTop.h"
#include "workspace/WorldInfo.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>

#include <memory>

namespace {

class TableDraggerTest : public CogbenchTest {
  protected:
    void SetUp() override { world = std::make_unique<WorldInfo>(); }

    Axle *addAxle(float x, float y, float z) {
        Axle *a = new Axle;
        a->origin.setValue(x, y, z);
        world->addPiece(a);
        return a;
    }
    SoTranslate1Dragger *handle(const char *part) const {
        return partOf<SoTranslate1Dragger>(world->tableTop, part);
    }
    // A drag of a table handle to `to` along its axis, as the user makes it.
    void drag(const char *part, float to) {
        SoTranslate1Dragger *d = handle(part);
        d->isActive = TRUE;
        d->translation.setValue(to, 0, 0);
        d->isActive = FALSE;
    }
    float shadowPlaneHeight() const {
        return partOf<Shadow>(world->shadowKit, "shadow")->projectionPlane.getValue().getDistanceFromOrigin();
    }

    std::unique_ptr<WorldInfo> world;
};

TEST_F(TableDraggerTest, DraggingTheActivePlaneCarriesTheCurrentPiece) {
    Axle *current = addAxle(0, 1, 0);
    Axle *other = addAxle(1, 1, 0);
    world->setCurrentPiece(current);
    for (float z : {1.5f, 2.0f}) {
        drag("activePlaneDragger", z);
        EXPECT_FLOAT_EQ(world->tableTop->activePlane.getValue(), z);
        EXPECT_EQ(current->origin.getValue(), SbVec3f(0, 1, z));
        EXPECT_EQ(partOf<AxleShaft>(current, "shaft")->translation.getValue(), SbVec3f(0, 1, z));
    }
    EXPECT_EQ(other->origin.getValue(), SbVec3f(1, 1, 0));

    // With no current piece only the table moves.
    world->setCurrentPiece(nullptr);
    drag("activePlaneDragger", -1);
    EXPECT_FLOAT_EQ(world->tableTop->activePlane.getValue(), -1);
    EXPECT_EQ(current->origin.getValue(), SbVec3f(0, 1, 2));
}

// The toolkit calls a dragger's value-changed callbacks whenever its motion
// matrix changes, so the world's callbacks run after the program's own
// changes of the table too: those move no piece, while the floors follow.
TEST_F(TableDraggerTest, ProgrammaticTableChangesReachTheCallbacksButMoveNoPiece) {
    int calls = 0;
    auto count = [](void *n, SoDragger *) { ++*static_cast<int *>(n); };
    handle("activePlaneDragger")->addValueChangedCallback(count, &calls);

    Axle *current = addAxle(0, 1, 0);
    Axle *before = addAxle(2, 1, 0.75f);
    world->setCurrentPiece(before);
    world->setCurrentPiece(current); // the plane goes to 0, the old piece stays
    EXPECT_EQ(before->origin.getValue(), SbVec3f(2, 1, 0.75f));
    world->tableTop->activePlane = 3;
    EXPECT_GT(calls, 0) << "programmatic changes do reach value-changed callbacks";
    EXPECT_EQ(current->origin.getValue(), SbVec3f(0, 1, 0));
    world->sizeTableTop(FALSE); // clamps the plane into the scene
    EXPECT_EQ(current->origin.getValue(), SbVec3f(0, 1, 0));

    world->tableTop->bottom = -3;
    EXPECT_FLOAT_EQ(current->floorHeight.getValue(), -2.95f);
    EXPECT_FLOAT_EQ(shadowPlaneHeight(), -2.95f);
}

// A current piece taken out of the scene is no longer current, so the
// table never reaches a piece that may be gone.
TEST_F(TableDraggerTest, DeletedCurrentPieceIsNotMoved) {
    Axle *a = addAxle(0, 1, 0);
    Held<Axle> kept(a);
    world->setCurrentPiece(a);
    ASSERT_TRUE(world->deletePiece(a));
    EXPECT_EQ(world->currentPiece, nullptr);
    drag("activePlaneDragger", 1);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(0, 1, 0));
}

TEST_F(TableDraggerTest, DraggingTheFloorCarriesFloorsAndShadow) {
    Axle *a = addAxle(0, 1, 0);
    Axle *b = addAxle(1, 1, 0);
    Axle *gone = addAxle(2, 1, 0);
    world->setCurrentPiece(gone);
    world->deleteCurrentPiece();
    EXPECT_FLOAT_EQ(shadowPlaneHeight(), 0.04f);

    drag("bottomDragger", -2);
    EXPECT_FLOAT_EQ(world->tableTop->bottom.getValue(), -2);
    EXPECT_FLOAT_EQ(a->floorHeight.getValue(), -1.95f);
    EXPECT_FLOAT_EQ(b->floorHeight.getValue(), -1.95f);
    EXPECT_FLOAT_EQ(shadowPlaneHeight(), -1.95f);
    EXPECT_FLOAT_EQ(gone->floorHeight.getValue(), 0) << "pieces on the undelete stack keep theirs";

    // Undeleted, the piece takes the table's floor itself.
    world->undeletePiece();
    EXPECT_FLOAT_EQ(gone->floorHeight.getValue(), -2);
}

TEST_F(TableDraggerTest, AxlesTakeTheFloorFromTheWorldsTable) {
    world->tableTop->bottom = -1.5f;
    Axle *a = addAxle(0, 1, 0);
    EXPECT_FLOAT_EQ(a->floorHeight.getValue(), -1.5f);
}

TEST_F(TableDraggerTest, ANewTableTopIsWiredLikeTheFirst) {
    Axle *a = addAxle(0, 1, 0);
    world->setCurrentPiece(a);
    TableTop *fresh = new TableTop;
    world->setTableTop(fresh);
    drag("bottomDragger", -1);
    EXPECT_FLOAT_EQ(a->floorHeight.getValue(), -0.95f);
    drag("activePlaneDragger", 1.25f);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(0, 1, 1.25f));
}

} // namespace
