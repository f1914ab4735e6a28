#ifndef COGBENCH_DOUBLE_STRUT_MOVE_MIDDLE_ENGINE_H
#define COGBENCH_DOUBLE_STRUT_MOVE_MIDDLE_ENGINE_H

// DoubleStrutMoveMiddleEngine: while the knee of a two-bar linkage is
// dragged, the bar lengths become its distances from the two ends in the
// table plane. That state is always consistent, so the error is FALSE.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFVec3f.h>

class DoubleStrutMoveMiddleEngine : public CheckingEngine {
    SO_ENGINE_HEADER(DoubleStrutMoveMiddleEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f endPoint;
    SoSFVec3f sharedPoint;

    SoEngineOutput outSize1; // SoSFFloat
    SoEngineOutput outSize2; // SoSFFloat
    SoEngineOutput outError; // SoSFBool

    static void initClass();
    DoubleStrutMoveMiddleEngine();

  protected:
    virtual ~DoubleStrutMoveMiddleEngine();

  private:
    virtual void evaluate();
};

#endif
