#ifndef COGBENCH_SHADOW_H
#define COGBENCH_SHADOW_H

// Shadow: a matrix transform that projects everything after it along the
// light's direction onto a plane, so that geometry drawn after it collapses
// into a flat shadow.

#include <Inventor/fields/SoSFPlane.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoMatrixTransform.h>

class SoFieldSensor;
class SoSensor;

class Shadow : public SoMatrixTransform {
    SO_NODE_HEADER(Shadow);

  public:
    SoSFVec3f direction;       // where the light travels; any length or sign
    SoSFPlane projectionPlane; // the plane that receives the shadow

    static void initClass();
    Shadow();

    void calculateXform();
    static void fieldSensorCB(void *data, SoSensor *sensor);

  protected:
    virtual ~Shadow();

  private:
    SoFieldSensor *directionSensor;
    SoFieldSensor *planeSensor;
};

#endif
