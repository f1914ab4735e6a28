/*
 * Reduces the range on each axis to a centre and a half-width, which go out as translation and
 * scale. An empty or inverted range on an enabled axis turns the switch off for the whole display,
 * while the other axes are still computed.
 */
#include "pieces/EncloseEngine.h"

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoSwitch.h>

SO_ENGINE_SOURCE(EncloseEngine);

void EncloseEngine::initClass() {
    SO_ENGINE_INIT_CLASS(EncloseEngine, CheckingEngine, "CheckingEngine");
}

EncloseEngine::EncloseEngine() {
    SO_ENGINE_CONSTRUCTOR(EncloseEngine);
    SO_ENGINE_ADD_INPUT(xMin, (-1));
    SO_ENGINE_ADD_INPUT(xMax, (1));
    SO_ENGINE_ADD_INPUT(yMin, (-1));
    SO_ENGINE_ADD_INPUT(yMax, (1));
    SO_ENGINE_ADD_INPUT(zMin, (-1));
    SO_ENGINE_ADD_INPUT(zMax, (1));
    SO_ENGINE_ADD_INPUT(xEnabled, (TRUE));
    SO_ENGINE_ADD_INPUT(yEnabled, (TRUE));
    SO_ENGINE_ADD_INPUT(zEnabled, (TRUE));
    SO_ENGINE_ADD_INPUT(relativeToMax, (FALSE));
    SO_ENGINE_ADD_INPUT(relativeToMin, (FALSE));
    SO_ENGINE_ADD_OUTPUT(translation, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(scaleFactor, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(switcher, SoSFInt32);
    isBuiltIn = TRUE;
}

EncloseEngine::~EncloseEngine() {}

namespace {

// Half the sum in single precision, halved in double, stored as float.
float half(float a, float b) {
    float sum = a + b;
    return float(double(sum) / 2.0);
}

} // namespace

void EncloseEngine::evaluate() {
    SbVec3f t(0, 0, 0), s(1, 1, 1);
    SbBool ok = TRUE;
    const SoSFBool *enabled[3] = {&xEnabled, &yEnabled, &zEnabled};
    const SoSFFloat *mins[3] = {&xMin, &yMin, &zMin};
    const SoSFFloat *maxs[3] = {&xMax, &yMax, &zMax};
    SbBool fromMin = relativeToMin.getValue();
    SbBool fromMax = relativeToMax.getValue();

    for (int axis = 0; axis < 3; axis++) {
        // A disabled axis keeps translation 0 and scale 1, and its range cannot hide the display.
        if (!enabled[axis]->getValue())
            continue;
        float lo = mins[axis]->getValue();
        float hi = maxs[axis]->getValue();
        float centre = half(lo, hi);
        // For a range of 2 to 6 the centre is 4; measured from the minimum it becomes 2, from the
        // maximum -2.
        if (fromMin)
            centre = centre - lo;
        else if (fromMax)
            centre = centre - hi;
        t[axis] = centre;
        // Half the width: 2 to 6 gives 2, which stretches -1..1 to a length of 4.
        s[axis] = half(hi, -lo);
        if (hi <= lo)
            ok = FALSE;
    }
    // Equal bounds give a scale of 0, which would make the transform singular, so 1 is sent
    // although the switch already hides the geometry.
    for (int axis = 0; axis < 3; axis++)
        if (s[axis] == 0)
            s[axis] = 1;

    sendOutVec3f(translation, t);
    sendOutVec3f(scaleFactor, s);
    sendOutInt32(switcher, ok ? SO_SWITCH_ALL : SO_SWITCH_NONE);
}
