// The arrow: its engine, the arrow pointing from its origin axle towards
// its direction axle with a tip axle at its length, the length handle, the
// z plane, its looks and the arrow in scene files.

#include "tests/ArrowFixture.h"

#include "pieces/ArrowEngine.h"
#include "pieces/AxleShaft.h"

#include <Inventor/nodekits/SoAppearanceKit.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cmath>
#include <limits>

namespace {

const float PI = float(M_PI);

using ArrowTest = ArrowPieceTest;

TEST_F(ArrowTest, EngineAimsAlongThePlanarDirectionAndStretchesToTheLength) {
    struct Case {
        const char *name;
        SbVec3f origin, dirPoint;
        float length;
        float angle;
        SbVec3f tip;
    } cases[] = {
        {"the factory's arrow", SbVec3f(0, 1, 0), SbVec3f(1, 2, 0), 3, PI / 4, SbVec3f(2.1213f, 3.1213f, 0)},
        {"aim on the -x side: +pi", SbVec3f(1, 1, 0), SbVec3f(-4, 1, 0), 2, PI, SbVec3f(-1, 1, 0)},
        {"aim below: negative angle", SbVec3f(0, 0, 0), SbVec3f(1, -1, 0), 1, -PI / 4,
         SbVec3f(0.7071f, -0.7071f, 0)},
        {"aim's z and distance do not count", SbVec3f(0, 0, 2), SbVec3f(0, 50, -7), 1.5f, PI / 2,
         SbVec3f(0, 1.5f, 2)},
        {"negative length: tip behind the origin", SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), -2, 0, SbVec3f(-2, 0, 0)},
        {"zero length: tip on the origin", SbVec3f(3, 4, 0), SbVec3f(5, 4, 0), 0, 0, SbVec3f(3, 4, 0)},
        {"aim on the origin: tip on the origin", SbVec3f(3, 4, 0), SbVec3f(3, 4, 1), 2, NAN, SbVec3f(3, 4, 0)},
    };
    Held<ArrowEngine> engine;
    Held<SoRotationXYZ> turn;
    Held<SoTranslation> offset, tipAt;
    Held<SoScale> one, two, three;
    turn->angle.connectFrom(&engine->angle);
    offset->translation.connectFrom(&engine->endPointOffset);
    one->scaleFactor.connectFrom(&engine->oneDScale);
    two->scaleFactor.connectFrom(&engine->twoDScale);
    three->scaleFactor.connectFrom(&engine->threeDScale);
    tipAt->translation.connectFrom(&engine->endPointLoc);
    for (const Case &c : cases) {
        // Far from every result, so the change-only rule hides nothing.
        turn->angle = 99;
        for (SoSFVec3f *f : {&offset->translation, &tipAt->translation, &one->scaleFactor, &two->scaleFactor,
                             &three->scaleFactor})
            f->setValue(99, 99, 99);
        engine->origin = c.origin;
        engine->dirPoint = c.dirPoint;
        engine->length = c.length;
        const float L = c.length;
        if (std::isnan(c.angle))
            EXPECT_TRUE(std::isfinite(turn->angle.getValue())) << c.name;
        else
            EXPECT_NEAR(turn->angle.getValue(), c.angle, 1e-4) << c.name;
        EXPECT_TRUE(near(offset->translation.getValue(), SbVec3f(L, 0, 0))) << c.name;
        EXPECT_TRUE(near(one->scaleFactor.getValue(), SbVec3f(L, 1, 1))) << c.name;
        EXPECT_TRUE(near(two->scaleFactor.getValue(), SbVec3f(L, L, 1))) << c.name;
        EXPECT_TRUE(near(three->scaleFactor.getValue(), SbVec3f(L, L, L))) << c.name;
        EXPECT_TRUE(near(tipAt->translation.getValue(), c.tip)) << c.name;
    }
}

TEST_F(ArrowTest, EngineWritesOnlyChangesBeyondTolerance) {
    Held<ArrowEngine> engine;
    Held<SoTranslation> tipAt;
    Held<SoRotationXYZ> turn;
    tipAt->translation.connectFrom(&engine->endPointLoc);
    turn->angle.connectFrom(&engine->angle);
    ASSERT_TRUE(near(tipAt->translation.getValue(), SbVec3f(1.5f, 0, 0)));
    engine->length = 1.52f; // the tip moves 0.02: squared 0.0004
    EXPECT_EQ(tipAt->translation.getValue(), SbVec3f(1.5f, 0, 0));
    engine->dirPoint.setValue(1, 0.0005f, 0);
    EXPECT_EQ(turn->angle.getValue(), 0);
    engine->length = 1.6f;
    EXPECT_TRUE(near(tipAt->translation.getValue(), SbVec3f(1.6f, 0, 0), 1e-3f));
}

