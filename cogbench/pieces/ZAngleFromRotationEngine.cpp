/*
 * Reduces a rotation to one signed angle about z, so that a dragger's rotation can drive a float
 * field; the constructor declares the fields, and evaluate leaves the arithmetic to BarGeometry
 * and the sending to CheckingEngine.
 */
#include "pieces/ZAngleFromRotationEngine.h"

#include "pieces/BarGeometry.h"

#include <Inventor/fields/SoSFFloat.h>

SO_ENGINE_SOURCE(ZAngleFromRotationEngine);

void ZAngleFromRotationEngine::initClass() {
    SO_ENGINE_INIT_CLASS(ZAngleFromRotationEngine, CheckingEngine, "CheckingEngine");
}

ZAngleFromRotationEngine::ZAngleFromRotationEngine() {
    SO_ENGINE_CONSTRUCTOR(ZAngleFromRotationEngine);
    SO_ENGINE_ADD_INPUT(inRotation, (SbRotation::identity()));
    SO_ENGINE_ADD_OUTPUT(outAngle, SoSFFloat);
    isBuiltIn = TRUE;
}

ZAngleFromRotationEngine::~ZAngleFromRotationEngine() {}

void ZAngleFromRotationEngine::evaluate() {
    sendOutFloat(outAngle, BarGeometry::signedZAngle(inRotation.getValue()));
}
