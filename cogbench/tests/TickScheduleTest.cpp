// The tick schedule carries a motor's turn through a mechanism as the
// toolkit's notification would: after ticks run by the schedule, the
// toolkit, carrying the same turn through the network again, finds nothing
// left to change, also when the wiring changed between ticks; and networks
// the schedule does not take on tick through the toolkit.

#include "tests/ChainScene.h"
#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"
#include "tests/ShaftDrop.h"

#include "pieces/Axle.h"
#include "pieces/AxleLeg.h"
#include "pieces/AxleShaft.h"
#include "pieces/RigidStrut.h"
#include "pieces/RotorMotor.h"
#include "pieces/TickSchedule.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/engines/SoElapsedTime.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <functional>
#include <string>

namespace {

// A motor turning a wheel whose rim leads the start axle of each piece
// after it; `pieces` are their texts, each with "%RIM%" for the rim.
std::string drivenBy(const std::string &pieces, const char *more = "") {
    return std::string("#Inventor V2.1 ascii\n\nSeparator {\n"
                       "  RotorMotor { on TRUE axle DEF motor Axle { origin 0 0 0 } }\n"
                       "  Wheel { radius 1\n"
                       "    originAxle Axle { origin 0 0 0 leadingAxle USE motor }\n"
                       "    inertAxle DEF rim Axle { origin 1 0 0 } }\n") +
           pieces + more + "}\n";
}

struct Case {
    const char *name;
    std::string scene;
    bool scheduled; // whether the schedule may take it on
    // Done to the world before the tick of that number.
    std::function<void(WorldInfo &, int)> between;
    // Whether every shaft and leg must be drawn where the toolkit draws it
    // (every case so far).
    bool motionsCompared = true;
};

// Reads every field of every node below `node`, kits' parts included, as a
// redraw and more would: what is still to be evaluated is evaluated, so
// that a written scene shows where everything is.
void readEverything(SoNode *node, int depth = 0) {
    SoFieldList fields;
    node->getFields(fields);
    for (int i = 0; i < fields.getLength(); i++)
        fields[i]->evaluate();
    SoChildList *children = nullptr;
    if (node->isOfType(SoBaseKit::getClassTypeId()))
        children = static_cast<SoBaseKit *>(node)->getChildren();
    else if (node->isOfType(SoGroup::getClassTypeId()))
        children = static_cast<SoGroup *>(node)->getChildren();
    for (int i = 0; children && depth < 100 && i < children->getLength(); i++)
        readEverything((*children)[i], depth + 1);
}

// Where each shaft and leg dragger is drawn: its motion matrix, which the
// file does not hold.
std::string motionsOf(SoSeparator *scene) {
    std::string text;
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    for (SoType type : {AxleShaft::getClassTypeId(), AxleLeg::getClassTypeId()}) {
        SoSearchAction search;
        search.setType(type);
        search.setInterest(SoSearchAction::ALL);
        search.setSearchingAll(TRUE);
        search.apply(scene);
        for (int i = 0; i < search.getPaths().getLength(); i++) {
            SoNode *tail = static_cast<SoFullPath *>(search.getPaths()[i])->getTail();
            SoNode *motion = type == AxleShaft::getClassTypeId() ? static_cast<AxleShaft *>(tail)->motionMatrixNode()
                                                                  : static_cast<AxleLeg *>(tail)->motionMatrixNode();
            if (!motion || !motion->isOfType(SoMatrixTransform::getClassTypeId())) {
                text += "no motion matrix\n";
                continue;
            }
            const SbMatrix &m = static_cast<SoMatrixTransform *>(motion)->matrix.getValue();
            char row[96];
            snprintf(row, sizeof row, "%s %g %g %g\n", type.getName().getString(), m[3][0], m[3][1], m[3][2]);
            text += row;
        }
    }
    SoBaseKit::setSearchingChildren(searching);
    return text;
}

std::string written(SoSeparator *scene, bool withMotions = true) {
    readEverything(scene);
    // The motions before the text: writing re-wires every piece, which puts
    // each handle where its axle is and would hide one left behind.
    const std::string motions = withMotions ? motionsOf(scene) : "";
    return suitetest::writeScene(scene) + motions;
}

class TickScheduleTest : public CogbenchTest {
  protected:
    void TearDown() override { TickSchedule::setBypassed(false); }

