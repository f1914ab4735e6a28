// Rotor motors: switching by the button and by `on`, speed from the stick,
// driven by the toolkit's real-time field; following their axle; what a
// written motor holds and that writing keeps a running motor running.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"
#include "tests/ShaftDrop.h"

#include "pieces/Axle.h"
#include "pieces/RotorMotor.h"
#include "pieces/ToggleButton.h"
#include "pieces/Wheel.h"
#include "platform/SceneReader.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/draggers/SoRotateDiscDragger.h>
#include <Inventor/engines/SoElapsedTime.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cmath>
#include <string>

namespace {

Axle *axleOf(RotorMotor *m) { return partOf<Axle>(m, "axle"); }
ToggleButton *buttonOf(MotorBase *m) { return partOf<ToggleButton>(m, "onOffButton"); }
SoRotateDiscDragger *stickOf(RotorMotor *m) { return partOf<SoRotateDiscDragger>(m, "speedStick"); }

// A part inside kits inside a kit: "onOffButton.buttonGeom".
SoNode *partAt(SoBaseKit *kit, std::string path) {
    size_t dot = path.find('.');
    if (dot == std::string::npos)
        return partOf(kit, path.c_str());
    SoBaseKit *inner = partOf<SoBaseKit>(kit, path.substr(0, dot).c_str());
    return inner ? partAt(inner, path.substr(dot + 1)) : nullptr;
}

void press(MotorBase *m) { ToggleButton::startCB(nullptr, buttonOf(m)); }

void setStick(RotorMotor *m, float angle) {
    stickOf(m)->rotation.setValue(SbRotation(SbVec3f(0, 0, 1), angle));
}

class MotorTest : public CogbenchTest {
  protected:
    void SetUp() override {
        realTime = static_cast<SoSFTime *>(SoDB::getGlobalField("realTime"));
        // The engines take the time of day when they are made, as the
        // real-time field holds it in the program.
        now = SbTime::getTimeOfDay().getValue();
        realTime->setValue(SbTime(now));
        world = new WorldInfo;
    }
    void TearDown() override { delete world; }

    RotorMotor *addMotor(const SbVec3f &at = SbVec3f(0, 0, 0)) {
        RotorMotor *m = new RotorMotor;
        axleOf(m)->origin = at;
        world->addPiece(m);
        return m;
    }
    // Real time passes by dt seconds, as the toolkit's timer moves it; the
    // read is what a redraw does.
    float tick(RotorMotor *m, double dt) {
        now += dt;
        realTime->setValue(SbTime(now));
        return m ? axleOf(m)->zRotation.getValue() : 0;
    }