// A length that is no number (a scene file can hold one) puts the tip on
// the origin; the handle then brings the length to 0, and nothing chases
// the tip for ever.
TEST_F(ArrowTest, LengthThatIsNoNumberEndsAtTheOrigin) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        Held<Arrow> arrow;
        axle(arrow.get(), "originAxle")->origin.setValue(1, 2, 0);
        arrow->length = bad;
        EXPECT_TRUE(near(tip(arrow.get()), SbVec3f(1, 2, 0))) << bad;
        EXPECT_EQ(arrow->length.getValue(), 0) << bad;
        for (const char *name : {"oneDScaler", "threeDScaler"})
            EXPECT_TRUE(near(partOf<SoScale>(arrow.get(), name)->scaleFactor.getValue(),
                             SbVec3f(0, name[0] == 'o' ? 1.0f : 0.0f, name[0] == 'o' ? 1.0f : 0.0f)))
                << bad << " " << name;
    }
}

// The arrow as a piece: its axles lead, the engine places the tip axle and
// turns the geometry, the tip axle is inert.
TEST_F(ArrowTest, AxlesPointTheArrowAndCarryTheTip) {
    Held<Arrow> arrow;
    Axle *start = axle(arrow.get(), "originAxle");
    Axle *aim = axle(arrow.get(), "dirPointAxle");
    Axle *end = axle(arrow.get(), "inertAxle");
    ASSERT_TRUE(start && aim && end);
    EXPECT_TRUE(near(end->origin.getValue(), SbVec3f(1.5f, 0, 0))) << "defaults";

    start->origin.setValue(0, 1, 0);
    aim->origin.setValue(1, 2, 0);
    arrow->length = 3;
    EXPECT_EQ(arrow->origin.getValue(), SbVec3f(0, 1, 0));
    EXPECT_EQ(arrow->dirPoint.getValue(), SbVec3f(1, 2, 0));
    EXPECT_TRUE(near(end->origin.getValue(), SbVec3f(2.1213f, 3.1213f, 0)));
    EXPECT_NEAR(end->zRotation.getValue(), PI / 4, 1e-4);
    EXPECT_NEAR(partOf<SoRotationXYZ>(arrow.get(), "angleRotator")->angle.getValue(), PI / 4, 1e-4);
    EXPECT_EQ(partOf<SoRotationXYZ>(arrow.get(), "angleRotator")->axis.getValue(), SoRotationXYZ::Z);
    EXPECT_TRUE(near(partOf<SoTranslation>(arrow.get(), "originTranslator")->translation.getValue(),
                     SbVec3f(0, 1, 0)));
    EXPECT_TRUE(near(partOf<SoScale>(arrow.get(), "oneDScaler")->scaleFactor.getValue(), SbVec3f(3, 1, 1)));
    EXPECT_TRUE(near(handle(arrow.get())->translation.getValue(), SbVec3f(3, 0, 0)));

    // Moving the direction axle further along the same line changes nothing.
    aim->origin.setValue(4, 5, 0);
    EXPECT_TRUE(near(end->origin.getValue(), SbVec3f(2.1213f, 3.1213f, 0)));

    EXPECT_FALSE(end->isWithLegs());
    EXPECT_FALSE(end->isDraggable());
    EXPECT_EQ(end->pinActivationDist.getValue(), -1);
    EXPECT_TRUE(start->isWithLegs());
    EXPECT_TRUE(start->isDraggable());
}

TEST_F(ArrowTest, AxleListHoldsOriginAimAndTip) {
    Held<Arrow> arrow;
    SbPList *list = arrow->getAxlePtrs();
    ASSERT_EQ(list->getLength(), 3);
    EXPECT_EQ((*list)[0], axle(arrow.get(), "originAxle"));
    EXPECT_EQ((*list)[1], axle(arrow.get(), "dirPointAxle"));
    EXPECT_EQ((*list)[2], axle(arrow.get(), "inertAxle"));
    EXPECT_EQ(arrow->getAxlePtrs(), list);
}

