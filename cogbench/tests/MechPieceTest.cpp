/*
 * Checks how a mechanism piece wires its fields to its axles, takes that wiring down and brings it
 * back. Most tests use a ProbeLink whose origin follows its first axle and whose span is the
 * distance between its two axles, so moving an axle and reading these fields shows whether the
 * connections are up. Counters in the probe pieces record teardown and dependency calls. The last
 * test takes a scene through the writer and the reader: the text holds plain values, and the
 * connections must work again both in the written piece and in the one read back.
 */
#include "tests/CogbenchFixture.h"
#include "tests/ProbePieces.h"

#include <Inventor/SoDB.h>
#include <Inventor/engines/SoCalculator.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

// The fixture holds a reference to link; axleA and axleB are borrowed pointers to the link's own
// parts and rely on it staying alive.
class MechPieceTest : public CogbenchTest {
  protected:
    static void SetUpTestSuite() {
        // This function hides the base class's version, so that one must be called here. The probe
        // types are registered before SetUp creates a ProbeLink.
        CogbenchTest::SetUpTestSuite();
        registerProbePieces();
    }
    void SetUp() override {
        link = new ProbeLink;
        link->ref();
        axleA = static_cast<ProbeAxle *>(link->getPart("originAxle", FALSE));
        axleB = static_cast<ProbeAxle *>(link->getPart("endAxle", FALSE));
        // The axles differ only in x, 1 and 4, so span starts at 4 - 1 = 3.
        axleA->origin.setValue(1, 2, 0);
        axleB->origin.setValue(4, 2, 0);
    }
    void TearDown() override { link->unref(); }

    ProbeLink *link = nullptr;
    ProbeAxle *axleA = nullptr, *axleB = nullptr;
};

// The return value is the state before the call, and undoCalls counts real teardowns: of the two
// calls with FALSE, just the first adds to it.
TEST_F(MechPieceTest, SetUpConnectionsStepsOnlyWhenTheStateChanges) {
    EXPECT_TRUE(link->setUpConnections(TRUE, FALSE)) << "already up: nothing changes";
    EXPECT_EQ(link->undoCalls, 0);

    EXPECT_TRUE(link->setUpConnections(FALSE, FALSE)) << "taking them down reports the old state";
    EXPECT_FALSE(link->setUpConnections(FALSE, FALSE)) << "second time: nothing to do";
    EXPECT_EQ(link->undoCalls, 1);
    EXPECT_FALSE(link->origin.isConnected());

    EXPECT_FALSE(link->setUpConnections(TRUE, FALSE));
    EXPECT_TRUE(link->origin.isConnected());
    EXPECT_FLOAT_EQ(link->span.getValue(), 3);
}

TEST_F(MechPieceTest, ForcedSetUpKeepsConnectionsAndReenablesThem) {
    SoField *before = nullptr;
    ASSERT_TRUE(link->origin.getConnectedField(before));
    link->origin.enableConnection(FALSE);
    link->span.enableConnection(FALSE);

    // When forced, the call returns FALSE even though the connections exist, unlike the unforced
    // call in the test above. It must enable the two disabled fields without remaking the
    // connection, hence the same source field and no undo call.
    EXPECT_FALSE(link->setUpConnections(TRUE, TRUE));
    SoField *after = nullptr;
    ASSERT_TRUE(link->origin.getConnectedField(after));
    EXPECT_EQ(before, after);
    EXPECT_TRUE(link->origin.isConnectionEnabled());
    EXPECT_TRUE(link->span.isConnectionEnabled());
    EXPECT_EQ(link->undoCalls, 0);
}

TEST_F(MechPieceTest, ConnectionHelpers) {
    // Fields must live in containers for the toolkit's connections.
    SoTranslation *na = new SoTranslation, *nb = new SoTranslation, *nc = new SoTranslation;
    for (SoNode *n : {(SoNode *)na, (SoNode *)nb, (SoNode *)nc})
        n->ref();
    SoSFVec3f &a = na->translation, &b = nb->translation, &c = nc->translation;
    // Connected but disabled: only enabled again, not remade.
    b.connectFrom(&a);
    b.enableConnection(FALSE);
    MechPiece::connectFromField(&a, &b);
    SoField *from = nullptr;
    ASSERT_TRUE(b.getConnectedField(from));
    EXPECT_EQ(from, &a);
    EXPECT_TRUE(b.isConnectionEnabled());

    // Connected from another field: re-routed.
    MechPiece::connectFromField(&c, &b);
    ASSERT_TRUE(b.getConnectedField(from));
    EXPECT_EQ(from, &c);

    // Disconnecting from a field that does not drive it leaves it alone.
    MechPiece::disconnectField(b, &a);
    EXPECT_TRUE(b.isConnected());
    MechPiece::disconnectField(b, &c);
    EXPECT_FALSE(b.isConnected());
    MechPiece::disconnectField(b); // nothing drives it: harmless
    EXPECT_FALSE(b.isConnected());

    SoCalculator *calc = new SoCalculator;
    calc->ref();
    calc->expression.setValue("oa = 2");
    SoCube *cube = new SoCube;
    cube->ref();
    SoSFFloat &f = cube->width;
    MechPiece::connectFromEngine(&calc->oa, &f);
    f.enableConnection(FALSE);
    // The second call meets an existing but disabled engine connection and must enable it, as with
    // the fields above.
    MechPiece::connectFromEngine(&calc->oa, &f);
    SoEngineOutput *out = nullptr;
    ASSERT_TRUE(f.getConnectedEngine(out));
    EXPECT_EQ(out, &calc->oa);
    EXPECT_TRUE(f.isConnectionEnabled());
    f.disconnect();
    calc->unref();
    cube->unref();
    for (SoNode *n : {(SoNode *)na, (SoNode *)nb, (SoNode *)nc})
        n->unref();
}