    SoSFTime *realTime = nullptr;
    double now = 0;
    WorldInfo *world = nullptr;
};

TEST_F(MotorTest, NewMotorIsOffAtOneRadianPerSecond) {
    RotorMotor *m = addMotor();
    EXPECT_FALSE(m->on.getValue());
    EXPECT_FALSE(buttonOf(m)->isOn.getValue());
    EXPECT_FALSE(m->getElapsedTimeEngine()->on.getValue());
    SbVec3f axis;
    float angle;
    stickOf(m)->rotation.getValue().getValue(axis, angle);
    EXPECT_NEAR(angle, 1, 1e-6f);
    EXPECT_NEAR(axis[2], 1, 1e-6f);
    EXPECT_NEAR(axleOf(m)->zRotation.getValue(), 0, 1e-6f);
    EXPECT_FALSE(axleOf(m)->canFollowRot.getValue());
    EXPECT_NEAR(tick(m, 2), 0, 1e-6f) << "off: no turn";

    SbPList *axles = m->getAxlePtrs();
    ASSERT_EQ(axles->getLength(), 1);
    EXPECT_EQ((*axles)[0], axleOf(m));
    EXPECT_EQ(m->getAxlePtrs(), axles);
    EXPECT_EQ(axles->getLength(), 1);
}

TEST_F(MotorTest, ButtonSwitchesTheTurnAndResumesWithoutAJump) {
    RotorMotor *m = addMotor();
    press(m);
    EXPECT_TRUE(buttonOf(m)->isOn.getValue());
    float start = tick(m, 0);
    EXPECT_NEAR(tick(m, 1) - start, 1, 1e-4f);
    EXPECT_NEAR(tick(m, 0.03) - start, 1.03f, 1e-4f);
    press(m);
    float frozen = tick(m, 0);
    EXPECT_NEAR(tick(m, 5), frozen, 1e-6f);
    press(m);
    EXPECT_NEAR(tick(m, 0), frozen, 1e-4f) << "no jump on switching on again";
    EXPECT_NEAR(tick(m, 0.5), frozen + 0.5f, 1e-4f);
    EXPECT_FALSE(m->on.getValue()) << "presses do not write back into on";
}

TEST_F(MotorTest, StickAngleIsTheSpeed) {
    struct Case {
        const char *name;
        float stick;
        float perSecond;
    } cases[] = {
        {"backwards", -0.5f, -0.5f},
        {"standing", 0, 0},
        {"faster", 2.5f, 2.5f},
        {"within the tolerance", 1.0009f, 1},
        {"just beyond it", 1.0025f, 1.0025f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RotorMotor *m = addMotor();
        press(m);
        tick(m, 0);
        setStick(m, c.stick);
        float start = tick(m, 0);
        EXPECT_NEAR(tick(m, 2) - start, 2 * c.perSecond, 1e-4f);
    }
}

// A stick whose file turn is no finite number is refused, with a message:
// the motor keeps its sound speed and its axle a finite angle.
TEST_F(MotorTest, StickTurnThatIsNotFiniteIsRefused) {
    const char *const turns[] = {"0 0 1 nan", "0 0 1 inf", "0 0 1 -inf", "nan 0 1 1", "0 0 inf 1"};
    for (const char *turn : turns) {
        SCOPED_TRACE(turn);
        // The toolkit takes "nan" and "inf" from files, not from text in memory.
        suitetest::TempDir dir;
        const std::string file = dir.write(
            "motor.iv", std::string("#Inventor V2.1 ascii\nRotorMotor { on TRUE speedStick RotateDiscDragger { rotation ") +
                            turn + " } }\n");
        testing::internal::CaptureStderr();
        std::string error;
        SoSeparator *scene = platform::readSceneFile(file, error);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(scene, nullptr) << error;
        Held<SoSeparator> read(scene);
        EXPECT_EQ(suitetest::occurrences(err, "RotorMotor: the speedStick rotation is not a finite number; the motor "
                                              "keeps its speed of 1 rad/s\n"),
                  1)
            << err;
        RotorMotor *m = static_cast<RotorMotor *>(read->getChild(0));
        world->setScene(read.get());
        const float *q = stickOf(m)->rotation.getValue().getValue();
        EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]) && std::isfinite(q[3]));
        const float start = tick(m, 0);
        EXPECT_NEAR(tick(m, 2) - start, 2, 1e-4f);
        world->setScene(nullptr);
    }
}

TEST_F(MotorTest, OnFieldSwitchesTheButtonAndTheEngine) {
    RotorMotor *m = addMotor();
    m->on = TRUE;
    EXPECT_TRUE(buttonOf(m)->isOn.getValue());
    float start = tick(m, 0);
    EXPECT_NEAR(tick(m, 1) - start, 1, 1e-4f);
    // The look follows only presses; the next press flips from the new state.
    EXPECT_EQ(partOf<SoSwitch>(buttonOf(m), "buttonSwitch")->whichChild.getValue(), Button::NORMAL_LOOK);
    press(m);
    EXPECT_FALSE(buttonOf(m)->isOn.getValue());
    float frozen = tick(m, 0);
    EXPECT_NEAR(tick(m, 1), frozen, 1e-6f);
}

// The body goes with its axle; after undoConnections neither the turn nor
// the following goes on, and the axle still keeps its own turn.
TEST_F(MotorTest, BodyFollowsTheAxleUntilTheConnectionsComeDown) {
    RotorMotor *m = addMotor(SbVec3f(1, 2, 0));
    EXPECT_EQ(m->origin.getValue(), SbVec3f(1, 2, 0));
    axleOf(m)->origin.setValue(-1, 0.5f, 0);
    EXPECT_EQ(m->origin.getValue(), SbVec3f(-1, 0.5f, 0));
    EXPECT_EQ(partOf<SoTranslation>(m, "originTranslator")->translation.getValue(), SbVec3f(-1, 0.5f, 0));

    press(m);
    tick(m, 0);
    m->undoConnections(0);
    float stopped = axleOf(m)->zRotation.getValue();
    EXPECT_NEAR(tick(m, 1), stopped, 1e-6f);
    axleOf(m)->origin.setValue(3, 3, 0);
    EXPECT_EQ(m->origin.getValue(), SbVec3f(-1, 0.5f, 0));
    EXPECT_FALSE(axleOf(m)->canFollowRot.getValue());
}