TEST_F(ArrowTest, HandleDragSetsTheLengthAndTheTipFollows) {
    Held<Arrow> arrow;
    SoTranslate1Dragger *h = handle(arrow.get());
    Arrow::sizingDraggerStartCB(arrow.get(), h);
    EXPECT_FALSE(h->translation.isConnectionEnabled());
    // Past the origin: the length goes negative and the tip behind the origin.
    for (float x : {2.5f, 0.0f, -1.0f}) {
        h->translation.setValue(x, 0, 0);
        Arrow::sizingDraggerCB(arrow.get(), h);
        EXPECT_EQ(arrow->length.getValue(), x);
        EXPECT_TRUE(near(tip(arrow.get()), SbVec3f(x, 0, 0))) << x;
        EXPECT_EQ(h->translation.getValue(), SbVec3f(x, 0, 0)) << "the engine leaves a drag alone";
    }
    Arrow::sizingDraggerFinishCB(arrow.get(), h);
    EXPECT_TRUE(h->translation.isConnectionEnabled());
    // After the drag, a length set otherwise brings the handle along.
    arrow->length = 2;
    EXPECT_TRUE(near(h->translation.getValue(), SbVec3f(2, 0, 0)));
}

TEST_F(ArrowTest, ZPlaneMovesTheArrowItsAxlesAndItsEngine) {
    Held<Arrow> arrow;
    axle(arrow.get(), "originAxle")->origin.setValue(1, 1, 0);
    axle(arrow.get(), "dirPointAxle")->origin.setValue(2, 1, 0);
    arrow->setZPlane(0.5f);
    EXPECT_EQ(arrow->origin.getValue(), SbVec3f(1, 1, 0.5f));
    EXPECT_EQ(arrow->dirPoint.getValue(), SbVec3f(2, 1, 0.5f));
    for (const char *name : {"originAxle", "dirPointAxle", "inertAxle"})
        EXPECT_EQ(axle(arrow.get(), name)->origin.getValue()[2], 0.5f) << name;
    EXPECT_EQ(arrow->getArrowEngine()->origin.getValue(), SbVec3f(1, 1, 0.5f));
    EXPECT_EQ(arrow->getArrowEngine()->dirPoint.getValue(), SbVec3f(2, 1, 0.5f));

    // A step smaller than the origin's tolerance still moves the aim.
    arrow->setZPlane(0.503f);
    EXPECT_EQ(arrow->origin.getValue()[2], 0.5f);
    EXPECT_EQ(arrow->dirPoint.getValue()[2], 0.503f);
}

TEST_F(ArrowTest, LooksComeFromTheNamedNodes) {
    Held<Arrow> arrow;
    // The material sits in the private appearance kit; the public call reaches it.
    EXPECT_EQ(arrow->getPart("material", FALSE), SoNode::getByName("arrowMaterial"));
    EXPECT_NE(partOf<SoAppearanceKit>(arrow.get(), "appearance"), nullptr);
    EXPECT_EQ(arrow->getPart("oneDScaleGeom", FALSE), SoNode::getByName("arrowOneDScaleGeom"));
    EXPECT_EQ(arrow->getPart("endPointTranslateGeom", FALSE), SoNode::getByName("arrowEndPointTranslateGeom"));
    EXPECT_EQ(handle(arrow.get())->getPart("translator", FALSE), SoNode::getByName("arrowLengthTranslator"));
    EXPECT_EQ(handle(arrow.get())->getPart("translatorActive", FALSE),
              SoNode::getByName("arrowLengthTranslatorActive"));
    // Names the resources lack leave their parts alone.
    EXPECT_EQ(arrow->getPart("twoDScaleGeom", FALSE), nullptr);
}

TEST_F(ArrowTest, PartsInDrawingOrder) {
    Held<Arrow> arrow;
    const char *order[] = {"originAxle", "dirPointAxle", "inertAxle", "appearance", "originTranslator",
                           "originTranslateGeom", "angleRotator", "angleRotateGeom", "sizingDragger",
                           "endPointTranslateSeparator", "oneDScaleSeparator", "twoDScaleSeparator",
                           "threeDScaleSeparator"};
    for (const char *name : order)
        arrow->linkPart(name);
    // The axles lie in world coordinates, the handle in the arrow's turned frame.
    SoSeparator *top = partOf<SoSeparator>(arrow.get(), "topSeparator");
    ASSERT_EQ(top->getNumChildren(), int(sizeof order / sizeof order[0]));
    for (int i = 0; i < top->getNumChildren(); i++)
        EXPECT_EQ(top->getChild(i), partOf(arrow.get(), order[i])) << order[i];
}

