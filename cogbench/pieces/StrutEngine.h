#ifndef COGBENCH_STRUT_ENGINE_H
#define COGBENCH_STRUT_ENGINE_H

// StrutEngine: a bar's two end points to its direction about +z and its
// length in the table plane, as the turn, end-point offset and scales that
// place and stretch a link's geometry.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFVec3f.h>

class StrutEngine : public CheckingEngine {
    SO_ENGINE_HEADER(StrutEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f endPoint;

    SoEngineOutput angle;          // SoSFFloat: signed radians about +z from +x
    SoEngineOutput endPointOffset; // SoSFVec3f: (L, 0, 0)
    SoEngineOutput oneDScale;      // SoSFVec3f: (L, 1, 1)
    SoEngineOutput twoDScale;      // SoSFVec3f: (L, L, 1)
    SoEngineOutput threeDScale;    // SoSFVec3f: (L, L, L)

    static void initClass();
    StrutEngine();

  protected:
    virtual ~StrutEngine();

  private:
    virtual void evaluate();
};

#endif