TEST_F(MotorTest, ZPlaneTakesTheTranslatorOnlyWhenItIsElsewhere) {
    RotorMotor *m = addMotor(SbVec3f(1, 2, 0));
    SoTranslation *toOrigin = partOf<SoTranslation>(m, "originTranslator");
    toOrigin->translation.disconnect();
    toOrigin->translation.setValue(7, 7, -1);
    m->setZPlane(-1);
    EXPECT_EQ(toOrigin->translation.getValue(), SbVec3f(7, 7, -1)) << "already at the plane";
    m->setZPlane(2);
    EXPECT_EQ(toOrigin->translation.getValue(), SbVec3f(1, 2, 2));
    EXPECT_EQ(axleOf(m)->origin.getValue(), SbVec3f(1, 2, 2));
}

// A wheel mounted on the motor turns with it; a motor axle that follows
// another axle keeps the motor's turn.
TEST_F(MotorTest, MotorDrivesAWheelAndKeepsItsTurnWhenLed) {
    RotorMotor *m = addMotor(SbVec3f(0, 0, -0.5f));
    Wheel *w = new Wheel;
    partOf<Axle>(w, "originAxle")->origin.setValue(2, 2, 0.5f);
    world->addPiece(w);
    dropShaft(partOf<Axle>(w, "originAxle"), SbVec3f(0.1f, 0, 0.5f));
    ASSERT_EQ(partOf<Axle>(w, "originAxle")->getLeader(), axleOf(m));
    press(m);
    float start = tick(m, 0);
    tick(m, 1);
    EXPECT_NEAR(w->zRotation.getValue() - start, 1, 1e-4f);
    SbVec3f rim = partOf<Axle>(w, "inertAxle")->origin.getValue();
    EXPECT_NEAR(rim[0], cosf(w->zRotation.getValue()), 1e-4f);
    EXPECT_NEAR(rim[1], sinf(w->zRotation.getValue()), 1e-4f);

    Axle *leader = new Axle;
    leader->origin.setValue(4, 0, 1);
    leader->zRotation = 3;
    world->addPiece(leader);
    dropShaft(axleOf(m), SbVec3f(4.1f, 0, -0.5f));
    ASSERT_EQ(axleOf(m)->getLeader(), leader);
    EXPECT_EQ(m->origin.getValue(), SbVec3f(4, 0, -0.5f));
    float led = tick(m, 0);
    EXPECT_NEAR(tick(m, 1) - led, 1, 1e-4f) << "the turn still comes from the motor";
    EXPECT_NEAR(w->zRotation.getValue(), axleOf(m)->zRotation.getValue(), 1e-6f);
}

// A reopened scene goes on from the turn it was saved with: the motor's
// axle, the wheel it drives and the rim do not jump back to the start.
TEST_F(MotorTest, ReopenedMotorGoesOnFromItsSavedTurn) {
    const char scene[] = "RotorMotor { on TRUE axle DEF motor Axle { zRotation 19.1 } }\n"
                         "Wheel { radius 1 zRotation 19.1\n"
                         "  originAxle Axle { leadingAxle USE motor zRotation 19.1 }\n"
                         "  inertAxle Axle { origin 0.98817 0.15331 0 } }\n";
    std::string text = scene;
    float saved = 19.1f;
    // The engine switched on by reading counts from the time of day, which
    // the real-time field follows in the program: so here too. What reading
    // the scene takes passes meanwhile, a good part of a second under
    // Valgrind; a turn lost on reopening is many times that.
    const float sameMoment = 0.25f;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "as written by hand" : "as saved again");
        now = SbTime::getTimeOfDay().getValue();
        realTime->setValue(SbTime(now));
        world->setScene(suitetest::readScene(text));
        RotorMotor *m = static_cast<RotorMotor *>(world->scene->getChild(0));
        Wheel *w = static_cast<Wheel *>(world->scene->getChild(1));
        ASSERT_TRUE(m->isOfType(RotorMotor::getClassTypeId()) && w->isOfType(Wheel::getClassTypeId()));
        EXPECT_NEAR(tick(m, 0), saved, sameMoment);
        EXPECT_NEAR(w->zRotation.getValue(), saved, sameMoment);
        const SbVec3f rim = partOf<Axle>(w, "inertAxle")->origin.getValue();
        EXPECT_NEAR(rim[0], cosf(saved), sameMoment);
        EXPECT_NEAR(rim[1], sinf(saved), sameMoment);
        const float start = tick(m, 0);
        saved = tick(m, 0.5);
        EXPECT_NEAR(saved - start, 0.5f, 1e-4f) << "and runs on from there";
        text = suitetest::writeScene(world->scene);
    }
}

