/*
 * Joins a wheel's axles, rings and bar geometry with field and engine connections, so that one
 * change reaches them all. The centre axle feeds origin and zRotation; these, with radius and the
 * rim offset, go into wheelEngine, whose outputs place and turn the rim axle and scale the bars
 * and the rotator ring. Turning that ring sets the offset through zAngleEngine, while the sizing
 * ring sets the radius through a callback. Setting up copies stored values into each source before
 * connecting it, since a connection overwrites the field it feeds.
 */
#include "pieces/Wheel.h"

#include "pieces/Axle.h"
#include "pieces/WheelEngine.h"
#include "pieces/ZAngleFromRotationEngine.h"

#include <Inventor/draggers/SoRotateDiscDragger.h>
#include <Inventor/draggers/SoScale2UniformDragger.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

SO_KIT_SOURCE(Wheel);

// Smallest radius a drag of the sizing ring can set.
float Wheel::minRadius = 0.35f;

void Wheel::initClass() {
    SO_KIT_INIT_CLASS(Wheel, SimpleLink, "SimpleLink");
}

Wheel::Wheel() {
    SO_KIT_CONSTRUCTOR(Wheel);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(originAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(inertAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(offsetAngleRotator, SoRotation, TRUE, topSeparator, angleRotateGeom, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(rotatorRingSep, SoSeparator, TRUE, topSeparator, angleRotateGeom, FALSE);
    // The scaler and the ring are each appended to the separator, so this order puts the scale
    // ahead of the ring it must act on. The separator keeps that scale from the parts that follow.
    SO_KIT_ADD_CATALOG_ENTRY(rotatorRingScaler, SoScale, FALSE, rotatorRingSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(rotatorRing, SoRotateDiscDragger, TRUE, rotatorRingSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(sizingRing, SoScale2UniformDragger, TRUE, topSeparator,
                             endPointTranslateSeparator, TRUE);
    SO_KIT_ADD_FIELD(radius, (1));
    SO_KIT_ADD_FIELD(zRotation, (0));
    SO_KIT_ADD_FIELD(offsetRotation, (0));
    SO_KIT_INIT_INSTANCE();

    // These parts are NULL by default, and setUpConnections() looks them up without making them,
    // so they have to exist before it runs.
    for (const char *name : {"originAxle", "inertAxle", "rotatorRing", "sizingRing"})
        getAnyPart(name, TRUE, FALSE, FALSE);
    setGeometryFromResources(this, "wheel");

    // The wheel's own references keep both engines alive while undoConnections() takes away the
    // connections; the destructor gives them up.
    wheelEngine = new WheelEngine;
    wheelEngine->ref();
    zAngleEngine = new ZAngleFromRotationEngine;
    zAngleEngine->ref();

    Wheel::setUpConnections(TRUE, TRUE);
}

Wheel::~Wheel() {
    wheelEngine->unref();
    zAngleEngine->unref();
}

// Returns the state before the call: FALSE when it connects, TRUE when it disconnects, and onOff
// itself when there is nothing to do. A forced set-up returns FALSE even if the connections were
// already there.
SbBool Wheel::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    SimpleLink::setUpConnections(TRUE, FALSE);

    connectFromField(&origin, &wheelEngine->origin);
    connectFromField(&zRotation, &wheelEngine->angle);
    connectFromField(&radius, &wheelEngine->radius);
    // The bar geometry turns with the wheel only; the rim offset shows in
    // the rotator ring and the rim axle.
    connectBarParts(nullptr, &wheelEngine->endPointOffset, &wheelEngine->oneDScale,
                    &wheelEngine->twoDScale, &wheelEngine->threeDScale);
    connectFromField(&zRotation, &static_cast<SoRotationXYZ *>(linkPart("angleRotator"))->angle);

    SoRotateDiscDragger *ring = static_cast<SoRotateDiscDragger *>(getAnyPart("rotatorRing", FALSE, FALSE, FALSE));
    if (ring) {
        // Values read from a file take effect here: the ring is rebuilt
        // from the stored offset.
        ring->rotation.setValue(SbRotation(SbVec3f(0, 0, 1), offsetRotation.getValue()));
        connectFromField(&ring->rotation, &zAngleEngine->inRotation);
        connectFromEngine(&zAngleEngine->outAngle, &offsetRotation);
    }
    // Made with or without a ring: lacking one, the engine reads the offset as the field holds it.
    connectFromField(&offsetRotation, &wheelEngine->offsetAngle);

    Axle *rim = static_cast<Axle *>(getAnyPart("inertAxle", FALSE, FALSE, FALSE));
    if (rim) {
        // The engine decides where the rim axle is and how far it is turned, so it is not dragged
        // itself.
        rim->setWithLegs(FALSE);
        rim->pinActivationDist = -1;
        rim->setDraggable(FALSE);
        connectFromEngine(&wheelEngine->endPointLoc, &rim->origin);
        connectFromEngine(&wheelEngine->totalRot, &rim->zRotation);
    }

    Axle *centre = static_cast<Axle *>(getAnyPart("originAxle", FALSE, FALSE, FALSE));
    if (centre) {
        // The axle takes the wheel's origin and turn before it becomes their source, or connecting
        // would replace the wheel's values with the axle's.
        centre->origin = origin.getValue();
        connectFromField(&centre->origin, &origin);
        centre->zRotation = zRotation.getValue();
        connectFromField(&centre->zRotation, &zRotation);
    }

    SoScale *ringScaler = static_cast<SoScale *>(getAnyPart("rotatorRingScaler", FALSE, FALSE, FALSE));
    if (ringScaler)
        connectFromEngine(&wheelEngine->twoDScale, &ringScaler->scaleFactor);

    SoRotation *offsetRotator = static_cast<SoRotation *>(getAnyPart("offsetAngleRotator", FALSE, FALSE, FALSE));
    if (offsetRotator && ring) {
        // A rotator that differs from the ring wins over the offset set above: its rotation goes
        // to the ring, and from there through zAngleEngine to offsetRotation. After that the ring
        // leads.
        if (!(offsetRotator->rotation.getValue() == ring->rotation.getValue()))
            ring->rotation = offsetRotator->rotation.getValue();
        connectFromField(&ring->rotation, &offsetRotator->rotation);
    }

    if (ring) {
        // TRUE replaces only a part that is still default, so geometry put there explicitly stays.
        ring->setPartAsDefault("rotator", "wheelRotator", TRUE);
        ring->setPartAsDefault("rotatorActive", "wheelRotatorActive", TRUE);
    }
    SoScale2UniformDragger *sizer =
        static_cast<SoScale2UniformDragger *>(getAnyPart("sizingRing", FALSE, FALSE, FALSE));
    if (sizer) {
        sizer->setPartAsDefault("scaler", "wheelScaler", TRUE);
        sizer->setPartAsDefault("scalerActive", "wheelScalerActive", TRUE);
        // Set up again without an undo in between: keep one callback.
        sizerCallbacks.removeAll();
        sizerCallbacks.add(sizer, DraggerCallbacks::VALUE_CHANGED, Wheel::sizingRingCB, this);
    }
    connectionsSetUp = TRUE;
    return FALSE;
}

// Fields keep the last value they received, so the wheel stays as it was posed. Parts are looked
// up without being made, and a missing one is skipped.
SbBool Wheel::undoConnections(int) {
    disconnectField(origin);
    disconnectField(zRotation);
    disconnectField(wheelEngine->offsetAngle);
    SoRotation *offsetRotator = static_cast<SoRotation *>(getAnyPart("offsetAngleRotator", FALSE, FALSE, FALSE));
    if (offsetRotator)
        disconnectField(offsetRotator->rotation);
    disconnectField(zAngleEngine->inRotation);
    disconnectField(offsetRotation);
    Axle *rim = static_cast<Axle *>(getAnyPart("inertAxle", FALSE, FALSE, FALSE));
    if (rim) {
        disconnectField(rim->origin);
        disconnectField(rim->zRotation);
    }
    SoScale *ringScaler = static_cast<SoScale *>(getAnyPart("rotatorRingScaler", FALSE, FALSE, FALSE));
    if (ringScaler)
        disconnectField(ringScaler->scaleFactor);
    sizerCallbacks.removeAll();
    disconnectField(wheelEngine->radius);
    disconnectField(wheelEngine->origin);
    disconnectField(wheelEngine->angle);
    disconnectBarParts();
    SimpleLink::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

// Turns the sizing ring's x scale into the radius. A scale of 1.5 sets radius to 1.5; a scale of
// 0.2 leaves radius unwritten and puts the ring back to 0.35 in x and y, keeping its z.
void Wheel::sizingRingCB(void *data, SoDragger *dragger) {
    Wheel *wheel = static_cast<Wheel *>(data);
    SoScale2UniformDragger *sizer = static_cast<SoScale2UniformDragger *>(dragger);
    const SbVec3f scale = sizer->scaleFactor.getValue();
    // Our own write below must not call us again.
    sizer->removeValueChangedCallback(Wheel::sizingRingCB, wheel);
    if (scale[0] != wheel->radius.getValue() && scale[0] >= minRadius)
        wheel->radius = scale[0];
    if (scale[0] < minRadius)
        sizer->scaleFactor.setValue(minRadius, minRadius, scale[2]);
    // Function and data must match the pair removed above, or the next drag would go unheard.
    sizer->addValueChangedCallback(Wheel::sizingRingCB, wheel);
}

void Wheel::setZPlane(float z) {
    // The base class moves the link first; the engine's origin is then compared with the new plane
    // and given the wheel's origin only if its z still differs.
    SimpleLink::setZPlane(z);
    if (wheelEngine->origin.getValue()[2] != z)
        setVec3fDisabled(wheelEngine->origin, origin.getValue());
}

SbPList *Wheel::getAxlePtrs() {
    return listAxles({getAnyPart("originAxle", FALSE, FALSE, FALSE), getAnyPart("inertAxle", FALSE, FALSE, FALSE)});
}

// A field flagged as default is left out when the kit is written, so FALSE keeps a part in the
// file and TRUE drops what setUpConnections() derives again.
void Wheel::setDefaultOnNonWritingFields() {
    // The axles and rings are the wheel's state; the rim axle's place and
    // turn and the ring's holder are rebuilt on reading.
    originAxle.setDefault(FALSE);
    inertAxle.setDefault(FALSE);
    rotatorRing.setDefault(FALSE);
    sizingRing.setDefault(FALSE);
    Axle *rim = static_cast<Axle *>(getAnyPart("inertAxle", FALSE, FALSE, FALSE));
    if (rim) {
        rim->origin.setDefault(TRUE);
        rim->zRotation.setDefault(TRUE);
    }
    rotatorRingSep.setDefault(TRUE);
    rotatorRingScaler.setDefault(TRUE);
    SimpleLink::setDefaultOnNonWritingFields();
}
