/*
 * Builds a two-dimensional translate dragger that also turns about z and displays a z range. Field
 * connections carry zRotation to a rotation node, and zMin and zMax to an engine that drives the
 * transform and visibility switch of the range geometry. A new translation reaches the motion
 * matrix by a sensor callback or by a direct call to followTranslation, which share the same code.
 * Connections must be set up before either route works, and the engine lives as long as the
 * dragger because the constructor takes a reference.
 */
#include "pieces/AxleShaft.h"

#include "pieces/AxleDragging.h"
#include "pieces/ResourceLooks.h"
#include "pieces/EncloseEngine.h"
#include "pieces/MechPiece.h"
#include "pieces/TickSchedule.h"

#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/sensors/SoFieldSensor.h>

SO_KIT_SOURCE(AxleShaft);

void AxleShaft::initClass() {
    SO_KIT_INIT_CLASS(AxleShaft, SoTranslate2Dragger, "Translate2Dragger");
}

AxleShaft::AxleShaft() {
    SO_KIT_CONSTRUCTOR(AxleShaft);
    isBuiltIn = TRUE;

    // Placed just before geomSeparator, the rotation comes after the dragger's motion matrix, so
    // the geometry turns about the shaft's own position and the drag plane does not turn with it.
    SO_KIT_ADD_CATALOG_ENTRY(zRotator, SoRotationXYZ, TRUE, topSeparator, geomSeparator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pickStyle, SoPickStyle, FALSE, geomSeparator, translatorSwitch, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(translatorInert, SoSeparator, TRUE, translatorSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(zBoundsOkSwitch, SoSwitch, TRUE, geomSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(zBoundsSep, SoSeparator, TRUE, zBoundsOkSwitch, , FALSE);
    // Entries with no right sibling are appended, so this transform must be declared before
    // zScaledTranslatorSwitch; otherwise it would not affect the range geometry.
    SO_KIT_ADD_CATALOG_ENTRY(zBoundsXf, SoTransform, TRUE, zBoundsSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(zScaledTranslatorSwitch, SoSwitch, TRUE, zBoundsSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(zScaledTranslator, SoSeparator, TRUE, zScaledTranslatorSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(zScaledTranslatorActive, SoSeparator, TRUE, zScaledTranslatorSwitch, ,
                             TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(zScaledTranslatorInert, SoSeparator, TRUE, zScaledTranslatorSwitch, ,
                             TRUE);

    SO_KIT_ADD_FIELD(zRotation, (0));
    SO_KIT_ADD_FIELD(zMin, (-0.2f));
    SO_KIT_ADD_FIELD(zMax, (0.2f));
    SO_KIT_INIT_INSTANCE();

    // setUpConnections silences the rotator's notifications, so a render cache above it would not
    // learn of a new angle and could keep drawing the old one.
    AxleDragging::switchOffCaching(getAnyPart("topSeparator", TRUE, FALSE, FALSE));

    zBoundsEngine = new EncloseEngine;
    zBoundsEngine->ref();
    // With x and y disabled, the engine works on the z range alone.
    zBoundsEngine->xEnabled = FALSE;
    zBoundsEngine->yEnabled = FALSE;

    static const char *const resources[][2] = {
        {"translator", "axleShaftTranslator"},
        {"translatorActive", "axleShaftTranslatorActive"},
        {"translatorInert", "axleShaftTranslatorInert"},
        {"zScaledTranslator", "axleShaftZScaledTranslator"},
        {"zScaledTranslatorActive", "axleShaftZScaledTranslatorActive"},
        {"zScaledTranslatorInert", "axleShaftZScaledTranslatorInert"},
        {"feedback", "axleShaftFeedback"},
        {"feedbackActive", "axleShaftFeedbackActive"},
        {"xAxisFeedback", "axleShaftXAxisFeedback"},
        {"yAxisFeedback", "axleShaftYAxisFeedback"},
    };
    for (const auto &entry : resources)
        AxleDragging::setPartFromResource(this, entry[0], entry[1]);

    setSwitchValue(getAnyPart("zBoundsOkSwitch", TRUE, FALSE, FALSE), SO_SWITCH_ALL);
    setSwitchValue(getAnyPart("zScaledTranslatorSwitch", TRUE, FALSE, FALSE),
                   AxleDragging::NORMAL_CHILD);

    // Replaces the toolkit's callback on the sensor inherited from the base dragger. The toolkit's
    // version remains the fallback inside translationSensorCB.
    fieldSensor->setFunction(AxleShaft::translationSensorCB);
    // What the tick touches here as the axle's origin moves the shaft: the
    // whole dragger, whose motion reads its private members too, and its
    // translation's sensor.
    lookahead.objects.add(this, sizeof(AxleShaft));
    lookahead.objects.add(fieldSensor, sizeof(SoFieldSensor));
    // The forced call makes the connections whatever connectionsSetUp already holds, and it comes
    // after the parts, engine and sensor function it relies on.
    setUpConnections(TRUE, TRUE);
}

AxleShaft::~AxleShaft() {
    TickSchedule::networkChanged();
    ResourceLooks::forget(this);
    zBoundsEngine->unref();
}

SbBool AxleShaft::isDraggable() {
    return AxleDragging::styleAllowsDragging(getAnyPart("pickStyle", FALSE, FALSE, FALSE));
}

void AxleShaft::setDraggable(SbBool draggable) {
    AxleDragging::applyDraggable(getAnyPart("pickStyle", TRUE, FALSE, FALSE),
                                 getAnyPart("translatorSwitch", TRUE, FALSE, FALSE),
                                 getAnyPart("zScaledTranslatorSwitch", TRUE, FALSE, FALSE), draggable);
}

SbBool AxleShaft::setUpConnections(SbBool onOff, SbBool doItAlways) {
    // A repeated request changes nothing and returns the state already in force. When work is
    // done, the return value is the opposite of onOff, standing for the state before the call.
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;

    if (onOff) {
        // The base class connects first here and disconnects last below, so this class's own
        // wiring exists only while the base wiring does.
        SoTranslate2Dragger::setUpConnections(TRUE, FALSE);

        SoRotationXYZ *rotator = static_cast<SoRotationXYZ *>(getAnyPart("zRotator", TRUE, FALSE, FALSE));
        // Writing the axis only when it differs avoids a needless change notification.
        if (rotator->axis.getValue() != SoRotationXYZ::Z)
            rotator->axis = SoRotationXYZ::Z;
        MechPiece::connectFromField(&zRotation, &rotator->angle);

        MechPiece::connectFromField(&zMin, &zBoundsEngine->zMin);
        MechPiece::connectFromField(&zMax, &zBoundsEngine->zMax);

        AxleDragging::connectRangeDisplay(zBoundsEngine, getAnyPart("zBoundsXf", TRUE, FALSE, FALSE),
                                          getAnyPart("zBoundsOkSwitch", TRUE, FALSE, FALSE));

        // Reapplies the state held by the pick style, so both look switches agree with it after
        // the parts have been replaced or read in.
        setDraggable(isDraggable());

        AxleDragging::addDragCallbacks(this, AxleShaft::startCB, AxleShaft::finishCB);

        // The axle turning the shaft redraws through its own changes.
        rotator->enableNotify(FALSE);
    } else {
        AxleDragging::removeDragCallbacks(this, AxleShaft::startCB, AxleShaft::finishCB);

        // Teardown must not create parts just to disconnect them, so the rotator may be null here,
        // whereas the connecting branch asks for it to be made.
        SoRotationXYZ *rotator = static_cast<SoRotationXYZ *>(getAnyPart("zRotator", FALSE, FALSE, FALSE));
        if (rotator)
            MechPiece::disconnectField(rotator->angle);
        MechPiece::disconnectField(zBoundsEngine->zMin);
        MechPiece::disconnectField(zBoundsEngine->zMax);
        AxleDragging::disconnectRangeDisplay(getAnyPart("zBoundsXf", FALSE, FALSE, FALSE),
                                             getAnyPart("zBoundsOkSwitch", FALSE, FALSE, FALSE));

        SoTranslate2Dragger::setUpConnections(FALSE, FALSE);
    }
    connectionsSetUp = onOff;
    return !onOff;
}

// Marks the parts that the constructor and setUpConnections provide as default, which keeps them
// out of written files. The base class then does the same for its own.
void AxleShaft::setDefaultOnNonWritingFields() {
    zRotator.setDefault(TRUE);
    pickStyle.setDefault(TRUE);
    zBoundsOkSwitch.setDefault(TRUE);
    zBoundsSep.setDefault(TRUE);
    zBoundsXf.setDefault(TRUE);
    zScaledTranslatorSwitch.setDefault(TRUE);
    SoDragger::setDefaultOnNonWritingFields();
}

void AxleShaft::startCB(void *, SoDragger *dragger) {
    AxleShaft *shaft = static_cast<AxleShaft *>(dragger);
    // The toolkit switches its own translator look during a drag but knows nothing of the added
    // range geometry, so that switch is handed over here and again in finishCB.
    AxleDragging::dragStarted(shaft->getAnyPart("zScaledTranslatorSwitch", TRUE, FALSE, FALSE),
                              shaft->translation);
}

void AxleShaft::finishCB(void *, SoDragger *dragger) {
    AxleShaft *shaft = static_cast<AxleShaft *>(dragger);
    AxleDragging::dragFinished(shaft->getAnyPart("zScaledTranslatorSwitch", TRUE, FALSE, FALSE),
                               shaft->translation);
}

void AxleShaft::followTranslation() {
    // Does nothing unless the sensor is attached to translation, so a direct call has no effect
    // while the connections are down, just as the sensor itself would stay silent.
    if (fieldSensor->getAttachedField() == &translation)
        translationSensorCB(this, fieldSensor);
}

void AxleShaft::translationSensorCB(void *data, SoSensor *sensor) {
    AxleShaft *dragger = static_cast<AxleShaft *>(data);
    TickLookahead::reachedInEvaluation(dragger->lookahead);
    SbBool changed;
    // A false result means the direct route could not be used, and the toolkit's general callback
    // does the whole job. Otherwise value-changed callbacks run only if the matrix really changed,
    // so an equal translation costs no further work.
    if (!AxleDragging::followTranslation(dragger->motionMatrix.getValue(), dragger->translation.getValue(), changed))
        SoTranslate2Dragger::fieldSensorCB(data, sensor);
    else if (changed)
        dragger->valueChanged();
}

void AxleShaft::notify(SoNotList *list) {
    // Repeat arrivals stop before the lookahead is told, so both it and the base class see a
    // change once.
    if (!notifications.firstArrival(list))
        return;
    TickLookahead::reachedInNotification(lookahead);
    SoTranslate2Dragger::notify(list);
}
