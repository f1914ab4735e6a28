/*
 * Turns an origin and either a stored offset or a dragged end point into the values that draw a
 * bar, plus the place of its end axle. inputChanged() decides, before an evaluation, whether the
 * bar's outputs are needed; evaluate() then sends them or only the end point.
 */
#include "pieces/RigidStrutEngine.h"

#include "pieces/BarGeometry.h"

#include <Inventor/fields/SoSFFloat.h>

#include <initializer_list>

SO_ENGINE_SOURCE(RigidStrutEngine);

void RigidStrutEngine::initClass() {
    SO_ENGINE_INIT_CLASS(RigidStrutEngine, CheckingEngine, "CheckingEngine");
}

RigidStrutEngine::RigidStrutEngine() {
    SO_ENGINE_CONSTRUCTOR(RigidStrutEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(offset, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(endPoint, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(isOffsetMode, (TRUE));
    SO_ENGINE_ADD_OUTPUT(angle, SoSFFloat);
    SO_ENGINE_ADD_OUTPUT(endPointOffset, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(oneDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(twoDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(threeDScale, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(outEndPoint, SoSFVec3f);
    isBuiltIn = TRUE;
    // Counts as changed from the start, so an origin that moves before the first evaluation cannot
    // switch the bar off unsent.
    barChanged = TRUE;
    barEnabled = TRUE;
}

RigidStrutEngine::~RigidStrutEngine() {}

void RigidStrutEngine::evaluate() {
    reachedInEvaluation();
    SbVec3f d;
    if (isOffsetMode.getValue()) {
        d = offset.getValue();
    } else {
        SbVec3f end = endPoint.getValue();
        d = end - origin.getValue();
    }
    if (barEnabled)
        BarGeometry::sendBar(d, angle, endPointOffset, oneDScale, twoDScale, threeDScale);
    barChanged = FALSE;
    sendOutVec3f(outEndPoint, origin.getValue() + offset.getValue());
}

void RigidStrutEngine::inputChanged(SoField *which) {
    // A change not yet evaluated keeps the bar on: if the offset is set and the origin then moves,
    // switching off here would lose the new shape. While reshaping, the origin counts too, as the
    // bar runs from it to endPoint.
    if (which == &origin && isOffsetMode.getValue() && !barChanged) {
        enableBar(FALSE);
        return;
    }
    barChanged = TRUE;
    enableBar(TRUE);
}

void RigidStrutEngine::enableBar(SbBool onOff) {
    if (barEnabled == onOff)
        return;
    barEnabled = onOff;
    // outEndPoint is not in the list, because it must follow the origin even while the bar is held
    // off.
    for (SoEngineOutput *output : {&angle, &endPointOffset, &oneDScale, &twoDScale, &threeDScale})
        if (output->isEnabled() != onOff)
            output->enable(onOff);
}
