/*
 * Turns a direction vector into the signed angle, offset and scales that place and stretch a bar,
 * sending each through CheckingEngine.
 */
#include "pieces/BarGeometry.h"

#include "pieces/CheckingEngine.h"

namespace BarGeometry {

float signedZAngle(const SbRotation &rotation) {
    SbVec3f axis;
    float angle;
    rotation.getValue(axis, angle);
    // A quarter turn about (0, 0, -1) becomes minus a quarter turn about +z.
    if (axis[2] < 0)
        angle = float(angle * -1.0);
    return angle;
}

void sendBar(SbVec3f d, SoEngineOutput &angle, SoEngineOutput &endPointOffset,
             SoEngineOutput &oneDScale, SoEngineOutput &twoDScale, SoEngineOutput &threeDScale) {
    d[2] = 0;
    // normalize returns the length from before it scales d: (0, -2, 5) gives length 2 and
    // direction (0, -1, 0).
    float length = d.normalize();
    CheckingEngine::sendOutFloat(angle, signedZAngle(SbRotation(SbVec3f(1, 0, 0), d)));
    CheckingEngine::sendOutVec3f(endPointOffset, SbVec3f(length, 0, 0));
    CheckingEngine::sendOutVec3f(oneDScale, SbVec3f(length, 1, 1));
    CheckingEngine::sendOutVec3f(twoDScale, SbVec3f(length, length, 1));
    CheckingEngine::sendOutVec3f(threeDScale, SbVec3f(length, length, length));
}

} // namespace BarGeometry