    // Ticks the scene, the schedule on or off, and gives it as written then
    // and as written once the toolkit has carried the motors' turn through
    // the whole network again: where a tick left anything short of where
    // the toolkit puts it for that turn, the two differ.
    void run(const Case &c, bool scheduled) {
        SCOPED_TRACE(std::string(c.name) + (scheduled ? ", scheduled" : ", through the toolkit"));
        TickSchedule::setBypassed(!scheduled);
        SoSFTime *realTime = static_cast<SoSFTime *>(SoDB::getGlobalField("realTime"));
        double now = SbTime::getTimeOfDay().getValue();
        realTime->setValue(SbTime(now));
        WorldInfo world;
        world.setScene(suitetest::readScene(c.scene));
        const std::string read = written(world.scene, c.motionsCompared);
        bool ran = false;
        SoSensorManager *sensors = SoDB::getSensorManager();
        for (int i = 0; i < 12; i++) {
            if (c.between)
                c.between(world, i);
            now += 0.037;
            realTime->setValue(SbTime(now));
            for (int round = 0; round < 100 && sensors->isDelaySensorPending(); round++)
                sensors->processDelayQueue(FALSE);
            ran = ran || world.tickSchedule.ranLastTick();
            // As the redraw after each tick reads what it draws: a field
            // left unread stops the next tick's notification.
            readEverything(world.scene);
            // Writing takes every connection down and up: the schedule is
            // built again after it.
            if (i == 6)
                suitetest::writeScene(world.scene);
        }
        EXPECT_EQ(ran, scheduled && c.scheduled);
        const std::string ticked = written(world.scene, c.motionsCompared);
        EXPECT_NE(ticked, read) << "the mechanism turned";

        TickSchedule::setBypassed(true);
        SoSearchAction search;
        search.setType(RotorMotor::getClassTypeId());
        search.setInterest(SoSearchAction::ALL);
        search.apply(world.scene);
        for (int m = 0; m < search.getPaths().getLength(); m++)
            static_cast<RotorMotor *>(search.getPaths()[m]->getTail())->getAxle()->zRotation.touch();
        for (int round = 0; round < 100 && sensors->isDelaySensorPending(); round++)
            sensors->processDelayQueue(FALSE);
        EXPECT_EQ(ticked, written(world.scene, c.motionsCompared));
    }

