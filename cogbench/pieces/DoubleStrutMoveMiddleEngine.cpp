/*
 * Flattens the offsets from the knee to both ends onto the xy plane and sends their lengths out as
 * the two sizes, keeping nothing between evaluations.
 */
#include "pieces/DoubleStrutMoveMiddleEngine.h"

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>

SO_ENGINE_SOURCE(DoubleStrutMoveMiddleEngine);

void DoubleStrutMoveMiddleEngine::initClass() {
    SO_ENGINE_INIT_CLASS(DoubleStrutMoveMiddleEngine, CheckingEngine, "CheckingEngine");
}

DoubleStrutMoveMiddleEngine::DoubleStrutMoveMiddleEngine() {
    SO_ENGINE_CONSTRUCTOR(DoubleStrutMoveMiddleEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(endPoint, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(sharedPoint, (0, 0.5f, 0));
    SO_ENGINE_ADD_OUTPUT(outSize1, SoSFFloat);
    SO_ENGINE_ADD_OUTPUT(outSize2, SoSFFloat);
    SO_ENGINE_ADD_OUTPUT(outError, SoSFBool);
    isBuiltIn = TRUE;
}

DoubleStrutMoveMiddleEngine::~DoubleStrutMoveMiddleEngine() {}

void DoubleStrutMoveMiddleEngine::evaluate() {
    SbVec3f knee = sharedPoint.getValue();
    SbVec3f toStart = knee - origin.getValue();
    SbVec3f toEnd = knee - endPoint.getValue();
    // With z dropped, a height difference between knee and end does not lengthen the bar: an
    // offset of (3, 4, 2) gives 5, not about 5.39.
    toStart[2] = 0;
    toEnd[2] = 0;
    sendOutFloat(outSize1, toStart.length());
    sendOutFloat(outSize2, toEnd.length());
    sendOutBool(outError, FALSE);
}
