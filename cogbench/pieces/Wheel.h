#ifndef COGBENCH_WHEEL_H
#define COGBENCH_WHEEL_H

// Wheel: the crank. It turns with its centre axle and carries an axle on its
// rim that other pieces lock onto. The rotator ring moves the rim point
// round the centre without turning the centre axle; the sizing ring sets the
// radius, never below minRadius. The rim axle only follows the wheel.

#include "pieces/DraggerCallbacks.h"
#include "pieces/SimpleLink.h"

#include <Inventor/fields/SoSFFloat.h>

class SoDragger;
class WheelEngine;
class ZAngleFromRotationEngine;

class Wheel : public SimpleLink {
    SO_KIT_HEADER(Wheel);
    SO_KIT_CATALOG_ENTRY_HEADER(originAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(inertAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(offsetAngleRotator);
    SO_KIT_CATALOG_ENTRY_HEADER(rotatorRingSep);
    SO_KIT_CATALOG_ENTRY_HEADER(rotatorRingScaler);
    SO_KIT_CATALOG_ENTRY_HEADER(rotatorRing);
    SO_KIT_CATALOG_ENTRY_HEADER(sizingRing);

  public:
    SoSFFloat radius;         // distance of the rim axle from the centre
    SoSFFloat zRotation;      // the wheel's turn, radians about +z; from the centre axle
    SoSFFloat offsetRotation; // the rim point's angle relative to the turn; from the rotator ring

    static float minRadius;

    static void initClass();
    Wheel();

    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;
    void setZPlane(float z) override;
    SbPList *getAxlePtrs() override;
    SbBool undoConnections(int) override;

    static void sizingRingCB(void *data, SoDragger *dragger);

    WheelEngine *getWheelEngine() const { return wheelEngine; }

  protected:
    ~Wheel() override;

  private:
    DraggerCallbacks sizerCallbacks; // the sizing ring's
    WheelEngine *wheelEngine;
    ZAngleFromRotationEngine *zAngleEngine;
};

#endif
