// Shadows: the projection matrix and the shadow kit.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "workspace/Shadow.h"
#include "workspace/ShadowKit.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <string>

namespace {

using ShadowTest = CogbenchTest;

// Reading the matrix field on each call picks up whatever the node's fields give at that moment.
// multVecMatrix divides by the homogeneous w, so the result is a plain point.
SbVec3f project(Shadow *shadow, const SbVec3f &p) {
    SbVec3f out;
    shadow->matrix.getValue().multVecMatrix(p, out);
    return out;
}

// A point p lands at p + t * d, where t = (distance - n.p) / (n.d) for plane normal n and
// direction d. For the world light, p = (1, 2, 3) and the plane y = 0.04 give t = (0.04 - 2) / -1
// = 1.96, so x becomes 1 + 2 * 1.96 = 4.92. A point below the plane gets a negative t and moves
// back against the direction.
TEST_F(ShadowTest, ProjectsAlongTheDirectionOntoThePlane) {
    // The last three cases expect the point scaled by 0.01 about the origin. The length of the
    // direction counts there, not just its angle: (100, 2, 0) and (1, 0.02, 0) have the same
    // slope, yet n.d is 2 for the first, which projects, and 0.02 for the second, which does not.
    struct Case {
        const char *name;
        SbVec3f direction;
        SbPlane plane;
        SbVec3f point, expected;
    } cases[] = {
        {"default", SbVec3f(-1, -1, -1), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(1, 2, 3), SbVec3f(-1, 0, 1)},
        {"world light", SbVec3f(2, -1, -3), SbPlane(SbVec3f(0, 1, 0), 0.04f), SbVec3f(1, 2, 3),
         SbVec3f(1 + 2 * 1.96f, 0.04f, 3 - 3 * 1.96f)},
        {"world light, point on the plane", SbVec3f(2, -1, -3), SbPlane(SbVec3f(0, 1, 0), 0.04f),
         SbVec3f(5, 0.04f, -7), SbVec3f(5, 0.04f, -7)},
        {"world light, point below the plane", SbVec3f(2, -1, -3), SbPlane(SbVec3f(0, 1, 0), 0.04f),
         SbVec3f(0, -0.96f, 0), SbVec3f(-2, 0.04f, 3)},
        {"straight down", SbVec3f(0, -1, 0), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(3, 5, -2),
         SbVec3f(3, 0, -2)},
        {"straight up", SbVec3f(0, 1, 0), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(3, 5, -2), SbVec3f(3, 0, -2)},
        {"tilted plane", SbVec3f(0, 0, -1), SbPlane(SbVec3f(0, 0, 1), 2), SbVec3f(1, 1, 7), SbVec3f(1, 1, 2)},
        {"long flat direction projects", SbVec3f(100, 2, 0), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(0, 1, 0),
         SbVec3f(-50, 0, 0)},
        // No sensible projection: a tiny copy at the origin instead.
        {"parallel to the plane", SbVec3f(1, 0, 0), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(100, 200, 300),
         SbVec3f(1, 2, 3)},
        {"zero direction", SbVec3f(0, 0, 0), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(100, 200, 300),
         SbVec3f(1, 2, 3)},
        {"nearly parallel", SbVec3f(1, 0.02f, 0), SbPlane(SbVec3f(0, 1, 0), 0), SbVec3f(100, 200, 300),
         SbVec3f(1, 2, 3)},
    };
    // One node serves all the cases, so each also shows that the matrix follows new field values
    // after an earlier result, the tiny-copy ones included.
    Held<Shadow> shadow;
    for (const Case &c : cases) {
        shadow->direction = c.direction;
        shadow->projectionPlane = c.plane;
        SbVec3f got = project(shadow.get(), c.point);
        // The tolerance of SbVec3f::equals is a squared distance: 1e-8 allows the points to be
        // 1e-4 apart.
        EXPECT_TRUE(got.equals(c.expected, 1e-8f))
            << c.name << ": got " << got[0] << " " << got[1] << " " << got[2];
    }
}

// Negating d also negates t, so t * d and with it the projected point stay the same. The second
// direction points up, away from the plane, and must work like the others.
TEST_F(ShadowTest, ReversedDirectionGivesTheSameMatrix) {
    Held<Shadow> a, b;
    for (const SbVec3f &d : {SbVec3f(2, -1, -3), SbVec3f(0.3f, 0.5f, -0.1f), SbVec3f(-1, -4, 2)}) {
        a->direction = d;
        b->direction = -d;
        EXPECT_TRUE(a->matrix.getValue().equals(b->matrix.getValue(), 1e-6f)) << d[0] << " " << d[1];
    }
}

TEST_F(ShadowTest, MatrixFromOutsideStaysUntilAFieldChanges) {
    Held<Shadow> shadow;
    // A value written straight into the matrix must survive being read; the next change of
    // direction replaces it with a computed projection, here straight down onto y = 0.
    shadow->matrix = SbMatrix::identity();
    EXPECT_EQ(project(shadow.get(), SbVec3f(1, 2, 3)), SbVec3f(1, 2, 3));
    shadow->direction = SbVec3f(0, -1, 0);
    EXPECT_TRUE(project(shadow.get(), SbVec3f(1, 2, 3)).equals(SbVec3f(1, 0, 3), 1e-10f));
}

TEST_F(ShadowTest, KitShowsAndHides) {
    Held<ShadowKit> kit;
    SoSwitch *top = partOf<SoSwitch>(kit.get(), "topSwitch");
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(kit->isShown());
    EXPECT_EQ(top->whichChild.getValue(), SO_SWITCH_ALL);
    kit->hide();
    EXPECT_FALSE(kit->isShown());
    EXPECT_EQ(top->whichChild.getValue(), SO_SWITCH_NONE);

    // A second hide writes nothing.
    int writes = 0;
    // The sensor counts notifications, not changes of value: writing the same value into a field
    // notifies too. A count of 0 after the second hide() therefore means that the switch was not
    // written at all.
    SoFieldSensor sensor([](void *data, SoSensor *) { ++*static_cast<int *>(data); }, &writes);
    // Priority 0 runs the callback during the write itself. With another priority it would wait in
    // the delay queue, which nothing processes here, and the count would stay 0.
    sensor.setPriority(0);
    sensor.attach(&top->whichChild);
    kit->hide();
    EXPECT_EQ(writes, 0);
    kit->show();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(kit->isShown());
}

TEST_F(ShadowTest, KitDrawsItsStuffFlatAndGrey) {
    Held<ShadowKit> kit;
    SoMaterial *material = partOf<SoMaterial>(kit.get(), "material");
    EXPECT_EQ(material->diffuseColor[0], SbColor(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(material->transparency[0], 0.0f);
    // The override flag makes this material win over the ones further down, so stuff with colours
    // of its own is still drawn grey. The light model below does the same for shading.
    EXPECT_TRUE(material->isOverride());
    SoLightModel *model = partOf<SoLightModel>(kit.get(), "lightModel");
    EXPECT_EQ(model->model.getValue(), SoLightModel::BASE_COLOR);
    EXPECT_TRUE(model->isOverride());
    Shadow *shadow = partOf<Shadow>(kit.get(), "shadow");
    EXPECT_EQ(shadow->direction.getValue(), SbVec3f(-1, -1, -1));
    EXPECT_NE(partOf(kit.get(), "stuff"), nullptr);
}

// The stuff's shadow lies in the plane: its bounding box is flat.
TEST_F(ShadowTest, StuffCastsAFlatShadow) {
    Held<ShadowKit> kit;
    Held<SoSeparator> stuff(suitetest::readScene(
        "Translation { translation 0 3 0 } Material { diffuseColor 1 0 0 } Cube { }"));
    kit->setPart("stuff", stuff.get());
    // The cube spans y from 2 to 4 and x from -1 to 1. Projected straight down, it keeps its x
    // range while both y limits become 0.04.
    char part[] = "shadow", value[] = "direction 0 -1 0 projectionPlane 0 1 0 .04";
    kit->set(part, value);
    SoGetBoundingBoxAction bba(SbViewportRegion(0, 0));
    bba.apply(kit.get());
    SbBox3f box = bba.getBoundingBox();
    EXPECT_NEAR(box.getMin()[1], 0.04f, 1e-5);
    EXPECT_NEAR(box.getMax()[1], 0.04f, 1e-5);
    EXPECT_NEAR(box.getMin()[0], -1, 1e-5);
    EXPECT_NEAR(box.getMax()[0], 1, 1e-5);

    kit->hide();
    SoGetBoundingBoxAction hidden(SbViewportRegion(0, 0));
    hidden.apply(kit.get());
    // With the switch at none, the traversal reaches no shape and the box stays empty.
    EXPECT_TRUE(hidden.getBoundingBox().isEmpty());
}

// Unlike the program's other classes, the shadow classes are written with
// their field descriptions, so other programs can read such files.
TEST_F(ShadowTest, KitIsWrittenWithFieldDescriptions) {
    Held<ShadowKit> kit;
    char part[] = "shadow", value[] = "direction 2 -1 -3";
    // This direction differs from the default (-1, -1, -1), so finding it after the round trip
    // proves that it was written and read.
    kit->set(part, value);
    std::string text = suitetest::writeScene(kit.get());
    EXPECT_NE(text.find("ShadowKit {\n    fields ["), std::string::npos) << text;
    EXPECT_NE(text.find("Shadow {\n\tfields ["), std::string::npos) << text;
    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_EQ(read->getNumChildren(), 1);
    // The type is asserted first because the static_cast below does not check it.
    ASSERT_TRUE(read->getChild(0)->isOfType(ShadowKit::getClassTypeId())) << text;
    Shadow *shadow = partOf<Shadow>(static_cast<ShadowKit *>(read->getChild(0)), "shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->direction.getValue(), SbVec3f(2, -1, -3));
}

} // namespace