// Saving a running motor keeps it running, button and engine alike; the
// file holds the motor as it is stored (off, its axle and stick), without
// the parts rebuilt on reading.
TEST_F(MotorTest, WritingKeepsARunningMotorRunning) {
    RotorMotor *m = addMotor(SbVec3f(1, 0, 0));
    setStick(m, 0.5f);
    press(m);
    float start = tick(m, 0);
    std::string text = suitetest::writeScene(world->scene);
    EXPECT_TRUE(buttonOf(m)->isOn.getValue());
    EXPECT_TRUE(m->getElapsedTimeEngine()->on.getValue());
    EXPECT_NEAR(tick(m, 0), start, 1e-4f) << "no jump";
    EXPECT_NEAR(tick(m, 2) - start, 1, 1e-4f);
    suitetest::writeScene(world->scene);
    EXPECT_NEAR(tick(m, 2) - start, 2, 1e-4f) << "still running after the second save";
    press(m);
    EXPECT_FALSE(buttonOf(m)->isOn.getValue()) << "one press still switches it off";

    for (const char *absent : {"originTranslator", "body", "fields [", "on\tTRUE", "ElapsedTime"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    for (const char *present : {"RotorMotor", "axle", "speedStick", "rotation\t0 0 1  0.5"})
        EXPECT_NE(text.find(present), std::string::npos) << present << "\n" << text;

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_NE(read.get(), nullptr) << text;
    RotorMotor *m2 = static_cast<RotorMotor *>(read->getChild(0));
    ASSERT_TRUE(m2->isOfType(RotorMotor::getClassTypeId()));
    EXPECT_FALSE(m2->on.getValue());
    EXPECT_FALSE(buttonOf(m2)->isOn.getValue()) << "read as stored: off";
    axleOf(m2)->origin.setValue(2, 2, 0);
    EXPECT_EQ(m2->origin.getValue(), SbVec3f(2, 2, 0));
    press(m2);
    float readStart = tick(m2, 0);
    EXPECT_NEAR(tick(m2, 1) - readStart, 0.5f, 1e-4f);
}

TEST_F(MotorTest, StoredOnStartsTheMotorAndCodeStillSwitchesItAcrossWrites) {
    Held<SoSeparator> read(suitetest::readScene("RotorMotor { on TRUE }"));
    ASSERT_NE(read.get(), nullptr);
    RotorMotor *m = static_cast<RotorMotor *>(read->getChild(0));
    EXPECT_TRUE(buttonOf(m)->isOn.getValue());
    float start = tick(m, 0);
    EXPECT_NEAR(tick(m, 1) - start, 1, 1e-4f);
    // `on` set while the connections are down wins over the held state.
    m->undoConnections(0);
    m->on = FALSE;
    m->setUpConnections(TRUE, FALSE);
    EXPECT_FALSE(buttonOf(m)->isOn.getValue());
    EXPECT_FALSE(m->getElapsedTimeEngine()->on.getValue());
}

TEST_F(MotorTest, MotorWithoutButtonObeysItsOnField) {
    Held<SoSeparator> read(suitetest::readScene("RotorMotor { onOffButton NULL }"));
    ASSERT_NE(read.get(), nullptr);
    RotorMotor *m = static_cast<RotorMotor *>(read->getChild(0));
    ASSERT_EQ(buttonOf(m), nullptr);
    float start = tick(m, 0);
    EXPECT_NEAR(tick(m, 1), start, 1e-6f) << "off as stored";
    m->on = TRUE;
    start = tick(m, 0);
    EXPECT_NEAR(tick(m, 1) - start, 1, 1e-4f);
    // Writing gives it a button, which takes over the running state.
    suitetest::writeScene(read.get());
    ASSERT_NE(buttonOf(m), nullptr);
    EXPECT_TRUE(buttonOf(m)->isOn.getValue());
    start = tick(m, 0);
    EXPECT_NEAR(tick(m, 1) - start, 1, 1e-4f);
}

// Pieces made while the resource file is loaded wear its named looks.
TEST_F(MotorTest, PiecesWearTheirResourceLooks) {
    SoInput in;
    ASSERT_TRUE(in.openFile(COGBENCH_DATA_DIR "/cogbenchResourceFile.iv"));
    Held<SoSeparator> resources(SoDB::readAll(&in));
    Held<RotorMotor> motor;
    Held<Wheel> wheel;
    struct Case {
        SoBaseKit *kit;
        const char *part, *name;
    } cases[] = {
        {motor.get(), "body", "rotorMotorBody"},
        {motor.get(), "onOffButton.buttonGeom", "rotorMotorButtonGeom"},
        {motor.get(), "onOffButton.buttonActiveGeom", "rotorMotorButtonActiveGeom"},
        {motor.get(), "onOffButton.buttonText", "rotorMotorButtonText"},
        {motor.get(), "onOffButton.buttonActiveText", "rotorMotorButtonActiveText"},
        {motor.get(), "speedStick.rotator", "rotorMotorSpeedStickGeom"},
        {motor.get(), "speedStick.rotatorActive", "rotorMotorSpeedStickGeomActive"},
        {wheel.get(), "oneDScaleGeom", "wheelOneDScaleGeom"},
        {wheel.get(), "appearance.material", "wheelMaterial"},
        {wheel.get(), "rotatorRing.rotator", "wheelRotator"},
        {wheel.get(), "rotatorRing.rotatorActive", "wheelRotatorActive"},
        {wheel.get(), "sizingRing.scaler", "wheelScaler"},
        {wheel.get(), "sizingRing.scalerActive", "wheelScalerActive"},
    };
    for (const Case &c : cases) {
        SoNode *named = SoNode::getByName(c.name);
        ASSERT_NE(named, nullptr) << c.name;
        EXPECT_EQ(partAt(c.kit, c.part), named) << c.part;
    }
}

} // namespace

namespace {

// Files that leave parts out or put wrong nodes in them read without harm:
// each reads, the piece still lists only real axles, writes, and what it
// writes reads back as the same kind of piece.
TEST_F(MotorTest, FilesWithMissingOrWrongPartsReadWithoutHarm) {
    const char *const texts[] = {
        "Wheel { originAxle NULL inertAxle NULL rotatorRing NULL sizingRing NULL }",
        "Wheel { originAxle Cube { } inertAxle Cube { } rotatorRing Cube { } sizingRing Cube { } }",
        "Wheel { radius -2 offsetRotation 1e30 }",
        "RotorMotor { axle NULL speedStick NULL }",
        "RotorMotor { axle Cube { } speedStick Cube { } onOffButton Cube { } }",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        testing::internal::CaptureStderr();
        SoSeparator *scene = suitetest::readScene(text);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(scene, nullptr) << "the file must read";
        Held<SoSeparator> read(scene);
        ASSERT_EQ(read->getNumChildren(), 1);
        MechPiece *piece = static_cast<MechPiece *>(read->getChild(0));
        ASSERT_TRUE(piece->isOfType(MechPiece::getClassTypeId()));
        SbPList *axles = piece->getAxlePtrs();
        for (int i = 0; i < axles->getLength(); i++) {
            SoNode *axle = static_cast<SoNode *>((*axles)[i]);
            ASSERT_NE(axle, nullptr);
            EXPECT_TRUE(axle->isOfType(Axle::getClassTypeId())) << axle->getTypeId().getName().getString();
        }
        world->setScene(read.get());
        tick(nullptr, 1);
        const std::string written = suitetest::writeScene(read.get());
        Held<SoSeparator> again(suitetest::readScene(written));
        ASSERT_NE(again.get(), nullptr) << written;
        ASSERT_EQ(again->getNumChildren(), 1) << written;
        EXPECT_EQ(again->getChild(0)->getTypeId(), piece->getTypeId()) << written;
        world->setScene(nullptr);
    }
}

} // namespace
