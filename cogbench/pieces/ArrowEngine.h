#ifndef COGBENCH_ARROW_ENGINE_H
#define COGBENCH_ARROW_ENGINE_H

// ArrowEngine: an arrow's origin, the point it aims at and its length to
// the turn, end-point offset and scales that place its geometry, and the
// world position of its tip. Only the x-y direction to the aim counts; the
// tip keeps the origin's z.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

class ArrowEngine : public CheckingEngine {
    SO_ENGINE_HEADER(ArrowEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f dirPoint;
    SoSFFloat length;

    SoEngineOutput angle;          // SoSFFloat: signed radians about +z from +x
    SoEngineOutput endPointOffset; // SoSFVec3f: (L, 0, 0)
    SoEngineOutput oneDScale;      // SoSFVec3f: (L, 1, 1)
    SoEngineOutput twoDScale;      // SoSFVec3f: (L, L, 1)
    SoEngineOutput threeDScale;    // SoSFVec3f: (L, L, L)
    SoEngineOutput endPointLoc;    // SoSFVec3f: the tip in world coordinates

    static void initClass();
    ArrowEngine();

  protected:
    virtual ~ArrowEngine();

  private:
    virtual void evaluate();
};

#endif
