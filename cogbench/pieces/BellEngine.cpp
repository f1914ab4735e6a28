/*
 * Compares the distance between two points with the sum of two sizes and outputs whether they
 * overlap.
 */
#include "pieces/BellEngine.h"

#include <Inventor/fields/SoSFBool.h>

SO_ENGINE_SOURCE(BellEngine);

void BellEngine::initClass() {
    SO_ENGINE_INIT_CLASS(BellEngine, CheckingEngine, "CheckingEngine");
}

BellEngine::BellEngine() {
    SO_ENGINE_CONSTRUCTOR(BellEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(endPoint, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(size1, (1));
    SO_ENGINE_ADD_INPUT(size2, (1));
    SO_ENGINE_ADD_OUTPUT(overlapping, SoSFBool);
    isBuiltIn = TRUE;
}

BellEngine::~BellEngine() {}

void BellEngine::evaluate() {
    // The default inputs would count as overlapping, since distance 1 is below 1 + 1.
    if (!origin.isConnected() || !endPoint.isConnected() || !size1.isConnected() || !size2.isConnected())
        return;
    const float d = (endPoint.getValue() - origin.getValue()).length();
    // Arrows that just touch, at distance 2 with sizes 1 and 1, do not overlap.
    sendOutBool(overlapping, d < size1.getValue() + size2.getValue());
}
