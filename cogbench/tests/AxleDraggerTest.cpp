// The axle's shaft, leg and pin draggers: range displays, inert state,
// drags, and what they write.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "pieces/AxleLeg.h"
#include "pieces/AxlePin.h"
#include "pieces/AxleShaft.h"
#include "pieces/MechPiece.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/engines/SoCalculator.h>
#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/draggers/SoTranslate2Dragger.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <functional>
#include <string>

namespace {

using AxleDraggerTest = CogbenchTest;

// The toolkit's switch setter refuses a child that is not there, so the
// looks switch only when the resource file fills the inert and scaled parts.
// The names vanish again when the test drops its nodes.
class WithLooks : public CogbenchTest {
  protected:
    void SetUp() override {
        // Only looks that the draggers lack on their own are defined here; the plain translator is
        // there without any resource.
        std::string text;
        for (const char *name :
             {"axleShaftTranslatorInert", "axleShaftZScaledTranslator", "axleShaftZScaledTranslatorActive",
              "axleShaftZScaledTranslatorInert", "axleLegTranslatorInert", "axleLegYScaledTranslator",
              "axleLegYScaledTranslatorActive", "axleLegYScaledTranslatorInert", "axlePinTranslatorInert"})
            text += std::string("DEF ") + name + " Separator { Cube { } }\n";
        looks = suitetest::readScene(text);
        // The reference keeps the named nodes alive until TearDown, so a dragger built in a test
        // body can find them by name.
        looks->ref();
    }
    void TearDown() override { looks->unref(); }
    SoSeparator *looks = nullptr;
};

// In the switches tested here child 0 is the normal look, 1 the active one and 2 the inert one. A
// missing switch gives -99, which is neither a child index nor one of the toolkit's special
// values, so the comparison fails instead of the test crashing.
int whichChild(SoBaseKit *kit, const char *part) {
    SoSwitch *sw = partOf<SoSwitch>(kit, part);
    return sw ? sw->whichChild.getValue() : -99;
}

// The toolkit's equals takes the square of the allowed distance, so 1e-10 lets the points lie 1e-5
// apart.
bool near3(const SbVec3f &a, const SbVec3f &b) {
    return a.equals(b, 1e-10f);
}

TEST_F(WithLooks, NewShaftShowsItsZRange) {
    Held<AxleShaft> shaft;
    EXPECT_TRUE(shaft->isDraggable());
    EXPECT_FLOAT_EQ(shaft->zMin.getValue(), -0.2f);
    EXPECT_FLOAT_EQ(shaft->zMax.getValue(), 0.2f);
    SoTransform *xf = partOf<SoTransform>(shaft.get(), "zBoundsXf");
    ASSERT_NE(xf, nullptr);
    EXPECT_TRUE(near3(xf->translation.getValue(), SbVec3f(0, 0, 0)));
    // The scale is half the range, (0.2 - -0.2) / 2 = 0.2, and the translation its middle, 0: a
    // shape reaching from -1 to 1 in z then fills the range exactly.
    EXPECT_TRUE(near3(xf->scaleFactor.getValue(), SbVec3f(1, 1, 0.2f)));
    EXPECT_EQ(whichChild(shaft.get(), "zBoundsOkSwitch"), SO_SWITCH_ALL);
    EXPECT_EQ(whichChild(shaft.get(), "zScaledTranslatorSwitch"), 0);
}

// A range with equal ends counts as empty, just as one whose ends are swapped.
TEST_F(AxleDraggerTest, ShaftRangeDisplayHiddenWhenRangeEmpty) {
    struct Case {
        float zMin, zMax;
        int shown;
    } cases[] = {{-0.5f, 0.7f, SO_SWITCH_ALL}, {0.3f, 0.3f, SO_SWITCH_NONE}, {0.4f, 0.1f, SO_SWITCH_NONE}};
    // One shaft goes through the cases in turn, so the display must also switch off again after it
    // has been shown.
    Held<AxleShaft> shaft;
    for (const Case &c : cases) {
        shaft->zMin = c.zMin;
        shaft->zMax = c.zMax;
        EXPECT_EQ(whichChild(shaft.get(), "zBoundsOkSwitch"), c.shown) << c.zMin << ".." << c.zMax;
    }
}

// The angle has to arrive at the rotator unchanged and in radians, and the rotator has to turn
// about z.
TEST_F(AxleDraggerTest, ShaftTurnsWithZRotation) {
    Held<AxleShaft> shaft;
    shaft->zRotation = 0.8f;
    SoRotationXYZ *rotator = partOf<SoRotationXYZ>(shaft.get(), "zRotator");
    ASSERT_NE(rotator, nullptr);
    EXPECT_EQ(rotator->axis.getValue(), SoRotationXYZ::Z);
    EXPECT_FLOAT_EQ(rotator->angle.getValue(), 0.8f);
}

// The range is drawn in the leg's own frame, whose origin is already at the leg's height. Height 2
// over floor -1 gives the middle (-1 - 2) / 2 = -1.5 and the half length (2 + 1) / 2 = 1.5. At
// height -1 the half length is 0, but a scale of 1 is expected; below the floor the scale turns
// negative. Both of these are hidden by the switch.
TEST_F(AxleDraggerTest, LegReachesFromFloorToItsPosition) {
    struct Case {
        float height, floor;
        SbVec3f translation, scale;
        int shown;
    } cases[] = {
        {2, -1, SbVec3f(0, -1.5f, 0), SbVec3f(1, 1.5f, 1), SO_SWITCH_ALL},
        {3, 1, SbVec3f(0, -1, 0), SbVec3f(1, 1, 1), SO_SWITCH_ALL},
        {-1, -1, SbVec3f(0, 0, 0), SbVec3f(1, 1, 1), SO_SWITCH_NONE},
        {-2, -1, SbVec3f(0, 0.5f, 0), SbVec3f(1, -0.5f, 1), SO_SWITCH_NONE},
    };
    for (const Case &c : cases) {
        // A new leg for each case keeps the previous case's height and floor out of the result.
        Held<AxleLeg> leg;
        leg->translation.setValue(0, c.height, 0);
        leg->yMin = c.floor;
        SoTransform *xf = partOf<SoTransform>(leg.get(), "yBoundsXf");
        ASSERT_NE(xf, nullptr);
        EXPECT_TRUE(near3(xf->translation.getValue(), c.translation)) << c.height;
        EXPECT_TRUE(near3(xf->scaleFactor.getValue(), c.scale)) << c.height;
        EXPECT_EQ(whichChild(leg.get(), "yBoundsOkSwitch"), c.shown) << c.height;
    }
}

// setDraggable switches the pick style and the looks; the table covers the
// three draggers (the pin has no scaled geometry).
TEST_F(WithLooks, InertAndDraggableAgain) {
    // The kits share only SoBaseKit here, which has no setDraggable, so each row wraps its own
    // class's calls. The lambdas refer to the Held objects above, which must outlive the table.
    Held<AxleShaft> shaft;
    Held<AxleLeg> leg;
    Held<AxlePin> pin;
    struct Case {
        SoBaseKit *kit;
        const char *scaledSwitch;
        std::function<void(SbBool)> set;
        std::function<SbBool()> get;
    } cases[] = {
        {shaft.get(), "zScaledTranslatorSwitch", [&](SbBool b) { shaft->setDraggable(b); },
         [&] { return shaft->isDraggable(); }},
        {leg.get(), "yScaledTranslatorSwitch", [&](SbBool b) { leg->setDraggable(b); },
         [&] { return leg->isDraggable(); }},
        {pin.get(), nullptr, [&](SbBool b) { pin->setDraggable(b); }, [&] { return pin->isDraggable(); }},
    };
    for (const Case &c : cases) {
        const char *name = c.kit->getTypeId().getName().getString();
        ASSERT_TRUE(c.get()) << name;
        c.set(FALSE);
        EXPECT_FALSE(c.get()) << name;
        // An unpickable dragger gets no hit from a press, so the pick style is what really stops a
        // drag; the switches only change what is drawn.
        EXPECT_EQ(partOf<SoPickStyle>(c.kit, "pickStyle")->style.getValue(), SoPickStyle::UNPICKABLE);
        EXPECT_EQ(whichChild(c.kit, "translatorSwitch"), 2) << name;
        if (c.scaledSwitch) {
            EXPECT_EQ(whichChild(c.kit, c.scaledSwitch), 2) << name;
        }
        // Going back must restore both the picking and the normal looks, not only the flag that
        // isDraggable reports.
        c.set(TRUE);
        EXPECT_TRUE(c.get()) << name;
        EXPECT_EQ(partOf<SoPickStyle>(c.kit, "pickStyle")->style.getValue(), SoPickStyle::SHAPE);
        EXPECT_EQ(whichChild(c.kit, "translatorSwitch"), 0) << name;
        if (c.scaledSwitch) {
            EXPECT_EQ(whichChild(c.kit, c.scaledSwitch), 0) << name;
        }
    }
}

TEST_F(AxleDraggerTest, PinWithoutPickStyleIsDraggableAndGetsANewOne) {
    Held<AxlePin> pin;
    // Emptying the field removes the part itself, as a scene file with a NULL part would. With no
    // pick style nothing forbids picking, so the pin counts as draggable; making it inert needs a
    // new node to hold the unpickable style.
    static_cast<SoSFNode *>(pin->getField("pickStyle"))->setValue(nullptr);
    ASSERT_EQ(partOf(pin.get(), "pickStyle"), nullptr);
    EXPECT_TRUE(pin->isDraggable());
    pin->setDraggable(FALSE);
    ASSERT_NE(partOf<SoPickStyle>(pin.get(), "pickStyle"), nullptr);
    EXPECT_FALSE(pin->isDraggable());
}

// The return value is the state before the call. A new pin is already connected, so asking for
// TRUE gives TRUE; the first FALSE still reports TRUE, and the second reports FALSE. The last call
// connects again but returns the FALSE it found.
TEST_F(AxleDraggerTest, PinSetUpConnectionsKeepsTheProtocol) {
    Held<AxlePin> pin;
    EXPECT_TRUE(pin->setUpConnections(TRUE, FALSE));
    EXPECT_TRUE(pin->setUpConnections(FALSE, FALSE));
    EXPECT_FALSE(pin->setUpConnections(FALSE, FALSE));
    EXPECT_FALSE(pin->setUpConnections(TRUE, FALSE));
}

// The shaft and leg make their motion matrix from the translation field in a
// quicker way than the toolkit's draggers: the same matrices and the same
// value-changed calls must come out, also over a motion matrix that holds
// more than a translation.
template <class Ours, class Toolkit>
void expectMotionLikeToolkit() {
    // Both draggers get the same inputs in the same order, and after each one their matrices and
    // call counts are compared.
    Held<Ours> ours;
    Held<Toolkit> toolkit;
    int oursChanged = 0, toolkitChanged = 0;
    auto count = [](void *counter, SoDragger *) { ++*static_cast<int *>(counter); };
    ours->addValueChangedCallback(count, &oursChanged);
    toolkit->addValueChangedCallback(count, &toolkitChanged);
    SoDragger *draggers[] = {ours.get(), toolkit.get()};

    // The second step repeats the first, to compare what happens when nothing changes. The others
    // mix a large value, a return to zero and a tiny value, where a shortcut in the arithmetic
    // could round differently.
    const SbVec3f steps[] = {{1, 2, 3}, {1, 2, 3}, {-0.25f, 4, 1e6f}, {0, 0, 0}, {3e-7f, -8, 0.5f}};
    SbMatrix turned;
    // Rotation, uneven scale and a turned scale axis together give a matrix in which more than the
    // last row matters, so code that simply assumed a pure translation would show up.
    turned.setTransform(SbVec3f(2, 0, 0), SbRotation(SbVec3f(0, 0, 1), 0.7f), SbVec3f(1, 2, 3),
                        SbRotation(SbVec3f(1, 1, 0), 0.3f));
    // The pure pass has to come first, while the motion matrices are still as constructed; the
    // second pass replaces them.
    for (bool pure : {true, false}) {
        if (!pure)
            for (SoDragger *d : draggers)
                partOf<SoMatrixTransform>(d, "motionMatrix")->matrix = turned;
        for (const SbVec3f &t : steps) {
            ours->translation = t;
            toolkit->translation = t;
            // The comparison is exact, with no tolerance: the quicker way must give the very same
            // floats.
            EXPECT_TRUE(ours->getMotionMatrix() == toolkit->getMotionMatrix())
                << (pure ? "pure" : "turned") << " translation " << t[0] << " " << t[1] << " " << t[2];
            EXPECT_EQ(oursChanged, toolkitChanged);
        }
    }
    // Equal counts would also come out if neither dragger ever called back, so the ten assignments
    // must have caused more than four calls.
    EXPECT_GT(toolkitChanged, 4);
}

TEST_F(AxleDraggerTest, TranslationMakesTheToolkitsMotionMatrix) {
    // The shaft is measured against the toolkit's plane dragger, the leg against its line dragger.
    expectMotionLikeToolkit<AxleShaft, SoTranslate2Dragger>();
    expectMotionLikeToolkit<AxleLeg, SoTranslate1Dragger>();
}

// The matrix that follows a moved translation tells nothing on its own; the
// translation's change must still reach the scene, whose cached bounds move.
TEST_F(AxleDraggerTest, MovedShaftMovesTheCachedBoundsOfTheScene) {
    Held<SoSeparator> root;
    // With caching forced on, the separator answers from its stored box until a notification
    // invalidates it. A change that failed to notify would therefore show up as an old centre.
    root->boundingBoxCaching = SoSeparator::ON;
    AxleShaft *shaft = new AxleShaft;
    root->addChild(shaft);
    Held<SoTranslation> source;
    // The shaft is moved through a connection, the way a piece places it, not by setting its
    // field.
    shaft->translation.connectFrom(&source->translation);
    // The callback is empty because only the scheduling counts: a change below the root queues the
    // sensor, and nothing here runs the queue.
    SoNodeSensor told([](void *, SoSensor *) {}, nullptr);
    told.attach(root.get());
    SbViewportRegion region(100, 100);
    SoGetBoundingBoxAction bounds(region);
    // This first pass fills the cache that the later steps must invalidate.
    bounds.apply(root.get());
    const SbVec3f before = bounds.getBoundingBox().getCenter();
    for (const SbVec3f &step : {SbVec3f(2, 0, 0), SbVec3f(2, 3, -1), SbVec3f(0, 0, 0)}) {
        // Taking the sensor off the queue makes the check below speak for this step alone.
        told.unschedule();
        source->translation = step;
        EXPECT_TRUE(told.isScheduled());
        bounds.apply(root.get());
        // Steps are absolute places, so each is added to the first centre. The tolerance is again
        // a squared distance, about 0.003 in length.
        EXPECT_TRUE(bounds.getBoundingBox().getCenter().equals(before + step, 1e-5f));
    }
}

// A drag holds off the connection that places the dragger, so the piece
// does not overwrite the drag, and shows the active scaled geometry.
TEST_F(WithLooks, DragCallbacksHoldOffTheTranslationConnection) {
    Held<AxleShaft> shaft;
    Held<SoTranslation> source;
    shaft->translation.connectFrom(&source->translation);
    // The callbacks are called directly with null user data, so they have to work from the dragger
    // argument alone.
    AxleShaft::startCB(nullptr, shaft.get());
    // The connection is only disabled, not removed; that is why finishCB can bring it back without
    // knowing its source.
    EXPECT_FALSE(shaft->translation.isConnectionEnabled());
    EXPECT_EQ(whichChild(shaft.get(), "zScaledTranslatorSwitch"), 1);
    AxleShaft::finishCB(nullptr, shaft.get());
    EXPECT_TRUE(shaft->translation.isConnectionEnabled());
    EXPECT_EQ(whichChild(shaft.get(), "zScaledTranslatorSwitch"), 0);

    Held<AxleLeg> leg;
    // This leg has no connection at all. Start and finish must cope with that and must not create
    // one, while the looks still switch.
    AxleLeg::startCB(nullptr, leg.get());
    EXPECT_FALSE(leg->translation.isConnected());
    EXPECT_EQ(whichChild(leg.get(), "yScaledTranslatorSwitch"), 1);
    AxleLeg::finishCB(nullptr, leg.get());
    EXPECT_FALSE(leg->translation.isConnected());
    EXPECT_EQ(whichChild(leg.get(), "yScaledTranslatorSwitch"), 0);
}

// The same through real events: a press on the shaft starts the drag.
TEST_F(WithLooks, PressAndReleaseOnShaftRunTheCallbacks) {
    Held<SoSeparator> root;
    SoOrthographicCamera *camera = new SoOrthographicCamera;
    root->addChild(camera);
    AxleShaft *shaft = new AxleShaft;
    root->addChild(shaft);
    Held<SoTranslation> source;
    shaft->translation.connectFrom(&source->translation);
    SbViewportRegion region(200, 200);
    // Fitting the view centres the shaft, so the press at (100, 100), the middle of the 200 by 200
    // region, hits it.
    camera->viewAll(root.get(), region);

    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setPosition(SbVec2s(100, 100));
    event.setTime(SbTime::getTimeOfDay());
    event.setState(SoButtonEvent::DOWN);
    // One action, as a viewer keeps: the dragger grabs the events it starts.
    SoHandleEventAction action(region);
    action.setEvent(&event);
    action.apply(root.get());
    EXPECT_FALSE(shaft->translation.isConnectionEnabled());
    EXPECT_EQ(whichChild(shaft, "zScaledTranslatorSwitch"), 1);

    // The button comes up where it went down: a click without any motion must still end the drag
    // and restore the connection.
    event.setState(SoButtonEvent::UP);
    action.setEvent(&event);
    action.apply(root.get());
    EXPECT_TRUE(shaft->translation.isConnectionEnabled());
    EXPECT_EQ(whichChild(shaft, "zScaledTranslatorSwitch"), 0);
}

TEST_F(WithLooks, InertShaftIgnoresPresses) {
    Held<SoSeparator> root;
    SoOrthographicCamera *camera = new SoOrthographicCamera;
    root->addChild(camera);
    AxleShaft *shaft = new AxleShaft;
    root->addChild(shaft);
    SbViewportRegion region(200, 200);
    camera->viewAll(root.get(), region);
    // The shaft becomes inert only after the camera is set, so the press goes to the same spot
    // that starts a drag in the test above.
    shaft->setDraggable(FALSE);

    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setPosition(SbVec2s(100, 100));
    event.setState(SoButtonEvent::DOWN);
    SoHandleEventAction press(region);
    press.setEvent(&event);
    press.apply(root.get());
    // Child 2 is the inert look. Had the press started a drag, the start callback would have
    // switched to the active child 1.
    EXPECT_EQ(whichChild(shaft, "zScaledTranslatorSwitch"), 2);
}

// The toolkit reports a connection made through a field converter as one
// from the original source, so re-wiring keeps it: no new connection is made.
TEST_F(AxleDraggerTest, RewiringThroughConvertersKeepsTheConnections) {
    Held<SoTranslation> source;
    Held<SoCalculator> calc;
    Held<SoRotationXYZ> target;
    // The field types differ at both ends, a single vector into a multiple-value input and a
    // multiple-value output into a single float, so the toolkit puts a converter into each
    // connection.
    MechPiece::connectFromField(&source->translation, &calc->A);
    MechPiece::connectFromEngine(&calc->oa, &target->angle);

    int notified = 0;
    auto count = [](void *data, SoSensor *) { ++*static_cast<int *>(data); };
    SoFieldSensor aSensor(count, &notified), angleSensor(count, &notified);
    // A sensor of priority 0 fires during the notification itself, so the count is right without
    // running the sensor queue.
    aSensor.setPriority(0);
    angleSensor.setPriority(0);
    // The sensors are attached after the first wiring, so they count only what the second wiring
    // causes.
    aSensor.attach(&calc->A);
    angleSensor.attach(&target->angle);

    MechPiece::connectFromField(&source->translation, &calc->A);
    MechPiece::connectFromEngine(&calc->oa, &target->angle);
    EXPECT_EQ(notified, 0);

    // Control: connecting anew does notify.
    calc->A.connectFrom(&source->translation);
    // Without this the zero above could merely mean that the sensors never fire.
    EXPECT_GT(notified, 0);
}

TEST_F(AxleDraggerTest, LegHeightCalculatorTakesTheYComponent) {
    Held<AxleLeg> leg;
    leg->translation.setValue(0, 3.5f, 0);
    leg->yMin = 0;
    // Forced re-wiring must leave the calculator and its converters working.
    leg->setUpConnections(TRUE, TRUE);
    // The height changes after the re-wiring, so a leftover value cannot pass: 3.5 would leave a
    // scale of 1.75, while 2.5 over floor 0 gives 1.25.
    leg->translation.setValue(0, 2.5f, 0);
    SoTransform *xf = partOf<SoTransform>(leg.get(), "yBoundsXf");
    EXPECT_TRUE(near3(xf->scaleFactor.getValue(), SbVec3f(1, 1.25f, 1)));
}

// Parts that are rebuilt on construction are not written; read back, the
// dragger is wired again.
TEST_F(AxleDraggerTest, WrittenDraggersHoldNoBuiltParts) {
    Held<SoSeparator> root;
    AxleShaft *shaft = new AxleShaft;
    // Fields that differ from their defaults let the read draggers prove that their displays are
    // computed from what was stored.
    shaft->zMin = -0.5f;
    root->addChild(shaft);
    AxleLeg *leg = new AxleLeg;
    leg->translation.setValue(0, 2, 0);
    root->addChild(leg);
    root->addChild(new AxlePin);
    std::string text = suitetest::writeScene(root.get());
    for (const char *part : {"pickStyle", "zRotator", "zBoundsOkSwitch", "zBoundsSep", "zBoundsXf",
                             "zScaledTranslatorSwitch", "yBoundsOkSwitch", "yBoundsSep", "yBoundsXf",
                             "yScaledTranslatorSwitch"})
        EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
    // This guards the searches above, which would also find nothing in an empty text.
    EXPECT_NE(text.find("AxleShaft {"), std::string::npos) << text;
    // The toolkit writes such a field list for classes that are not marked as built in.
    EXPECT_EQ(text.find("fields ["), std::string::npos) << text;

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_EQ(read->getNumChildren(), 3);
    // The casts rely on the children coming back in the order they were added, which the count
    // alone does not show.
    AxleShaft *shaftBack = static_cast<AxleShaft *>(read->getChild(0));
    AxleLeg *legBack = static_cast<AxleLeg *>(read->getChild(1));
    AxlePin *pinBack = static_cast<AxlePin *>(read->getChild(2));
    EXPECT_TRUE(shaftBack->isDraggable());
    EXPECT_TRUE(legBack->isDraggable());
    EXPECT_TRUE(pinBack->isDraggable());
    // The stored zMin -0.5 and the default zMax 0.2 give (0.2 + 0.5) / 2 = 0.35.
    EXPECT_TRUE(near3(partOf<SoTransform>(shaftBack, "zBoundsXf")->scaleFactor.getValue(),
                      SbVec3f(1, 1, 0.35f)));
    EXPECT_EQ(whichChild(legBack, "yBoundsOkSwitch"), SO_SWITCH_ALL);
    // The leg's floor was left at its default of -1, so height 2 gives (2 + 1) / 2 = 1.5.
    EXPECT_TRUE(near3(partOf<SoTransform>(legBack, "yBoundsXf")->scaleFactor.getValue(),
                      SbVec3f(1, 1.5f, 1)));
}

TEST_F(AxleDraggerTest, ResourceNodesBecomeDefaultParts) {
    // The named nodes must exist before the draggers are made, and Held keeps them alive for the
    // lookups by name below. Only two names are defined, so the rest of the parts show what a
    // missing one does.
    Held<SoSeparator> resources(suitetest::readScene(
        "DEF axleShaftZScaledTranslator Separator { Cube { } }\n"
        "DEF axlePinTranslatorInert Separator { Sphere { } }\n"));
    Held<AxleShaft> shaft;
    Held<AxlePin> pin;
    // The pointers are compared, so the part must be the named node itself and not a copy.
    EXPECT_EQ(partOf(shaft.get(), "zScaledTranslator"), SoNode::getByName("axleShaftZScaledTranslator"));
    EXPECT_EQ(partOf(pin.get(), "translatorInert"), SoNode::getByName("axlePinTranslatorInert"));
    // Missing names leave the parts as they were.
    EXPECT_EQ(partOf(shaft.get(), "translatorInert"), nullptr);
    EXPECT_NE(partOf(shaft.get(), "translator"), nullptr);
    // Default parts are not written.
    std::string text = suitetest::writeScene(shaft.get());
    // The shaft's scaled translator holds the Cube, so finding that word would mean the part had
    // been written out.
    EXPECT_EQ(text.find("Cube"), std::string::npos) << text;
}

} // namespace
