// WorldInfo's piece factories: one for each kind of piece on the strip.

#include "workspace/WorldInfo.h"

#include "pieces/Arrow.h"
#include "pieces/Axle.h"
#include "pieces/Bell.h"
#include "pieces/DoubleArrow.h"
#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "pieces/RotorMotor.h"
#include "pieces/Wheel.h"
#include "workspace/PartValues.h"

void WorldInfo::addNewAxle() {
    Axle *axle = new Axle;
    // None of these factories gives up the reference it takes, so bringIntoWorld receives each
    // piece with at least one.
    axle->ref();
    axle->origin.setValue(0, 1, 0);
    bringIntoWorld(axle);
}

void WorldInfo::addNewRigidStrut() {
    // No values are set here, so the strut goes in with its constructor's defaults.
    RigidStrut *strut = new RigidStrut;
    strut->ref();
    bringIntoWorld(strut);
}

void WorldInfo::addNewDoubleStrut() {
    DoubleStrut *strut = new DoubleStrut;
    strut->ref();
    // Set in three steps: the axle at x 0 and y 2.732, then both sizes, then the axles at x -1.5
    // and 1.5, level at y 1 and mirrored about the first.
    setPartValues(strut, {{"strut1.endPointAxle", "origin 0 2.732 0"}});
    strut->size1 = 2;
    strut->size2 = 2;
    setPartValues(strut, {{"strut1.originAxle", "origin -1.5 1 0"}, {"strut2.endPointAxle", "origin 1.5 1 0"}});
    bringIntoWorld(strut);
}

void WorldInfo::addNewWheel() {
    Wheel *wheel = new Wheel;
    wheel->ref();
    setPartValues(wheel, {{"originAxle", "origin -1 1.5 0"}});
    wheel->radius = 1;
    wheel->zRotation = 0;
    bringIntoWorld(wheel);
}

void WorldInfo::addNewArrow() {
    Arrow *arrow = new Arrow;
    arrow->ref();
    // The second axle is offset by (1, 1, 0), 45 degrees upwards and about 1.41 away; the length
    // of 3 is given separately.
    setPartValues(arrow, {{"originAxle", "origin 0 1 0"}, {"dirPointAxle", "origin 1 2 0"}});
    arrow->length = 3;
    bringIntoWorld(arrow);
}

void WorldInfo::addNewDoubleArrow() {
    DoubleArrow *arrows = new DoubleArrow;
    arrows->ref();
    // A dotted name reaches an axle inside an arrow, while the plain name sets a field of the
    // arrow itself.
    setPartValues(arrows, {{"arrow1.originAxle", "origin 0 2 0"},
                           {"arrow2.originAxle", "origin 3 1 0"},
                           {"arrow1", "length 1.5"},
                           {"arrow2", "length 2.5"}});
    bringIntoWorld(arrows);
}

void WorldInfo::addNewBell() {
    Bell *bell = new Bell;
    bell->ref();
    setPartValues(bell, {{"arrow1.originAxle", "origin -1 2 0"},
                         {"arrow2.originAxle", "origin 3 1 0"},
                         {"arrow1", "length 1.5"},
                         {"arrow2", "length 1.0"}});
    // Set even though it is the default, so the file names the sound.
    bell->soundFileName = "sounds/bell.aiff";
    bringIntoWorld(bell);
}

void WorldInfo::addNewRotorMotor() {
    RotorMotor *motor = new RotorMotor;
    motor->ref();
    // Set before bringIntoWorld, so the motor arrives switched off.
    motor->on = FALSE;
    setPartValues(motor, {{"axle", "origin 0 1 0"}});
    bringIntoWorld(motor);
}
