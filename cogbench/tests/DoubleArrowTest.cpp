// The double arrow: its engine, two arrows pointing at each other from the
// two ends, the error shown on all three, its looks and scene files.

#include "tests/ArrowFixture.h"

#include "main/Startup.h"
#include "pieces/DoubleArrow.h"
#include "pieces/DoubleArrowEngine.h"

#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <string>
#include <vector>

namespace {

using DoubleArrowTest = ArrowPieceTest;

TEST_F(DoubleArrowTest, EngineTellsWhetherTheArrowsSpanTheEnds) {
    struct Case {
        const char *name;
        float size1, size2;
        bool error;
    } cases[] = {
        {"gap between the tips", 1, 1, true},
        {"overlapping", 2, 2, false},
        {"one reaches past the other end", 4, 1, true},
        {"the other reaches past", 1, 3.5f, true},
        {"tips just meet", 1.5f, 1.5f, false},
        {"one exactly to the other end", 3, 0.5f, false},
    };
    Held<DoubleArrowEngine> engine;
    Held<DoubleArrow> shown; // any piece's SoSFBool to connect to
    shown->isError.connectFrom(&engine->outError);
    engine->origin.setValue(0, 0, 0);
    engine->endPoint.setValue(3, 0, 0);
    for (const Case &c : cases) {
        engine->size1 = c.size1;
        engine->size2 = c.size2;
        EXPECT_EQ(bool(shown->isError.getValue()), c.error) << c.name;
    }
    // The distance takes all three coordinates.
    engine->size1 = 1.5f;
    engine->size2 = 1.5f;
    engine->endPoint.setValue(3, 0, 4);
    EXPECT_TRUE(shown->isError.getValue());
}

// The factory's double arrow.
TEST_F(DoubleArrowTest, ArrowsAimAtTheOtherEnd) {
    Held<DoubleArrow> both;
    Arrow *first = both->getArrow1();
    Arrow *second = both->getArrow2();
    axle(first, "originAxle")->origin.setValue(0, 2, 0);
    axle(second, "originAxle")->origin.setValue(3, 1, 0);
    first->length = 1.5f;
    second->length = 2.5f;
    EXPECT_EQ(both->origin.getValue(), SbVec3f(0, 2, 0));
    EXPECT_EQ(both->endPoint.getValue(), SbVec3f(3, 1, 0));
    EXPECT_TRUE(near(tip(first), SbVec3f(1.4230f, 1.5257f, 0)));
    EXPECT_TRUE(near(tip(second), SbVec3f(0.6283f, 1.7906f, 0)));
    EXPECT_NEAR(axle(first, "inertAxle")->zRotation.getValue(), -0.3218f, 1e-4);
    EXPECT_NEAR(axle(second, "inertAxle")->zRotation.getValue(), 2.8198f, 1e-4);

    // Moving one end moves and turns its arrow and turns the other; no length changes.
    axle(first, "originAxle")->origin.setValue(3, 5, 0);
    EXPECT_TRUE(near(tip(first), SbVec3f(3, 3.5f, 0)));
    EXPECT_TRUE(near(tip(second), SbVec3f(3, 3.5f, 0)));
    EXPECT_EQ(first->length.getValue(), 1.5f);
    EXPECT_EQ(second->length.getValue(), 2.5f);

    // Ends on one spot: both tips stay on their origins.
    axle(first, "originAxle")->origin.setValue(3, 1, 0);
    EXPECT_TRUE(near(tip(first), SbVec3f(3, 1, 0)));
    EXPECT_TRUE(near(tip(second), SbVec3f(3, 1, 0)));
}

TEST_F(DoubleArrowTest, DirectionAxlesAreHiddenButListed) {
    Held<DoubleArrow> both;
    SbPList *list = both->getAxlePtrs();
    ASSERT_EQ(list->getLength(), 6);
    const char *names[] = {"arrow1.originAxle", "arrow1.dirPointAxle", "arrow1.inertAxle",
                           "arrow2.originAxle", "arrow2.dirPointAxle", "arrow2.inertAxle"};
    for (int i = 0; i < 6; i++) {
        Axle *a = axle(both.get(), names[i]);
        EXPECT_EQ((*list)[i], a) << names[i];
        EXPECT_EQ(bool(a->isShowingParts()), std::string(names[i]).find("dirPoint") == std::string::npos)
            << names[i];
    }
    // A hidden axle drives nothing.
    axle(both.get(), "arrow1.dirPointAxle")->origin.setValue(0, 9, 0);
    EXPECT_TRUE(near(tip(both->getArrow1()), SbVec3f(1.5f, 0, 0)));
}

TEST_F(DoubleArrowTest, ErrorShowsOnTheDoubleArrowAndBothArrows) {
    Held<DoubleArrow> both;
    SoNode *errorLook = SoNode::getByName("linkBaseErrorMaterial");
    for (bool inError : {true, false}) {
        both->isError = inError;
        SoDB::getSensorManager()->processDelayQueue(FALSE);
        EXPECT_EQ(both->isErrorShown(), SbBool(inError));
        EXPECT_EQ(both->getArrow1()->isErrorShown(), SbBool(inError));
        EXPECT_EQ(both->getArrow2()->isErrorShown(), SbBool(inError));
        EXPECT_EQ(both->getArrow2()->getPart("material", FALSE) == errorLook, inError);
    }
    EXPECT_EQ(both->getPart("material", FALSE), SoNode::getByName("doubleArrowMaterial"));
    EXPECT_EQ(both->getArrow2()->getPart("material", FALSE), SoNode::getByName("doubleArrow2Material"));
}

TEST_F(DoubleArrowTest, ArrowsWearTheDoubleArrowsLooks) {
    Held<DoubleArrow> both;
    for (int i = 1; i <= 2; i++) {
        const std::string prefix = "doubleArrow" + std::to_string(i);
        Arrow *arrow = i == 1 ? both->getArrow1() : both->getArrow2();
        EXPECT_EQ(arrow->getPart("oneDScaleGeom", FALSE), SoNode::getByName((prefix + "OneDScaleGeom").c_str()));
        EXPECT_EQ(arrow->getPart("material", FALSE), SoNode::getByName((prefix + "Material").c_str()));
        EXPECT_EQ(handle(arrow)->getPart("translator", FALSE),
                  SoNode::getByName((prefix + "LengthTranslator").c_str()));
        EXPECT_EQ(handle(arrow)->getPart("translatorActive", FALSE),
                  SoNode::getByName((prefix + "LengthTranslatorActive").c_str()));
    }
}

TEST_F(DoubleArrowTest, ZPlaneTakesBothArrowsAlong) {
    Held<DoubleArrow> both;
    both->setZPlane(-1);
    EXPECT_EQ(both->origin.getValue()[2], -1);
    EXPECT_EQ(both->endPoint.getValue()[2], -1);
    SbPList *list = both->getAxlePtrs();
    for (int i = 0; i < list->getLength(); i++)
        EXPECT_EQ(static_cast<Axle *>((*list)[i])->origin.getValue()[2], -1) << i;
    EXPECT_EQ(both->getArrow2()->origin.getValue()[2], -1);
    EXPECT_EQ(both->getArrow1()->dirPoint.getValue()[2], -1);
}

TEST_F(DoubleArrowTest, WorldReachesEveryAxle) {
    DoubleArrow *both = new DoubleArrow;
    world->addPiece(both);
    both->setWorld(world);
    SbPList *list = both->getAxlePtrs();
    for (int i = 0; i < list->getLength(); i++)
        EXPECT_EQ(static_cast<Axle *>((*list)[i])->getWorld(), world) << i;
    EXPECT_EQ(both->getArrow1()->getWorld(), world);
    EXPECT_EQ(world->axleList->getLength(), 6);
}

// Written and read, the double arrow keeps its ends, its lengths and its
// wiring: moving an end's axle still turns both arrows.
TEST_F(DoubleArrowTest, SurvivesWritingAndReading) {
    DoubleArrow *both = new DoubleArrow;
    world->addPiece(both);
    axle(both, "arrow1.originAxle")->origin.setValue(0, 2, 0);
    axle(both, "arrow2.originAxle")->origin.setValue(3, 1, 0);
    dragHandle(both->getArrow2(), {2.5f});
    const std::string text = suitetest::writeScene(world->scene);
    const std::string flat = suitetest::collapseSpaces(text);
    for (const char *absent : {"isError", "Engine", "appearance"})
        EXPECT_EQ(flat.find(absent), std::string::npos) << absent << "\n" << text;
    EXPECT_NE(flat.find("endPoint 3 1 0"), std::string::npos) << text;
    EXPECT_NE(flat.find("length 2.5"), std::string::npos) << text;

    // Rewired after writing: the double arrow's connections, not the arrows' own.
    axle(both, "arrow1.originAxle")->origin.setValue(3, 5, 0);
    EXPECT_TRUE(near(tip(both->getArrow2()), SbVec3f(3, 3.5f, 0)));
    EXPECT_EQ(both->getPart("arrow2.sizingDragger.translator", FALSE),
              SoNode::getByName("doubleArrow2LengthTranslator"));

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_NE(read.get(), nullptr) << text;
    DoubleArrow *again = static_cast<DoubleArrow *>(read->getChild(0));
    ASSERT_TRUE(again->isOfType(DoubleArrow::getClassTypeId()));
    EXPECT_TRUE(near(tip(again->getArrow1()), SbVec3f(1.4230f, 1.5257f, 0)));
    EXPECT_TRUE(near(tip(again->getArrow2()), SbVec3f(0.6283f, 1.7906f, 0)));
    EXPECT_FALSE(axle(again, "arrow1.dirPointAxle")->isShowingParts());
    axle(again, "arrow1.originAxle")->origin.setValue(3, 5, 0);
    EXPECT_TRUE(near(tip(again->getArrow1()), SbVec3f(3, 3.5f, 0)));
    EXPECT_TRUE(near(tip(again->getArrow2()), SbVec3f(3, 3.5f, 0)));
    EXPECT_EQ(again->getAxlePtrs()->getLength(), 6);
}

// Once written (a Save) or read, an arrow's hidden direction axle stands on
// the other end. An axle dropped on an end locks onto that end's own axle
// and goes with it; the bell's hidden tips, which its arrows move, stay
// places to lock onto.
TEST_F(DoubleArrowTest, AxleDroppedOnAnEndLocksOntoTheEndsAxle) {
    for (bool isBell : {false, true}) {
        SCOPED_TRACE(isBell ? "bell" : "double arrow");
        world->setScene(nullptr);
        if (isBell)
            world->addNewBell();
        else
            world->addNewDoubleArrow();
        world->addNewRigidStrut();
        world->setScene(suitetest::readScene(suitetest::writeScene(world->scene)));
        ASSERT_EQ(world->scene->getNumChildren(), 2);
        SoBaseKit *both = static_cast<SoBaseKit *>(world->scene->getChild(0));
        Axle *probe = axle(static_cast<SoBaseKit *>(world->scene->getChild(1)), "originAxle");

        std::vector<const char *> targets = {"arrow1.originAxle", "arrow2.originAxle"};
        if (isBell)
            targets.push_back("arrow1.inertAxle");
        for (const char *name : targets) {
            SCOPED_TRACE(name);
            Axle *target = axle(both, name);
            probe->origin = target->origin.getValue();
            EXPECT_EQ(probe->findAxleToFollow(), target);
        }

        probe->origin = axle(both, "arrow2.originAxle")->origin.getValue();
        probe->follow(probe->findAxleToFollow(), FALSE);
        axle(both, "arrow2.originAxle")->origin.setValue(4, 3, 0);
        EXPECT_TRUE(near(probe->origin.getValue(), SbVec3f(4, 3, 0)));
        probe->follow(nullptr, FALSE);
    }
}

// Opened as the program opens a file (its reading process reads it and
// hands the scene back) a scene holds what reading the file gives. An
// arrow's hidden direction axle moves only when the arrow makes its own
// connections again, which reading a double arrow does not do to arrows the
// file leaves out: those stay where their making put them.
TEST_F(DoubleArrowTest, OpeningGivesWhatReadingTheFileGives) {
    world->addNewDoubleArrow();
    struct Case {
        const char *name;
        std::string text;
    } cases[] = {
        {"double arrow without its arrows", "DoubleArrow { origin 0 2 0 endPoint 3 1 0 }"},
        {"bell without its arrows", "Bell { origin 0 2 0 endPoint 3 1 0 }"},
        {"arrows without their direction points",
         "DoubleArrow { arrow1 Arrow { originAxle Axle { origin 0 2 0 } }"
         " arrow2 Arrow { originAxle Axle { origin 3 1 0 } } }"},
        {"as saved", suitetest::writeScene(world->scene)},
        {"an arrow whose axle stands off its direction point",
         "Arrow { dirPoint 3 1 0 dirPointAxle Axle { origin 7 7 0 } }"},
    };
    suitetest::TempDir dir;
    auto open = [&](const std::string &text) {
        const std::string path = dir.write("scene.iv", "#Inventor V2.1 ascii\n\n" + text + "\n");
        const char *names[] = {path.c_str()};
        testing::internal::CaptureStderr();
        SoSeparator *scene = readSceneFiles(1, names);
        testing::internal::GetCapturedStderr();
        return scene;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SoSeparator *opened = open(c.text), *read = suitetest::readScene(c.text);
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(read, nullptr);
        Held<SoSeparator> holdOpened(opened), holdRead(read);
        EXPECT_EQ(suitetest::writeScene(opened), suitetest::writeScene(read));
    }

    // Where the arrows' making put the hidden axles: on an arrow's first
    // direction point, (1, 0, 0); the ends are the file's.
    SoSeparator *opened = open(cases[0].text);
    ASSERT_NE(opened, nullptr);
    Held<SoSeparator> hold(opened);
    SoBaseKit *both = static_cast<SoBaseKit *>(opened->getChild(0));
    for (const char *name : {"arrow1.dirPointAxle", "arrow2.dirPointAxle"})
        EXPECT_EQ(axle(both, name)->origin.getValue(), SbVec3f(1, 0, 0)) << name;
    EXPECT_EQ(axle(both, "arrow1.originAxle")->origin.getValue(), SbVec3f(0, 2, 0));
    EXPECT_EQ(axle(both, "arrow2.originAxle")->origin.getValue(), SbVec3f(3, 1, 0));
}

} // namespace
