/*
 * A straight that differs from its base class only in the geometry it shows; linking, motion and
 * positions are inherited.
 */
#include "game/StartFinish.h"

#include <Inventor/nodes/SoTransform.h>

SO_NODE_SOURCE(StartFinish);

SoSeparator *StartFinish::sharedStuff = nullptr;

void StartFinish::initClass() {
    Straight::initClass();
    if (classTypeId == SoType::badType())
        SO_NODE_INIT_CLASS(StartFinish, Straight, "Straight");
}

StartFinish::StartFinish() { SO_NODE_CONSTRUCTOR(StartFinish); }

StartFinish::StartFinish(float value) : StartFinish() {
    if (value != length.getValue())
        length = value;
    constructSceneGraph();
}

StartFinish::~StartFinish() {}

void StartFinish::constructSceneGraph() {
    // This static hides the one in Straight, so each class loads and keeps its own geometry, once
    // for all its segments.
    if (sharedStuff == nullptr)
        sharedStuff = readSharedGeometry("StartFinish.iv");
    placement = new SoTransform;
    placement->setName(generatedName);
    placement->scaleFactor.setValue(1, 1, length.getValue());
    addChild(placement);
    addChild(sharedStuff);
}
