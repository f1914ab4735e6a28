// The table top: limits enforced at once on every field write, and every
// handle, the graph paper and the active-plane rectangle placed after it.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "workspace/GraphPaper.h"
#include "workspace/TableTop.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/draggers/SoTranslate2Dragger.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>

#include <functional>
#include <string>

namespace {

using TableTopTest = CogbenchTest;

// Member order matters: every expected box below is filled by position. Near comes before far, and
// near is the larger z, so {0, -5, 5, 5, -5, 0, 10} has near 5 and far -5.
struct Box {
    float activePlane, left, right, near, far, bottom, top;
};

// The fields of a fresh table. They lie outside the smallest box (x -2..2, y 0..4, z -2..2), so a
// side can move inward some way before a limit stops it.
const Box defaults = {0, -5, 5, 5, -5, 0, 10};

Box boxOf(TableTop *t) {
    return {t->activePlane.getValue(), t->left.getValue(), t->right.getValue(), t->near.getValue(),
            t->far.getValue(),         t->bottom.getValue(), t->top.getValue()};
}

std::string describe(const Box &b) {
    char text[200];
    snprintf(text, sizeof text, "plane %g left %g right %g near %g far %g bottom %g top %g", b.activePlane,
             b.left, b.right, b.near, b.far, b.bottom, b.top);
    return text;
}

// Compares the printed text, so two boxes are equal when their values agree to the six significant
// digits of %g. A side of -0 prints as "-0" and differs from 0.
bool operator==(const Box &a, const Box &b) {
    return describe(a) == describe(b);
}

// The field is looked up by name because the corner handles and the one-axis handles are different
// dragger classes that share a translation field. The part must exist and have that field; neither
// is checked here.
SbVec3f translationOf(TableTop *table, const char *dragger) {
    SoNode *node = partOf(table, dragger);
    return static_cast<SoSFVec3f *>(node->getField("translation"))->getValue();
}

// Every placed part agrees with the fields as they are now.
void expectPlaced(TableTop *t, const std::string &context) {
    // The expectations are computed from the table's own current fields, so this proves that parts
    // and fields agree, not that the fields are right. Callers check the values separately.
    Box b = boxOf(t);
    float l = b.left, r = b.right, n = b.near, f = b.far, bo = b.bottom, tp = b.top, a = b.activePlane;
    SCOPED_TRACE(context + ": " + describe(b));
    // The corner handles sit under a quarter turn about x, which takes local (x, y, z) to world
    // (x, -z, y). Local (l, n, -bo) therefore lands at world (l, bo, n), on the table's floor.
    EXPECT_EQ(translationOf(t, "nearLeftDragger"), SbVec3f(l, n, -bo));
    EXPECT_EQ(translationOf(t, "farLeftDragger"), SbVec3f(l, f, -bo));
    EXPECT_EQ(translationOf(t, "nearRightDragger"), SbVec3f(r, n, -bo));
    EXPECT_EQ(translationOf(t, "farRightDragger"), SbVec3f(r, f, -bo));
    // These three slide along their own local x, so the field's value stands in x whatever world
    // direction the handle moves in.
    EXPECT_EQ(translationOf(t, "bottomDragger"), SbVec3f(bo, 0, 0));
    EXPECT_EQ(translationOf(t, "topDragger"), SbVec3f(tp, 0, 0));
    EXPECT_EQ(translationOf(t, "activePlaneDragger"), SbVec3f(a, 0, 0));
    // Midpoint and half extents together stretch a shape spanning -1..1 over the whole floor: with
    // left -2 and right 5 the centre is 1.5, the scale 3.5, and the ends fall on -2 and 5.
    EXPECT_EQ(partOf<SoTranslation>(t, "bottomDraggerPlacer")->translation.getValue(),
              SbVec3f((l + r) / 2, 0, (n + f) / 2));
    EXPECT_EQ(partOf<SoScale>(t, "bottomDraggerScale")->scaleFactor.getValue(),
              SbVec3f((r - l) / 2, 1, (n - f) / 2));
    GraphPaper *paper = partOf<GraphPaper>(t, "graphPaper");
    // The paper stops one unit inside each side, -4..4 for the default table. Near is the larger
    // z, so inward is minus there and plus at far.
    EXPECT_EQ(paper->left.getValue(), l + 1);
    EXPECT_EQ(paper->right.getValue(), r - 1);
    EXPECT_EQ(paper->near.getValue(), n - 1);
    EXPECT_EQ(paper->far.getValue(), f + 1);
    // The sum is made in double and rounded to float once. Adding 0.01f in float could differ in
    // the last bit and fail the exact comparison.
    EXPECT_EQ(paper->paperHeight.getValue(), float(double(bo) + 0.01));
    EXPECT_EQ(paper->lineHeight.getValue(), float(double(bo) + 0.03));
    SoTransform *fitter = partOf<SoTransform>(t, "activePlaneGeomFitter");
    // The rectangle fills left to right and bottom to top at the plane's z. For the default table
    // that is scale (5, 5, 1) about (0, 5, 0).
    EXPECT_EQ(fitter->scaleFactor.getValue(), SbVec3f((r - l) / 2, (tp - bo) / 2, 1));
    EXPECT_EQ(fitter->translation.getValue(), SbVec3f((l + r) / 2, (bo + tp) / 2, a));
    // The z stays 0 because the handle's own translation already carries the plane's position;
    // adding it here would count it twice.
    EXPECT_EQ(partOf<SoTransform>(t, "activePlaneDraggerPlacer")->translation.getValue(), SbVec3f(l, bo, 0));
    SoTransform *topPlacer = partOf<SoTransform>(t, "topDraggerPlacer");
    // The bar follows the active plane in z, while y stays 0 because the handle's own translation
    // supplies the height. Its scale leaves local x at 1, since that is the axis the height runs
    // along.
    EXPECT_EQ(topPlacer->translation.getValue(), SbVec3f((l + r) / 2, 0, a));
    EXPECT_EQ(topPlacer->scaleFactor.getValue(), SbVec3f(1, (r - l) / 2, 1));
}

// Writes the handle's translation directly, without making the dragger active. The table picks the
// change up through its connection to the handle.
void drag(TableTop *table, const char *dragger, const SbVec3f &to) {
    SoNode *node = partOf(table, dragger);
    static_cast<SoSFVec3f *>(node->getField("translation"))->setValue(to);
}

TEST_F(TableTopTest, NewTableKeepsItsDefaultsAndPlacesEverything) {
    Held<TableTop> table;
    EXPECT_TRUE(boxOf(table.get()) == defaults) << describe(boxOf(table.get()));
    expectPlaced(table.get(), "new");
    // The spelled-out values of a few placements, beside the formulas.
    EXPECT_EQ(translationOf(table.get(), "nearLeftDragger"), SbVec3f(-5, 5, 0));
    EXPECT_EQ(translationOf(table.get(), "farRightDragger"), SbVec3f(5, -5, 0));
    EXPECT_EQ(translationOf(table.get(), "topDragger"), SbVec3f(10, 0, 0));
    EXPECT_EQ(partOf<SoTransform>(table.get(), "activePlaneGeomFitter")->scaleFactor.getValue(),
              SbVec3f(5, 5, 1));
    EXPECT_EQ(partOf<GraphPaper>(table.get(), "graphPaper")->paperHeight.getValue(), 0.01f);
}

// Field writes (and handle drags) against the fields they leave.
TEST_F(TableTopTest, LimitsAfterWrites) {
    // Each write runs on a fresh table and is judged by all seven fields, so a write that disturbs
    // another side fails too.
    struct Case {
        const char *name;
        std::function<void(TableTop *)> write;
        Box expected;
    } cases[] = {
        {"left into the smallest box", [](TableTop *t) { t->left = -1; }, {0, -2, 5, 5, -5, 0, 10}},
        {"left far out", [](TableTop *t) { t->left = -20; }, {0, -20, 5, 5, -5, 0, 10}},
        {"right into the box", [](TableTop *t) { t->right = 0; }, {0, -5, 2, 5, -5, 0, 10}},
        {"top too low", [](TableTop *t) { t->top = 3; }, {0, -5, 5, 5, -5, 0, 4}},
        {"bottom too high", [](TableTop *t) { t->bottom = 1; }, {0, -5, 5, 5, -5, 0, 10}},
        {"bottom lower", [](TableTop *t) { t->bottom = -3; }, {0, -5, 5, 5, -5, -3, 10}},
        {"near and far into the box",
         [](TableTop *t) {
             // Each side is held by its own face of the smallest box: near 1 is raised to 2 and
             // far -1 is lowered to -2.
             t->near = 1;
             t->far = -1;
         },
         {0, -5, 5, 2, -2, 0, 10}},
        {"active plane beyond near", [](TableTop *t) { t->activePlane = 7; }, {7, -5, 5, 7, -5, 0, 10}},
        {"table does not shrink back",
         [](TableTop *t) {
             // The first write pushes near out to 7. Going back to 0 only relaxes the limit, and a
             // limit never pulls a side inward, so near stays at 7.
             t->activePlane = 7;
             t->activePlane = 0;
         },
         {0, -5, 5, 7, -5, 0, 10}},
        {"active plane beyond far", [](TableTop *t) { t->activePlane = -9; }, {-9, -5, 5, 5, -9, 0, 10}},
        {"active plane widens the z limits",
         [](TableTop *t) {
             // The limit for near is the larger of the box's 2 and the plane's 3, so 2.5 becomes
             // 3.
             t->activePlane = 3;
             t->near = 2.5f;
         },
         {3, -5, 5, 3, -5, 0, 10}},
        {"larger smallest box", [](TableTop *t) { t->smallestBoxMax.setValue(6, 12, 2); },
         {0, -5, 6, 5, -5, 0, 12}},
        {"smallest box below the floor", [](TableTop *t) { t->smallestBoxMin.setValue(-2, -1, -2); },
         {0, -5, 5, 5, -5, -1, 10}},
        {"inverted smallest box on x",
         [](TableTop *t) {
             // The box now has x minimum 3 and maximum 2. Left 4 is cut to 3 and right -6 is
             // raised to 2, each against its own face, with no rule that left stays below right.
             // The half width placed is then -0.5.
             t->smallestBoxMin.setValue(3, 0, -2);
             t->left = 4;
             t->right = -6;
         },
         {0, 3, 2, 5, -5, 0, 10}},
        {"near-left drag clamped on x", [](TableTop *t) { drag(t, "nearLeftDragger", SbVec3f(-1, 7, 0)); },
         {0, -2, 5, 7, -5, 0, 10}},
        {"far-right drag", [](TableTop *t) { drag(t, "farRightDragger", SbVec3f(8, -6, 0)); },
         {0, -5, 8, 5, -6, 0, 10}},
        {"far-left drag into the box", [](TableTop *t) { drag(t, "farLeftDragger", SbVec3f(0, 0, 0)); },
         {0, -2, 5, 5, -2, 0, 10}},
        {"near-right drag", [](TableTop *t) { drag(t, "nearRightDragger", SbVec3f(3, 9, 0)); },
         {0, -5, 3, 9, -5, 0, 10}},
        {"bottom drag", [](TableTop *t) { drag(t, "bottomDragger", SbVec3f(-1.5f, 0, 0)); },
         {0, -5, 5, 5, -5, -1.5f, 10}},
        {"top drag into the box", [](TableTop *t) { drag(t, "topDragger", SbVec3f(1, 0, 0)); },
         {0, -5, 5, 5, -5, 0, 4}},
        {"active plane dragged past near",
         [](TableTop *t) { drag(t, "activePlaneDragger", SbVec3f(8, 0, 0)); }, {8, -5, 5, 8, -5, 0, 10}},
    };
    for (const Case &c : cases) {
        Held<TableTop> table;
        c.write(table.get());
        EXPECT_TRUE(boxOf(table.get()) == c.expected)
            << c.name << "\n got " << describe(boxOf(table.get())) << "\nwant " << describe(c.expected);
        expectPlaced(table.get(), c.name);
    }
}

TEST_F(TableTopTest, DisconnectedTableWaitsForReconnection) {
    Held<TableTop> table;
    // The call returns the state before it: a new table is already connected, so this and the next
    // call give TRUE, and the reconnection below gives FALSE.
    EXPECT_TRUE(table->setUpConnections(TRUE, FALSE));
    EXPECT_TRUE(table->setUpConnections(FALSE, FALSE));
    // With the connections down, -1 stands unclamped although the box allows at most -2, and the
    // handle stays at the old -5.
    table->left = -1;
    EXPECT_EQ(table->left.getValue(), -1.0f);
    EXPECT_EQ(translationOf(table.get(), "nearLeftDragger"), SbVec3f(-5, 5, 0));
    // Handles do not write the table while it is disconnected.
    drag(table.get(), "topDragger", SbVec3f(20, 0, 0));
    EXPECT_EQ(table->top.getValue(), 10.0f);
    // Reconnecting applies the limits at once, taking left from -1 to -2, and brings the handles
    // back into agreement with the fields.
    EXPECT_FALSE(table->setUpConnections(TRUE, FALSE));
    EXPECT_EQ(table->left.getValue(), -2.0f);
    expectPlaced(table.get(), "reconnected");
}

TEST_F(TableTopTest, LimitsIncludeTheActivePlane) {
    Held<TableTop> table;
    // The limits are the smallest box widened in z to hold the plane, not the table's present
    // sides: x stays -2..2 although the table spans -5..5, and the z maximum becomes 6.
    table->activePlane = 6;
    float xMin, xMax, zMin, zMax, yMin, yMax;
    // The pairs come in the order x, z, y. All six are floats, so a swapped pair would still
    // compile.
    table->getLimits(xMin, xMax, zMin, zMax, yMin, yMax);
    EXPECT_EQ(xMin, -2);
    EXPECT_EQ(xMax, 2);
    EXPECT_EQ(zMin, -2);
    EXPECT_EQ(zMax, 6);
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(yMax, 4);
}

TEST_F(TableTopTest, FixedRotationsTurnTheHandles) {
    Held<TableTop> table;
    for (const char *part : {"nearLeftDraggerRot", "farLeftDraggerRot", "nearRightDraggerRot", "farRightDraggerRot"}) {
        SoRotationXYZ *rot = partOf<SoRotationXYZ>(table.get(), part);
        EXPECT_EQ(rot->axis.getValue(), SoRotationXYZ::X) << part;
        // The angle is 1.57079, not a full-precision quarter turn: EXPECT_FLOAT_EQ allows four
        // units in the last place, and pi/2 lies further off than that.
        EXPECT_FLOAT_EQ(rot->angle.getValue(), 1.57079f) << part;
    }
    EXPECT_EQ(partOf<SoRotationXYZ>(table.get(), "bottomDraggerRot")->axis.getValue(), SoRotationXYZ::Z);
    // Local x of the active-plane handle runs along world +z.
    SbVec3f x;
    partOf<SoTransform>(table.get(), "activePlaneDraggerPlacer")->rotation.getValue().multVec(SbVec3f(1, 0, 0), x);
    // The tolerance of equals is a squared distance, so 1e-8 lets the vectors lie 1e-4 apart,
    // enough for a rounded quarter turn.
    EXPECT_TRUE(x.equals(SbVec3f(0, 0, 1), 1e-8f));
    partOf<SoTransform>(table.get(), "topDraggerPlacer")->rotation.getValue().multVec(SbVec3f(1, 0, 0), x);
    EXPECT_TRUE(x.equals(SbVec3f(0, 1, 0), 1e-8f));
}

TEST_F(TableTopTest, HandlesTakeTheirResourceLooks) {
    // The looks are found by node name, so they must exist before the table is built and be held
    // while the names are looked up.
    Held<SoSeparator> resources(suitetest::readScene(
        "DEF tableNearLeftTranslator Separator { Cube { } }\n"
        "DEF tableTopTranslatorActive Separator { Sphere { } }\n"
        "DEF tableActivePlaneGeom Separator { Cube { } }\n"));
    Held<TableTop> table;
    SoDragger *nearLeft = partOf<SoDragger>(table.get(), "nearLeftDragger");
    SoDragger *top = partOf<SoDragger>(table.get(), "topDragger");
    SoDragger *farLeft = partOf<SoDragger>(table.get(), "farLeftDragger");
    // Compares pointers: the handle uses the named node itself, not a copy of it.
    EXPECT_EQ(nearLeft->getPart("translator", FALSE), SoNode::getByName("tableNearLeftTranslator"));
    EXPECT_EQ(top->getPart("translatorActive", FALSE), SoNode::getByName("tableTopTranslatorActive"));
    // This handle has no look among the resources above and still shows a part of its own.
    EXPECT_NE(farLeft->getPart("translator", FALSE), nullptr);
    EXPECT_EQ(partOf(table.get(), "activePlaneGeom"), SoNode::getByName("tableActivePlaneGeom"));
}

TEST_F(TableTopTest, WithoutResourcesTheTableStillWorks) {
    Held<TableTop> table;
    // The rectangle's geometry has no fallback and stays empty, while the handles keep a default
    // look.
    EXPECT_EQ(partOf(table.get(), "activePlaneGeom"), nullptr);
    EXPECT_NE(partOf<SoDragger>(table.get(), "bottomDragger")->getPart("translator", FALSE), nullptr);
    table->left = -1;
    expectPlaced(table.get(), "without resources");
}

TEST_F(TableTopTest, WrittenAndReadBack) {
    Held<SoSeparator> root;
    TableTop *table = new TableTop;
    table->right = 7;
    table->activePlane = 1.5f;
    root->addChild(table);
    std::string text = suitetest::writeScene(root.get());
    EXPECT_NE(text.find("TableTop {"), std::string::npos) << text;
    // Inventor writes a "fields [" description for node classes it does not count as built in; its
    // absence means the table is written like a toolkit node.
    EXPECT_EQ(text.find("fields ["), std::string::npos) << text;
    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_EQ(read->getNumChildren(), 1);
    TableTop *back = static_cast<TableTop *>(read->getChild(0));
    // 7 and 1.5 are exact both as floats and in the text, so exact comparison is sound after the
    // round trip.
    EXPECT_EQ(back->right.getValue(), 7.0f);
    EXPECT_EQ(back->activePlane.getValue(), 1.5f);
    expectPlaced(back, "read back");
    // The read table is live.
    back->left = -1;
    // The clamp from -1 to -2 shows that reading has left the limits connected, not just the
    // values copied.
    EXPECT_EQ(back->left.getValue(), -2.0f);
}

} // namespace
