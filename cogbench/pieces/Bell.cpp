/*
 * Makes a double arrow ring when its arrows start to overlap. The end points and arrow lengths
 * feed a BellEngine, whose result drives the overlapping field; a sensor on that field compares it
 * with the last value seen and plays the sound on a change to TRUE. Setup and teardown of these
 * connections wrap those of the base class.
 */
#include "pieces/Bell.h"

#include "pieces/Arrow.h"
#include "pieces/Axle.h"
#include "pieces/BellEngine.h"
#include "pieces/ResourceLooks.h"
#include "workspace/Sound.h"

#include <Inventor/sensors/SoFieldSensor.h>

#include <algorithm>
#include <cmath>

SO_KIT_SOURCE(Bell);

void Bell::initClass() {
    SO_KIT_INIT_CLASS(Bell, DoubleArrow, "DoubleArrow");
}

Bell::Bell() {
    SO_KIT_CONSTRUCTOR(Bell);
    isBuiltIn = TRUE;
    SO_KIT_ADD_FIELD(soundFileName, ("sounds/bell.aiff"));
    SO_KIT_ADD_FIELD(overlapping, (FALSE));
    SO_KIT_INIT_INSTANCE();

    ResourceLooks::set(this, "material", "bellMaterial");

    bellEngine = new BellEngine;
    bellEngine->ref();
    overlappingSensor = new SoFieldSensor(Bell::overlappingSensorCB, this);
    // Rings inside the change that starts the overlap, not later.
    overlappingSensor->setPriority(0);
    // Must be set before the connections are made, since the sensor callback reads it.
    lastOverlapping = FALSE;

    Bell::setUpConnections(TRUE, TRUE);
}

Bell::~Bell() {
    // The sensor goes first, so its callback cannot run on a partly destroyed bell.
    delete overlappingSensor;
    bellEngine->unref();
}

SbBool Bell::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    DoubleArrow::setUpConnections(TRUE, FALSE);

    Arrow *first = getArrow1();
    Arrow *second = getArrow2();
    for (Arrow *arrow : {first, second})
        if (Axle *tip = Arrow::axlePart(arrow, "inertAxle"))
            tip->setShowingParts(FALSE);

    connectFromField(&origin, &bellEngine->origin);
    connectFromField(&endPoint, &bellEngine->endPoint);
    connectFromField(&first->length, &bellEngine->size1);
    connectFromField(&second->length, &bellEngine->size2);
    connectFromEngine(&bellEngine->overlapping, &overlapping);

    setArrowLooks("bell");

    // A forced second setup finds the sensor already attached and leaves it alone.
    if (overlappingSensor->getAttachedField() != &overlapping)
        overlappingSensor->attach(&overlapping);
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool Bell::undoConnections(int) {
    // Detaching before the fields are disconnected keeps teardown from causing a ring.
    overlappingSensor->detach();
    disconnectField(bellEngine->origin);
    disconnectField(bellEngine->endPoint);
    disconnectField(bellEngine->size1);
    disconnectField(bellEngine->size2);
    disconnectField(overlapping);
    DoubleArrow::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

float Bell::ringSpeed(float length) {
    if (!std::isfinite(length) || length <= 0)
        return 0;
    // The division is done in double because the reciprocal of a tiny float length can exceed the
    // float range. A length of 2 gives 0.5, which is then held between minSpeed and maxSpeed.
    const double speed = 1.0 / double(length);
    return float(std::min(std::max(speed, double(Sound::minSpeed)), double(Sound::maxSpeed)));
}

void Bell::overlappingSensorCB(void *data, SoSensor *) {
    Bell *bell = static_cast<Bell *>(data);
    const SbBool now = bell->overlapping.getValue();
    // The sensor can fire without the value having changed. Storing a FALSE as well is what lets
    // the next overlap ring again.
    if (now == bell->lastOverlapping)
        return;
    bell->lastOverlapping = now;
    if (!now)
        return;
    // The sound layer copies the name: the field may change while it rings.
    const char *file = bell->soundFileName.getValue().getString();
    const float speed = ringSpeed(bell->getArrow2()->length.getValue());
    if (speed == 0)
        Sound::playOnce(Sound::bell, file);
    else
        Sound::playOnce(Sound::bell, file, speed);
}
