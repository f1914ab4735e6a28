/*
 * Extends the toolkit's one-axis dragger with an inert look and a scaled display that spans from
 * yMin to the y of its translation. The translation feeds a calculator, the calculator feeds an
 * enclosing engine, and the engine drives the display's transform and switch. Separately, the base
 * dragger's field sensor carries the translation into the motion matrix through a faster callback.
 * The constructor builds parts and engines before it makes the connections, because
 * setUpConnections uses both.
 */
#include "pieces/AxleLeg.h"

#include "pieces/AxleDragging.h"
#include "pieces/ResourceLooks.h"
#include "pieces/EncloseEngine.h"
#include "pieces/MechPiece.h"
#include "pieces/TickSchedule.h"

#include <Inventor/engines/SoCalculator.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <cstring>

SO_KIT_SOURCE(AxleLeg);

void AxleLeg::initClass() {
    SO_KIT_INIT_CLASS(AxleLeg, SoTranslate1Dragger, "Translate1Dragger");
}

AxleLeg::AxleLeg() {
    SO_KIT_CONSTRUCTOR(AxleLeg);
    isBuiltIn = TRUE;

    // Placed to the left of translatorSwitch, the pick style is traversed first and so governs the
    // translator and the scaled display alike.
    SO_KIT_ADD_CATALOG_ENTRY(pickStyle, SoPickStyle, FALSE, geomSeparator, translatorSwitch, FALSE);
    // Appended after the base dragger's normal and active looks, which makes it child 2, the index
    // INERT_CHILD selects. The scaled looks below are added in the same order for the same reason.
    SO_KIT_ADD_CATALOG_ENTRY(translatorInert, SoSeparator, TRUE, translatorSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(yBoundsOkSwitch, SoSwitch, TRUE, geomSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(yBoundsSep, SoSeparator, TRUE, yBoundsOkSwitch, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(yBoundsXf, SoTransform, TRUE, yBoundsSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(yScaledTranslatorSwitch, SoSwitch, TRUE, yBoundsSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(yScaledTranslator, SoSeparator, TRUE, yScaledTranslatorSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(yScaledTranslatorActive, SoSeparator, TRUE, yScaledTranslatorSwitch, ,
                             TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(yScaledTranslatorInert, SoSeparator, TRUE, yScaledTranslatorSwitch, ,
                             TRUE);

    SO_KIT_ADD_FIELD(yMin, (-1));
    SO_KIT_INIT_INSTANCE();

    AxleDragging::switchOffCaching(getAnyPart("topSeparator", TRUE, FALSE, FALSE));

    // The leg holds its own reference to both engines, so they outlive the disconnecting in
    // setUpConnections and can be wired again; the destructor releases them.
    heightCalculator = new SoCalculator;
    heightCalculator->ref();
    yBoundsEngine = new EncloseEngine;
    yBoundsEngine->ref();
    yBoundsEngine->xEnabled = FALSE;
    yBoundsEngine->zEnabled = FALSE;
    yBoundsEngine->relativeToMax = TRUE;

    static const char *const resources[][2] = {
        {"translator", "axleLegTranslator"},
        {"translatorActive", "axleLegTranslatorActive"},
        {"translatorInert", "axleLegTranslatorInert"},
        {"yScaledTranslator", "axleLegYScaledTranslator"},
        {"yScaledTranslatorActive", "axleLegYScaledTranslatorActive"},
        {"yScaledTranslatorInert", "axleLegYScaledTranslatorInert"},
        {"feedback", "axleLegFeedback"},
        {"feedbackActive", "axleLegFeedbackActive"},
    };
    for (const auto &entry : resources)
        AxleDragging::setPartFromResource(this, entry[0], entry[1]);

    setSwitchValue(getAnyPart("yBoundsOkSwitch", TRUE, FALSE, FALSE), SO_SWITCH_ALL);
    setSwitchValue(getAnyPart("yScaledTranslatorSwitch", TRUE, FALSE, FALSE),
                   AxleDragging::NORMAL_CHILD);

    // Replaces the base dragger's sensor function, so later changes of the translation reach
    // translationSensorCB first.
    fieldSensor->setFunction(AxleLeg::translationSensorCB);
    // Forced, because the base constructor has already marked the connections as set up and the
    // early return would skip the leg's own.
    setUpConnections(TRUE, TRUE);
}

AxleLeg::~AxleLeg() {
    TickSchedule::networkChanged();
    ResourceLooks::forget(this);
    heightCalculator->unref();
    yBoundsEngine->unref();
}

SbBool AxleLeg::isDraggable() {
    return AxleDragging::styleAllowsDragging(getAnyPart("pickStyle", FALSE, FALSE, FALSE));
}

void AxleLeg::setDraggable(SbBool draggable) {
    AxleDragging::applyDraggable(getAnyPart("pickStyle", TRUE, FALSE, FALSE),
                                 getAnyPart("translatorSwitch", TRUE, FALSE, FALSE),
                                 getAnyPart("yScaledTranslatorSwitch", TRUE, FALSE, FALSE), draggable);
}

SbBool AxleLeg::setUpConnections(SbBool onOff, SbBool doItAlways) {
    // This early return gives onOff back, while a full run returns its opposite.
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;

    if (onOff) {
        SoTranslate1Dragger::setUpConnections(TRUE, FALSE);

        MechPiece::connectFromField(&translation, &heightCalculator->A);
        // Index 1 is y: a translation of (3, 5, 0) gives yMax 5, which with the default yMin of -1
        // makes a range from -1 to 5. The expression is set only when it differs, which spares a
        // needless evaluation on each reconnection.
        static const char *const heightExpression = "oa = A[1]";
        if (heightCalculator->expression.getNum() != 1 ||
            strcmp(heightCalculator->expression[0].getString(), heightExpression) != 0)
            heightCalculator->expression.setValue(heightExpression);

        MechPiece::connectFromField(&yMin, &yBoundsEngine->yMin);
        MechPiece::connectFromEngine(&heightCalculator->oa, &yBoundsEngine->yMax);

        AxleDragging::connectRangeDisplay(yBoundsEngine, getAnyPart("yBoundsXf", TRUE, FALSE, FALSE),
                                          getAnyPart("yBoundsOkSwitch", TRUE, FALSE, FALSE));

        // Brings the looks into line with the pick style: an UNPICKABLE one puts both switches on
        // child 2. A missing pick style is created here and counts as draggable.
        setDraggable(isDraggable());

        AxleDragging::addDragCallbacks(this, AxleLeg::startCB, AxleLeg::finishCB);
    } else {
        AxleDragging::removeDragCallbacks(this, AxleLeg::startCB, AxleLeg::finishCB);

        MechPiece::disconnectField(heightCalculator->A);
        MechPiece::disconnectField(yBoundsEngine->yMin);
        MechPiece::disconnectField(yBoundsEngine->yMax);
        AxleDragging::disconnectRangeDisplay(getAnyPart("yBoundsXf", FALSE, FALSE, FALSE),
                                             getAnyPart("yBoundsOkSwitch", FALSE, FALSE, FALSE));

        // Taking down runs in the reverse order, with the base dragger's connections last.
        SoTranslate1Dragger::setUpConnections(FALSE, FALSE);
    }
    connectionsSetUp = onOff;
    return !onOff;
}

void AxleLeg::setDefaultOnNonWritingFields() {
    // Fields marked as default are left out when the scene is written; the constructor builds the
    // bounds parts anew.
    pickStyle.setDefault(TRUE);
    yBoundsOkSwitch.setDefault(TRUE);
    yBoundsSep.setDefault(TRUE);
    yBoundsXf.setDefault(TRUE);
    yScaledTranslatorSwitch.setDefault(TRUE);
    SoDragger::setDefaultOnNonWritingFields();
}

void AxleLeg::startCB(void *, SoDragger *dragger) {
    // The callbacks are registered on the leg itself with null data, so the dragger argument is
    // the leg and the cast holds.
    AxleLeg *leg = static_cast<AxleLeg *>(dragger);
    AxleDragging::dragStarted(leg->getAnyPart("yScaledTranslatorSwitch", TRUE, FALSE, FALSE),
                              leg->translation);
}

void AxleLeg::finishCB(void *, SoDragger *dragger) {
    AxleLeg *leg = static_cast<AxleLeg *>(dragger);
    AxleDragging::dragFinished(leg->getAnyPart("yScaledTranslatorSwitch", TRUE, FALSE, FALSE),
                               leg->translation);
}

void AxleLeg::followTranslation() {
    // Brings the matrix up to date at once instead of waiting for the sensor to fire. While the
    // sensor is not attached to the translation, nothing happens.
    if (fieldSensor->getAttachedField() == &translation)
        translationSensorCB(this, fieldSensor);
}

void AxleLeg::translationSensorCB(void *data, SoSensor *sensor) {
    AxleLeg *dragger = static_cast<AxleLeg *>(data);
    SbBool changed;
    // There are three outcomes: a matrix that is no pure translation goes to the toolkit's
    // callback, a changed one is reported through valueChanged, and an unchanged one ends here
    // without running any value callbacks.
    if (!AxleDragging::followTranslation(dragger->motionMatrix.getValue(), dragger->translation.getValue(), changed))
        SoTranslate1Dragger::fieldSensorCB(data, sensor);
    else if (changed)
        dragger->valueChanged();
}

void AxleLeg::notify(SoNotList *list) {
    // Only a notification that firstArrival accepts goes on to the base dragger; for the others
    // the leg passes nothing on.
    if (notifications.firstArrival(list))
        SoTranslate1Dragger::notify(list);
}
