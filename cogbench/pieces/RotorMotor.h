#ifndef COGBENCH_ROTOR_MOTOR_H
#define COGBENCH_ROTOR_MOTOR_H

// RotorMotor: a motor that turns its axle while its button is on, at the
// speed stick's signed angle in radians per second. The body follows the
// axle; the axle keeps the motor's turn even when it follows a leader.

#include "pieces/MotorBase.h"

#include <Inventor/SbLinear.h>

class Axle;
class SoCalculator;
class SoElapsedTime;
class SoRotateDiscDragger;
class ZAngleFromRotationEngine;

class RotorMotor : public MotorBase {
    SO_KIT_HEADER(RotorMotor);
    SO_KIT_CATALOG_ENTRY_HEADER(axle);
    SO_KIT_CATALOG_ENTRY_HEADER(speedStick);

  public:
    static void initClass();
    RotorMotor();

    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    SbPList *getAxlePtrs() override;
    // The axle the motor turns, or NULL.
    Axle *getAxle();
    SbBool undoConnections(int) override;

    SoElapsedTime *getElapsedTimeEngine() const { return elapsedTimeEngine; }

  protected:
    ~RotorMotor() override;

  private:
    SoElapsedTime *elapsedTimeEngine;
    ZAngleFromRotationEngine *zAngleEngine;
    // The axle's turn: the angle it held when wired (as read from a file)
    // plus the time run since, so a reopened motor goes on from there.
    SoCalculator *turnEngine;
    // The stick's last turn that was a finite rotation: put back in place
    // of one that is not, with a message.
    SbRotation soundStickTurn;
    void keepSoundStickTurn(SoRotateDiscDragger *stick);
};

#endif
