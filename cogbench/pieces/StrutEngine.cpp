/*
 * Turns two end points into the values that place a bar, by handing their difference to
 * BarGeometry.
 */
#include "pieces/StrutEngine.h"

#include "pieces/BarGeometry.h"

#include <Inventor/fields/SoSFFloat.h>

SO_ENGINE_SOURCE(StrutEngine);

void StrutEngine::initClass() {
    SO_ENGINE_INIT_CLASS(StrutEngine, CheckingEngine, "CheckingEngine");
}

StrutEngine::StrutEngine() {
    SO_ENGINE_CONSTRUCTOR(StrutEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(endPoint, (1, 0, 0));
    SO_ENGINE_ADD_OUTPUT(angle, SoSFFloat);
    SO_ENGINE_ADD_OUTPUT(endPointOffset, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(oneDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(twoDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(threeDScale, SoSFVec3f);
    isBuiltIn = TRUE;
}

StrutEngine::~StrutEngine() {}

void StrutEngine::evaluate() {
    SbVec3f end = endPoint.getValue();
    SbVec3f start = origin.getValue();
    // The order of subtraction sets the direction: from (1, 1, 0) to (4, 5, 0) the difference is
    // (3, 4, 0), so the length is 5 and the angle about 0.93.
    BarGeometry::sendBar(end - start, angle, endPointOffset, oneDScale, twoDScale, threeDScale);
}
