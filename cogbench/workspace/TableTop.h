#ifndef COGBENCH_TABLE_TOP_H
#define COGBENCH_TABLE_TOP_H

// TableTop: the resizable work box the mechanisms are built on. Its fields
// give the box (x left..right, y bottom..top, z far..near), the active plane
// z = activePlane and the smallest box it never shrinks below. Whatever
// changes a field, the table at once enforces its limits, then puts its
// seven handles, its graph paper and its active-plane rectangle in place.

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodekits/SoBaseKit.h>

class SoDragger;
class SoFieldSensor;
class SoSensor;

class TableTop : public SoBaseKit {
    SO_KIT_HEADER(TableTop);

    SO_KIT_CATALOG_ENTRY_HEADER(topSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(nearLeftSep);
    SO_KIT_CATALOG_ENTRY_HEADER(nearLeftDraggerRot);
    SO_KIT_CATALOG_ENTRY_HEADER(nearLeftDragger);
    SO_KIT_CATALOG_ENTRY_HEADER(farLeftSep);
    SO_KIT_CATALOG_ENTRY_HEADER(farLeftDraggerRot);
    SO_KIT_CATALOG_ENTRY_HEADER(farLeftDragger);
    SO_KIT_CATALOG_ENTRY_HEADER(nearRightSep);
    SO_KIT_CATALOG_ENTRY_HEADER(nearRightDraggerRot);
    SO_KIT_CATALOG_ENTRY_HEADER(nearRightDragger);
    SO_KIT_CATALOG_ENTRY_HEADER(farRightSep);
    SO_KIT_CATALOG_ENTRY_HEADER(farRightDraggerRot);
    SO_KIT_CATALOG_ENTRY_HEADER(farRightDragger);
    SO_KIT_CATALOG_ENTRY_HEADER(surfaceSep);
    SO_KIT_CATALOG_ENTRY_HEADER(graphPaper);
    SO_KIT_CATALOG_ENTRY_HEADER(bottomDraggerPlacer);
    SO_KIT_CATALOG_ENTRY_HEADER(bottomDraggerScale);
    SO_KIT_CATALOG_ENTRY_HEADER(bottomDraggerRot);
    SO_KIT_CATALOG_ENTRY_HEADER(bottomDragger);
    SO_KIT_CATALOG_ENTRY_HEADER(activePlaneDraggerSep);
    SO_KIT_CATALOG_ENTRY_HEADER(activePlaneDraggerPlacer);
    SO_KIT_CATALOG_ENTRY_HEADER(activePlaneDragger);
    SO_KIT_CATALOG_ENTRY_HEADER(activePlaneGeomSep);
    SO_KIT_CATALOG_ENTRY_HEADER(activePlaneGeomFitter);
    SO_KIT_CATALOG_ENTRY_HEADER(activePlaneGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(topSep);
    SO_KIT_CATALOG_ENTRY_HEADER(topDraggerPlacer);
    SO_KIT_CATALOG_ENTRY_HEADER(topDragger);

  public:
    SoSFFloat activePlane;
    SoSFFloat left;
    SoSFFloat right;
    SoSFFloat near;
    SoSFFloat far;
    SoSFFloat bottom;
    SoSFFloat top;
    SoSFVec3f smallestBoxMin;
    SoSFVec3f smallestBoxMax;

    static void initClass();
    TableTop();

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);

    void constrainToLimits();
    // x min, x max, z min, z max, y min, y max: the smallest box, with its
    // z range widened to hold the active plane.
    void getLimits(float &xMin, float &xMax, float &zMin, float &zMax, float &yMin, float &yMax);

    static void fieldSensorCB(void *data, SoSensor *sensor);

    static void nearLeftVCCB(void *data, SoDragger *dragger);
    static void farLeftVCCB(void *data, SoDragger *dragger);
    static void nearRightVCCB(void *data, SoDragger *dragger);
    static void farRightVCCB(void *data, SoDragger *dragger);
    static void bottomVCCB(void *data, SoDragger *dragger);
    static void activePlaneVCCB(void *data, SoDragger *dragger);
    static void topVCCB(void *data, SoDragger *dragger);

  protected:
    virtual ~TableTop();

  private:
    enum { NUM_SENSED = 9 };
    SoFieldSensor *fieldSensors[NUM_SENSED];
    SoField *sensedFields[NUM_SENSED];
    // The sensed fields' last finite values (three per field; one used by
    // the number fields), put back in place of a value that is not finite.
    float lastFinite[NUM_SENSED][3];

    // Puts the last finite value back into every sensed field that holds
    // another, with a message; records the others.
    void keepFinite();

    void placeParts();
};

#endif
