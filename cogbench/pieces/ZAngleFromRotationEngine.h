#ifndef COGBENCH_Z_ANGLE_FROM_ROTATION_ENGINE_H
#define COGBENCH_Z_ANGLE_FROM_ROTATION_ENGINE_H

// ZAngleFromRotationEngine: the rotation of a dragger that turns about its z
// axis, as a signed angle about +z.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFRotation.h>

class ZAngleFromRotationEngine : public CheckingEngine {
    SO_ENGINE_HEADER(ZAngleFromRotationEngine);

  public:
    SoSFRotation inRotation;
    SoEngineOutput outAngle; // SoSFFloat, radians

    static void initClass();
    ZAngleFromRotationEngine();

  protected:
    virtual ~ZAngleFromRotationEngine();

  private:
    virtual void evaluate();
};

#endif
