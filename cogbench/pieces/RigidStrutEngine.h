#ifndef COGBENCH_RIGID_STRUT_ENGINE_H
#define COGBENCH_RIGID_STRUT_ENGINE_H

// RigidStrutEngine: a bar of fixed shape. While rigid (isOffsetMode) the
// bar's direction and length come from the stored offset and the end axle is
// placed at origin + offset; while its end is dragged they come from the
// dragged end point instead.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFVec3f.h>

class RigidStrutEngine : public CheckingEngine {
    SO_ENGINE_HEADER(RigidStrutEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f offset;   // the end relative to origin, kept while rigid
    SoSFVec3f endPoint; // the dragged end, read only while reshaping
    SoSFBool isOffsetMode;

    SoEngineOutput angle;          // SoSFFloat: signed radians about +z from +x
    SoEngineOutput endPointOffset; // SoSFVec3f: (L, 0, 0)
    SoEngineOutput oneDScale;      // SoSFVec3f: (L, 1, 1)
    SoEngineOutput twoDScale;      // SoSFVec3f: (L, L, 1)
    SoEngineOutput threeDScale;    // SoSFVec3f: (L, L, L)
    SoEngineOutput outEndPoint;    // SoSFVec3f: origin + offset

    static void initClass();
    RigidStrutEngine();

  protected:
    virtual ~RigidStrutEngine();

  private:
    virtual void evaluate();
    // While rigid, a moved origin changes only the end point: the bar's
    // outputs are held off for it, so each step of the mechanism does not
    // touch the turn, the end offset and the scales it leaves as they are.
    virtual void inputChanged(SoField *which);
    void enableBar(SbBool onOff);
    SbBool barChanged; // an input the bar depends on changed since the last evaluation
    SbBool barEnabled; // the bar's five outputs are on: asked here, not of each output
};

#endif