    void expectAlike(const Case &c) {
        run(c, false);
        run(c, true);
    }
};

RigidStrut *strutAt(WorldInfo &world, int child) {
    SoNode *node = world.scene->getChild(child);
    return node->isOfType(RigidStrut::getClassTypeId()) ? static_cast<RigidStrut *>(node) : nullptr;
}

TEST_F(TickScheduleTest, TicksEndAsTheToolkitsDo) {
    const std::string strut = "  Strut { origin 1 0 0 endPoint 2 1 0\n"
                              "    originAxle Axle { origin 1 0 0 leadingAxle USE rim }\n"
                              "    endPointAxle Axle { origin 2 1 0 } }\n";
    const std::string stack = "  Axle { origin 0 0 0.5 leadingAxle USE motor }\n"
                              "  RigidStrut { origin 1 0 0.5\n"
                              "    originAxle Axle { origin 1 0 0.5 leadingAxle USE rim }\n"
                              "    endPointAxle DEF far Axle { origin 1 2 0.5 pinActivationDist -1 } }\n"
                              "  Axle { origin 1 2 1 leadingAxle USE far }\n";
    const std::string secondMotor = "  RotorMotor { on TRUE origin 5 0 0 axle DEF motor2 Axle { origin 5 0 0 } }\n"
                                    "  Wheel { radius 0.5 origin 5 0 0\n"
                                    "    originAxle Axle { origin 5 0 0 leadingAxle USE motor2 }\n"
                                    "    inertAxle Axle { origin 5.5 0 0 } }\n";
    const std::string doubleStrut = "  DoubleStrut { origin 1 0 0 endPoint 3 0 0 size1 1.2 size2 1.2\n"
                                    "    strut1 Strut { origin 1 0 0 endPoint 2 0.66 0\n"
                                    "      originAxle Axle { origin 1 0 0 leadingAxle USE rim }\n"
                                    "      endPointAxle Axle { origin 2 0.66 0 pinActivationDist -1 } }\n"
                                    "    strut2 Strut { origin 2 0.66 0 endPoint 3 0 0\n"
                                    "      originAxle Axle { origin 2 0.66 0 }\n"
                                    "      endPointAxle Axle { origin 3 0 0 } } }\n";
    const Case cases[] = {
        {"a chain of rigid struts", chainScene(6), true, nullptr},
        {"followers stacked on the motor and a strut's end", drivenBy(stack), true, nullptr},
        {"two motors", drivenBy(stack, secondMotor.c_str()), true, nullptr},
        {"a strut stretched from the rim", drivenBy(strut), true, nullptr},
        {"a double strut hanging from the rim", drivenBy(doubleStrut), false, nullptr},
    };
    for (const Case &c : cases)
        expectAlike(c);
}

// Deleting a piece, re-locking an axle and opening a new scene between
// ticks: the schedule lets go and is built again, and still ends alike.
TEST_F(TickScheduleTest, ChangesOfWiringBetweenTicksEndAlike) {
    const Case cases[] = {
        {"a strut deleted", chainScene(6), true,
         [](WorldInfo &world, int tick) {
             if (tick == 4)
                 world.deletePiece(strutAt(world, 5));
         }},
        {"an axle locked onto another leader", chainScene(6), true,
         [](WorldInfo &world, int tick) {
             if (tick != 4)
                 return;
             // The last strut's start leaves the chain for the wheel's rim.
             RigidStrut *last = strutAt(world, world.scene->getNumChildren() - 1);
             Axle *start = partOf<Axle>(last, "originAxle");
             Axle *rim = partOf<Axle>(static_cast<SoBaseKit *>(world.scene->getChild(1)), "inertAxle");
             dropShaft(start, rim->origin.getValue() + SbVec3f(0.01f, 0, 0));
         }},
        {"a new scene", chainScene(3), true,
         [](WorldInfo &world, int tick) {
             if (tick == 4)
                 world.setScene(suitetest::readScene(chainScene(5)));
         }},
    };
    for (const Case &c : cases)
        expectAlike(c);
}

// A tick the schedule runs is heard above the scene once, as a redraw
// needs; the axle it drives turns as the toolkit would turn it.
TEST_F(TickScheduleTest, AScheduledTickIsHeardAboveTheScene) {
    SoSFTime *realTime = static_cast<SoSFTime *>(SoDB::getGlobalField("realTime"));
    double now = SbTime::getTimeOfDay().getValue();
    realTime->setValue(SbTime(now));
    WorldInfo world;
    world.setScene(suitetest::readScene(chainScene(4)));
    int heard = 0;
    SoNodeSensor sensor([](void *count, SoSensor *) { ++*static_cast<int *>(count); }, &heard);
    sensor.setPriority(0);
    sensor.attach(world.scene);
    SoSensorManager *sensors = SoDB::getSensorManager();
    for (int i = 0; i < 3; i++) {
        heard = 0;
        now += 0.05;
        realTime->setValue(SbTime(now));
        for (int round = 0; round < 100 && sensors->isDelaySensorPending(); round++)
            sensors->processDelayQueue(FALSE);
    }
    ASSERT_TRUE(world.tickSchedule.ranLastTick());
    EXPECT_GT(world.tickSchedule.stepCount(), 4u * 10);
    EXPECT_EQ(heard, 1) << "one notification of the scene per tick";
}

} // namespace
