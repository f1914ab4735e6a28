/*
 * Turns a wheel's centre, radius and two angles into the place of its rim point, plus the offset
 * and scales that size its geometry. The constructor declares the fields that evaluate reads and
 * the outputs it fills in one pass. Values leave through the senders inherited from
 * CheckingEngine.
 */
#include "pieces/WheelEngine.h"

#include <cmath>

SO_ENGINE_SOURCE(WheelEngine);

void WheelEngine::initClass() {
    SO_ENGINE_INIT_CLASS(WheelEngine, CheckingEngine, "CheckingEngine");
}

WheelEngine::WheelEngine() {
    SO_ENGINE_CONSTRUCTOR(WheelEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(angle, (0));
    SO_ENGINE_ADD_INPUT(offsetAngle, (0));
    SO_ENGINE_ADD_INPUT(radius, (1));
    SO_ENGINE_ADD_OUTPUT(totalRot, SoSFFloat);
    SO_ENGINE_ADD_OUTPUT(endPointOffset, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(oneDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(twoDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(threeDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(endPointLoc, SoSFVec3f);
    isBuiltIn = TRUE;
}

WheelEngine::~WheelEngine() {}

void WheelEngine::evaluate() {
    const float r = radius.getValue();
    sendOutVec3f(endPointOffset, SbVec3f(r, 0, 0));
    sendOutVec3f(oneDScale, SbVec3f(r, 1, 1));
    sendOutVec3f(twoDScale, SbVec3f(r, r, 1));
    sendOutVec3f(threeDScale, SbVec3f(r, r, r));
    // Radians: origin (1, 2, 0), r 2, angle 0 and offset pi/2 put the rim at (1, 4, 0); z stays
    // the origin's.
    const float t = angle.getValue() + offsetAngle.getValue();
    const SbVec3f rim = origin.getValue() + SbVec3f(r * cosf(t), r * sinf(t), 0);
    sendOutFloat(totalRot, t);
    sendOutVec3f(endPointLoc, rim);
}
