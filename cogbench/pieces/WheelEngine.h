#ifndef COGBENCH_WHEEL_ENGINE_H
#define COGBENCH_WHEEL_ENGINE_H

// WheelEngine: a wheel's centre, turn, rim offset and radius to the rim
// point and the scales that size the wheel's geometry.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

class WheelEngine : public CheckingEngine {
    SO_ENGINE_HEADER(WheelEngine);

  public:
    SoSFVec3f origin;
    SoSFFloat angle;
    SoSFFloat offsetAngle;
    SoSFFloat radius;

    SoEngineOutput totalRot;       // SoSFFloat: angle + offsetAngle
    SoEngineOutput endPointOffset; // SoSFVec3f: (r, 0, 0)
    SoEngineOutput oneDScale;      // SoSFVec3f: (r, 1, 1)
    SoEngineOutput twoDScale;      // SoSFVec3f: (r, r, 1)
    SoEngineOutput threeDScale;    // SoSFVec3f: (r, r, r)
    SoEngineOutput endPointLoc;    // SoSFVec3f: the rim point

    static void initClass();
    WheelEngine();

  protected:
    virtual ~WheelEngine();

  private:
    virtual void evaluate();
};

#endif
