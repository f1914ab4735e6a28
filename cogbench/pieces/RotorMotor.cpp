#include "pieces/RotorMotor.h"

#include "pieces/Axle.h"
#include "pieces/BarGeometry.h"
#include "pieces/ToggleButton.h"
#include "pieces/ZAngleFromRotationEngine.h"

#include <Inventor/draggers/SoRotateDiscDragger.h>
#include <Inventor/engines/SoCalculator.h>
#include <Inventor/engines/SoElapsedTime.h>

#include <cmath>
#include <cstdio>

SO_KIT_SOURCE(RotorMotor);

void RotorMotor::initClass() {
    SO_KIT_INIT_CLASS(RotorMotor, MotorBase, "MotorBase");
}

RotorMotor::RotorMotor() {
    SO_KIT_CONSTRUCTOR(RotorMotor);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(axle, Axle, TRUE, topSeparator, originTranslator, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(speedStick, SoRotateDiscDragger, TRUE, geomSeparator, , TRUE);
    SO_KIT_INIT_INSTANCE();

    elapsedTimeEngine = nullptr;
    zAngleEngine = nullptr;
    turnEngine = nullptr;
    getAnyPart("axle", TRUE, FALSE, FALSE);
    getAnyPart("speedStick", TRUE, FALSE, FALSE);
    char stickPart[] = "speedStick", oneRadianPerSecond[] = "rotation 0 0 1 1";
    set(stickPart, oneRadianPerSecond);
    soundStickTurn = SbRotation(SbVec3f(0, 0, 1), 1);
    setPartAsDefault("body", "rotorMotorBody", TRUE);

    elapsedTimeEngine = new SoElapsedTime;
    elapsedTimeEngine->ref();
    zAngleEngine = new ZAngleFromRotationEngine;
    zAngleEngine->ref();
    turnEngine = new SoCalculator;
    turnEngine->ref();
    turnEngine->expression = "oa = a + b";

    RotorMotor::setUpConnections(TRUE, TRUE);
}

RotorMotor::~RotorMotor() {
    if (elapsedTimeEngine)
        elapsedTimeEngine->unref();
    if (zAngleEngine)
        zAngleEngine->unref();
    if (turnEngine)
        turnEngine->unref();
}

SbBool RotorMotor::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    MotorBase::setUpConnections(TRUE, FALSE);

    ToggleButton *button = getButton();
    if (button) {
        button->setPartAsDefault("buttonGeom", "rotorMotorButtonGeom", TRUE);
        button->setPartAsDefault("buttonActiveGeom", "rotorMotorButtonActiveGeom", TRUE);
        button->setPartAsDefault("buttonText", "rotorMotorButtonText", TRUE);
        button->setPartAsDefault("buttonActiveText", "rotorMotorButtonActiveText", TRUE);
    }
    SoRotateDiscDragger *stick = static_cast<SoRotateDiscDragger *>(getAnyPart("speedStick", TRUE, FALSE, FALSE));
    stick->setPartAsDefault("rotator", "rotorMotorSpeedStickGeom", TRUE);
    stick->setPartAsDefault("rotatorActive", "rotorMotorSpeedStickGeomActive", TRUE);
    keepSoundStickTurn(stick);

    connectFromField(&stick->rotation, &zAngleEngine->inRotation);
    // A motor whose file took its button away still obeys its `on`; the
    // engine's own default would run it for ever.
    connectFromField(button ? static_cast<SoField *>(&button->isOn) : &on, &elapsedTimeEngine->on);
    connectFromEngine(&zAngleEngine->outAngle, &elapsedTimeEngine->speed);

    Axle *theAxle = static_cast<Axle *>(getAnyPart("axle", FALSE, FALSE, FALSE));
    if (theAxle) {
        // The turn goes on from the angle the axle holds now (read from a
        // file, or kept while the connections were down): the time already
        // run is taken off once.
        connectFromEngine(&elapsedTimeEngine->timeOut, &turnEngine->a);
        if (!theAxle->zRotation.isConnected()) {
            const float run = turnEngine->a.getNum() > 0 ? turnEngine->a[0] : 0;
            turnEngine->b = theAxle->zRotation.getValue() - run;
        }
        connectFromEngine(&turnEngine->oa, &theAxle->zRotation);
        theAxle->canFollowRot = FALSE;
        theAxle->origin = origin.getValue();
        connectFromField(&theAxle->origin, &origin);
    }
    connectionsSetUp = TRUE;
    return FALSE;
}

// A turn that is no finite number (a file's "nan" or "inf") would make the
// speed, and with it the axle's angle and all it drives, NaN for ever.
void RotorMotor::keepSoundStickTurn(SoRotateDiscDragger *stick) {
    const SbRotation turn = stick->rotation.getValue();
    const float *q = turn.getValue();
    if (std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]) && std::isfinite(q[3])) {
        soundStickTurn = turn;
        return;
    }
    fprintf(stderr, "RotorMotor: the speedStick rotation is not a finite number; the motor keeps its speed of %g rad/s\n",
            BarGeometry::signedZAngle(soundStickTurn));
    // The handle holds the turn in its motion matrix too, and would write
    // the NaN back from there: the matrix is set, and the field follows.
    SbMatrix turnMatrix;
    turnMatrix.setRotate(soundStickTurn);
    stick->setMotionMatrix(turnMatrix);
}

SbBool RotorMotor::undoConnections(int) {
    disconnectField(elapsedTimeEngine->on);
    disconnectField(elapsedTimeEngine->speed);
    disconnectField(zAngleEngine->inRotation);
    Axle *theAxle = static_cast<Axle *>(getAnyPart("axle", FALSE, FALSE, FALSE));
    if (theAxle)
        disconnectField(theAxle->zRotation);
    disconnectField(turnEngine->a);
    disconnectField(origin);
    MotorBase::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

Axle *RotorMotor::getAxle() {
    SoNode *node = getAnyPart("axle", FALSE, FALSE, FALSE);
    return node && node->isOfType(Axle::getClassTypeId()) ? static_cast<Axle *>(node) : nullptr;
}

SbPList *RotorMotor::getAxlePtrs() {
    SoNode *theAxle = getAnyPart("axle", TRUE, FALSE, FALSE);
    SbPList *list = MechPiece::getAxlePtrs();
    if (list->getLength() != 1 || list->find(theAxle) < 0) {
        list->truncate(0);
        list->append(theAxle);
    }
    return list;
}
