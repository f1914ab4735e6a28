#include "pieces/ArrowEngine.h"

#include "pieces/BarGeometry.h"

#include <cmath>

SO_ENGINE_SOURCE(ArrowEngine);

void ArrowEngine::initClass() {
    SO_ENGINE_INIT_CLASS(ArrowEngine, CheckingEngine, "CheckingEngine");
}

ArrowEngine::ArrowEngine() {
    SO_ENGINE_CONSTRUCTOR(ArrowEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(dirPoint, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(length, (1.5f));
    SO_ENGINE_ADD_OUTPUT(angle, SoSFFloat);
    SO_ENGINE_ADD_OUTPUT(endPointOffset, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(oneDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(twoDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(threeDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(endPointLoc, SoSFVec3f);
    isBuiltIn = TRUE;
}

ArrowEngine::~ArrowEngine() {}

void ArrowEngine::evaluate() {
    const SbVec3f start = origin.getValue();
    SbVec3f d = dirPoint.getValue() - start;
    d[2] = 0;
    d.normalize();
    sendOutFloat(angle, BarGeometry::signedZAngle(SbRotation(SbVec3f(1, 0, 0), d)));
    // A length that is no number (a file can hold one) would put the tip
    // nowhere, and the axle riding on it would chase that place for ever.
    float L = length.getValue();
    if (!std::isfinite(L))
        L = 0;
    sendOutVec3f(endPointOffset, SbVec3f(L, 0, 0));
    sendOutVec3f(oneDScale, SbVec3f(L, 1, 1));
    sendOutVec3f(twoDScale, SbVec3f(L, L, 1));
    sendOutVec3f(threeDScale, SbVec3f(L, L, L));
    sendOutVec3f(endPointLoc, start + d * L);
}
