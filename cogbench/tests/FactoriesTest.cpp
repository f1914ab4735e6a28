/*
 * Checks that each WorldInfo method for adding a new piece puts it last in the scene, makes it
 * current, registers its axles and gives it the expected starting geometry. A table runs the
 * methods one after another in a single world, so pieces pile up: the newest is found as the last
 * child, and axle counts are compared as differences. The fixture sets the active plane to 2, so a
 * piece placed at z 0 regardless of the plane would fail its check.
 */
#include "pieces/Arrow.h"
#include "pieces/Axle.h"
#include "pieces/Bell.h"
#include "pieces/DoubleArrow.h"
#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "pieces/RotorMotor.h"
#include "pieces/Wheel.h"
#include "tests/CogbenchFixture.h"
#include "workspace/TableTop.h"
#include "workspace/WorldInfo.h"

#include <Inventor/nodes/SoSeparator.h>

#include <functional>

namespace {

// The part name may be a path into nested kits, such as strut1.originAxle. FALSE keeps getPart
// from creating a missing part, which would hide its absence. A missing part is reported and gives
// the zero vector, so the caller's other checks still run.
SbVec3f axleOrigin(SoBaseKit *kit, const char *part) {
    SoNode *axle = kit->getPart(part, FALSE);
    EXPECT_NE(axle, nullptr) << part;
    EXPECT_TRUE(axle && axle->isOfType(Axle::getClassTypeId())) << part;
    return axle ? static_cast<Axle *>(axle)->origin.getValue() : SbVec3f(0, 0, 0);
}

// The tolerance of equals is a squared distance: 1e-8 allows the points to be 0.0001 apart.
void expectNear(const SbVec3f &got, const SbVec3f &want, const char *what) {
    EXPECT_TRUE(got.equals(want, 1e-8f)) << what << ": (" << got[0] << ", " << got[1] << ", " << got[2] << ")";
}

} // namespace

class FactoriesTest : public CogbenchTest {
  protected:
    void SetUp() override {
        world = new WorldInfo;
        world->tableTop->activePlane = 2;
    }
    void TearDown() override { delete world; }

    // Call this right after a factory, before anything else is added to the scene: it takes the
    // last child as the new piece, and checks that the world and the piece refer to each other.
    MechPiece *added() {
        EXPECT_GT(world->scene->getNumChildren(), 0);
        MechPiece *piece = static_cast<MechPiece *>(world->scene->getChild(world->scene->getNumChildren() - 1));
        EXPECT_EQ(world->currentPiece, piece);
        EXPECT_EQ(piece->getWorld(), world);
        return piece;
    }

    WorldInfo *world = nullptr;
};