// Scene files hold the arrow with its axles and handle, and no tip place,
// engine or connection; the read arrow is wired as a new one.
TEST_F(ArrowTest, SurvivesWritingAndReading) {
    Arrow *arrow = new Arrow;
    world->addPiece(arrow);
    axle(arrow, "originAxle")->origin.setValue(0, 1, 0);
    axle(arrow, "dirPointAxle")->origin.setValue(1, 2, 0);
    dragHandle(arrow, {3});
    const SbVec3f tipBefore = tip(arrow);

    const std::string text = suitetest::writeScene(world->scene);
    const std::string flat = suitetest::collapseSpaces(text);
    for (const char *absent : {"ArrowEngine", "zRotation", "appearance", "angleRotator", "fields ["})
        EXPECT_EQ(flat.find(absent), std::string::npos) << absent << "\n" << text;
    for (const char *present : {"originAxle", "dirPointAxle", "inertAxle", "sizingDragger", "length 3"})
        EXPECT_NE(flat.find(present), std::string::npos) << present << "\n" << text;
    // Still wired after writing.
    axle(arrow, "originAxle")->origin.setValue(0, 0, 0);
    EXPECT_TRUE(near(tip(arrow), SbVec3f(1.3416f, 2.6833f, 0))) << "turned towards (1, 2)";

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_NE(read.get(), nullptr) << text;
    ASSERT_EQ(read->getNumChildren(), 1);
    Arrow *again = static_cast<Arrow *>(read->getChild(0));
    ASSERT_TRUE(again->isOfType(Arrow::getClassTypeId()));
    EXPECT_EQ(again->length.getValue(), 3);
    EXPECT_TRUE(near(tip(again), tipBefore));
    EXPECT_EQ(again->getPart("material", FALSE), SoNode::getByName("arrowMaterial"));
    // The read arrow follows its axles and its handle.
    axle(again, "originAxle")->origin.setValue(1, 0, 0);
    EXPECT_TRUE(near(tip(again), SbVec3f(1, 3, 0)));
    dragHandle(again, {1});
    EXPECT_TRUE(near(tip(again), SbVec3f(1, 1, 0)));
    EXPECT_EQ(again->getAxlePtrs()->getLength(), 3);
}

// Stored places win over the axles' own when the connections are made.
TEST_F(ArrowTest, ReadPlacesMoveTheAxles) {
    Held<SoSeparator> read(suitetest::readScene("Arrow { origin 2 2 0 dirPoint 2 5 0 length 1 }"));
    ASSERT_NE(read.get(), nullptr);
    Arrow *arrow = static_cast<Arrow *>(read->getChild(0));
    EXPECT_EQ(axle(arrow, "originAxle")->origin.getValue(), SbVec3f(2, 2, 0));
    EXPECT_EQ(axle(arrow, "dirPointAxle")->origin.getValue(), SbVec3f(2, 5, 0));
    EXPECT_TRUE(near(tip(arrow), SbVec3f(2, 3, 0)));
}

// A file may leave out the handle or an axle: the arrow goes without it.
TEST_F(ArrowTest, MissingPartsAreSkipped) {
    Held<SoSeparator> read(
        suitetest::readScene("Arrow { dirPointAxle NULL sizingDragger NULL inertAxle NULL length 2 }"));
    ASSERT_NE(read.get(), nullptr);
    Arrow *arrow = static_cast<Arrow *>(read->getChild(0));
    EXPECT_EQ(arrow->getPart("sizingDragger", FALSE), nullptr);
    ASSERT_EQ(arrow->getAxlePtrs()->getLength(), 1);
    axle(arrow, "originAxle")->origin.setValue(1, 1, 0);
    EXPECT_TRUE(near(partOf<SoTranslation>(arrow, "originTranslator")->translation.getValue(), SbVec3f(1, 1, 0)));
    std::string text = suitetest::collapseSpaces(suitetest::writeScene(arrow));
    EXPECT_NE(text.find("length 2"), std::string::npos) << text;
}

} // namespace