namespace {
int notifications = 0;
void countNotification(void *, SoSensor *) { notifications++; }
} // namespace

TEST_F(MechPieceTest, SetZPlaneMovesAxlesSilently) {
    // The link's origin follows axle A through a connection; watch axle B.
    SoFieldSensor sensor(countNotification, nullptr);
    // Priority 0 makes the sensor fire at once, within the change itself, so the counter can be
    // read without processing a queue.
    sensor.setPriority(0);
    sensor.attach(&axleB->origin);
    notifications = 0;

    link->setZPlane(2.5f);
    EXPECT_FLOAT_EQ(axleA->origin.getValue()[2], 2.5f);
    EXPECT_FLOAT_EQ(axleB->origin.getValue()[2], 2.5f);
    EXPECT_EQ(notifications, 0);

    // Within 0.005 of the current plane: this piece's origin stays, the axles still move.
    MechPiece *bare = new ProbeAxle;
    bare->ref();
    bare->origin.setValue(0, 0, 1.0f);
    bare->setZPlane(1.004f);
    EXPECT_FLOAT_EQ(bare->origin.getValue()[2], 1.0f);
    // Measured from 1.0, which the call above left in place: 0.004 is within the limit, 0.006 is
    // past it. Had the origin crept to 1.004, this step of 0.002 would be ignored.
    bare->setZPlane(1.006f);
    EXPECT_FLOAT_EQ(bare->origin.getValue()[2], 1.006f);
    bare->unref();
}

TEST_F(MechPieceTest, WorldAndDependenciesPassToTheAxles) {
    // A made-up address that must not be dereferenced; the test relies on the pieces just storing
    // it and handing it on.
    WorldInfo *fakeWorld = reinterpret_cast<WorldInfo *>(0x1);
    link->setWorld(fakeWorld);
    EXPECT_EQ(link->getWorld(), fakeWorld);
    EXPECT_EQ(axleA->getWorld(), fakeWorld);
    EXPECT_EQ(axleB->getWorld(), fakeWorld);
    link->setWorld(nullptr);
    EXPECT_EQ(axleA->getWorld(), nullptr);

    link->undoAxleDependencies();
    EXPECT_EQ(axleA->undoDependencyCalls, 1);
    EXPECT_EQ(axleB->undoDependencyCalls, 1);

    MechPiece *plain = new MechPiece;
    plain->ref();
    // A piece without axles still returns a list, an empty one, so the calls below have nothing to
    // pass on to.
    EXPECT_EQ(plain->getAxlePtrs()->getLength(), 0);
    plain->setWorld(fakeWorld);
    EXPECT_EQ(plain->getWorld(), fakeWorld);
    plain->undoAxleDependencies();
    plain->unref();
}

TEST_F(MechPieceTest, WrittenSceneHoldsPlainValuesAndConnectionsComeBack) {
    SoSeparator *root = new SoSeparator;
    root->ref();
    root->addChild(link);
    root->addChild(link); // a piece met twice in the graph

    std::string text = suitetest::writeScene(root);
    std::string flat = suitetest::collapseSpaces(text);
    EXPECT_NE(text.find("ProbeLink"), std::string::npos);
    EXPECT_NE(flat.find("span 3"), std::string::npos) << text;
    EXPECT_NE(flat.find("origin 1 2 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("Calculator"), std::string::npos) << "no engine in the file";
    // Inventor's text format writes a field connection with an equals sign, so finding one would
    // mean a connection was saved.
    EXPECT_EQ(text.find("="), std::string::npos) << "no connection in the file";
    EXPECT_EQ(text.find("fields ["), std::string::npos) << "built-in classes carry no field description";
    EXPECT_EQ(text.find("renderCaching"), std::string::npos);

    // Up again after the write: moving an axle still reaches the piece.
    EXPECT_TRUE(link->origin.isConnected());
    axleB->origin.setValue(9, 2, 0);
    EXPECT_FLOAT_EQ(link->span.getValue(), 8);

    // And the file reads back into a piece that is wired like a new one.
    SoSeparator *read = suitetest::readScene(text);
    ASSERT_NE(read, nullptr);
    read->ref();
    ASSERT_EQ(read->getNumChildren(), 2);
    ProbeLink *copy = static_cast<ProbeLink *>(read->getChild(0));
    ASSERT_TRUE(copy->isOfType(ProbeLink::getClassTypeId()));
    // Inventor writes a node met again as a USE of the first, so both children are the same
    // pointer.
    EXPECT_EQ(read->getChild(1), copy) << "the shared piece stays one node";
    ProbeAxle *copyEnd = static_cast<ProbeAxle *>(copy->getPart("endAxle", FALSE));
    copyEnd->origin.setValue(6, 2, 0);
    // The copy's first axle was read at x = 1, so the span is 6 - 1 = 5.
    EXPECT_FLOAT_EQ(copy->span.getValue(), 5);
    read->unref();
    root->unref();
}