TEST_F(FactoriesTest, EachFactoryAddsItsPieceInTheActivePlane) {
    struct Case {
        const char *name;
        void (WorldInfo::*factory)();
        SoType type;
        // Checks what is particular to the piece; what holds for all rows is checked in the loop
        // below.
        std::function<void(MechPiece *)> check;
    } cases[] = {
        {"axle", &WorldInfo::addNewAxle, Axle::getClassTypeId(),
         [](MechPiece *p) { expectNear(p->origin.getValue(), SbVec3f(0, 1, 2), "origin"); }},
        {"rigid strut", &WorldInfo::addNewRigidStrut, RigidStrut::getClassTypeId(),
         [](MechPiece *p) { EXPECT_FLOAT_EQ(p->getZPlane(), 2); }},
        {"double strut", &WorldInfo::addNewDoubleStrut, DoubleStrut::getClassTypeId(),
         [](MechPiece *p) {
             DoubleStrut *d = static_cast<DoubleStrut *>(p);
             EXPECT_FLOAT_EQ(d->size1.getValue(), 2);
             EXPECT_FLOAT_EQ(d->size2.getValue(), 2);
             // The two struts are checked at their outer ends, 3 apart and level at y 1, with z
             // from the active plane.
             expectNear(axleOrigin(d, "strut1.originAxle"), SbVec3f(-1.5f, 1, 2), "strut1 origin");
             expectNear(axleOrigin(d, "strut2.endPointAxle"), SbVec3f(1.5f, 1, 2), "strut2 end");
         }},
        {"wheel", &WorldInfo::addNewWheel, Wheel::getClassTypeId(),
         [](MechPiece *p) {
             Wheel *w = static_cast<Wheel *>(p);
             EXPECT_FLOAT_EQ(w->radius.getValue(), 1);
             EXPECT_FLOAT_EQ(w->zRotation.getValue(), 0);
             expectNear(axleOrigin(w, "originAxle"), SbVec3f(-1, 1.5f, 2), "centre");
         }},
        {"arrow", &WorldInfo::addNewArrow, Arrow::getClassTypeId(),
         [](MechPiece *p) {
             EXPECT_FLOAT_EQ(static_cast<Arrow *>(p)->length.getValue(), 3);
             expectNear(axleOrigin(static_cast<Arrow *>(p), "originAxle"), SbVec3f(0, 1, 2), "origin");
             expectNear(axleOrigin(static_cast<Arrow *>(p), "dirPointAxle"), SbVec3f(1, 2, 2), "direction");
         }},
        {"double arrow", &WorldInfo::addNewDoubleArrow, DoubleArrow::getClassTypeId(),
         [](MechPiece *p) {
             DoubleArrow *d = static_cast<DoubleArrow *>(p);
             EXPECT_FLOAT_EQ(static_cast<Arrow *>(d->getPart("arrow1", FALSE))->length.getValue(), 1.5f);
             EXPECT_FLOAT_EQ(static_cast<Arrow *>(d->getPart("arrow2", FALSE))->length.getValue(), 2.5f);
             expectNear(axleOrigin(d, "arrow1.originAxle"), SbVec3f(0, 2, 2), "first origin");
             expectNear(axleOrigin(d, "arrow2.originAxle"), SbVec3f(3, 1, 2), "second origin");
         }},
        {"bell", &WorldInfo::addNewBell, Bell::getClassTypeId(),
         [](MechPiece *p) {
             Bell *b = static_cast<Bell *>(p);
             EXPECT_FLOAT_EQ(static_cast<Arrow *>(b->getPart("arrow2", FALSE))->length.getValue(), 1.0f);
             expectNear(axleOrigin(b, "arrow1.originAxle"), SbVec3f(-1, 2, 2), "first origin");
             // Marked as set, so a saved scene names its sound.
             EXPECT_FALSE(b->soundFileName.isDefault());
             // Runs of spaces are collapsed first, so the match does not depend on how the writer
             // indents or aligns fields.
             EXPECT_NE(suitetest::collapseSpaces(suitetest::writeScene(b)).find("soundFileName \"sounds/bell.aiff\""),
                       std::string::npos);
         }},
        {"rotor motor", &WorldInfo::addNewRotorMotor, RotorMotor::getClassTypeId(),
         [](MechPiece *p) {
             EXPECT_FALSE(static_cast<RotorMotor *>(p)->on.getValue());
             expectNear(axleOrigin(static_cast<RotorMotor *>(p), "axle"), SbVec3f(0, 1, 2), "axle");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rows leave their axles in the list, so only the growth belongs to this piece.
        int axlesBefore = world->axleList->getLength();
        (world->*c.factory)();
        MechPiece *piece = added();
        EXPECT_TRUE(piece->isOfType(c.type));
        // A second reference would mean that a factory forgot to give back its own, and the piece
        // would outlive its removal from the scene.
        EXPECT_EQ(piece->getRefCount(), 1) << "held by the scene only";
        // A compound piece has several axles, so the growth is compared with the piece's own list
        // and not with a fixed number.
        EXPECT_EQ(world->axleList->getLength() - axlesBefore, piece->getAxlePtrs()->getLength());
        // Adding a piece must not move the plane, since the later rows count on it still being 2.
        EXPECT_FLOAT_EQ(world->tableTop->activePlane.getValue(), 2);
        c.check(piece);
    }
}

// The helper compares the current piece with the last child after each press, so the second call
// shows that the new wheel took over from the first.
TEST_F(FactoriesTest, TwoPressesAddTwoPiecesTheSecondCurrent) {
    world->setTableOn(FALSE); // the active plane still places new pieces
    world->addNewWheel();
    MechPiece *first = added();
    world->addNewWheel();
    MechPiece *second = added();
    EXPECT_NE(first, second);
    EXPECT_EQ(world->scene->getNumChildren(), 2);
    EXPECT_FLOAT_EQ(second->getZPlane(), 2);
}
