/*
 * Compares the distance between two points with two sizes and sends the verdict to outError
 * through sendOutBool, which leaves connected fields alone when they already hold it.
 */
#include "pieces/DoubleArrowEngine.h"

#include <Inventor/fields/SoSFBool.h>

SO_ENGINE_SOURCE(DoubleArrowEngine);

void DoubleArrowEngine::initClass() {
    SO_ENGINE_INIT_CLASS(DoubleArrowEngine, CheckingEngine, "CheckingEngine");
}

DoubleArrowEngine::DoubleArrowEngine() {
    SO_ENGINE_CONSTRUCTOR(DoubleArrowEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(endPoint, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(size1, (1));
    SO_ENGINE_ADD_INPUT(size2, (1));
    SO_ENGINE_ADD_OUTPUT(outError, SoSFBool);
    isBuiltIn = TRUE;
}

DoubleArrowEngine::~DoubleArrowEngine() {}

void DoubleArrowEngine::evaluate() {
    const float d = (origin.getValue() - endPoint.getValue()).length();
    const float s1 = size1.getValue(), s2 = size2.getValue();
    // For ends 2 apart, sizes 1 and 1 just meet and give no error, 0.5 and 1 fall short, and 2.5
    // and 1 reach past.
    const SbBool cannotReach = s1 + s2 < d;
    const SbBool reachesPast = d < s1 || d < s2;
    sendOutBool(outError, cannotReach || reachesPast);
}
