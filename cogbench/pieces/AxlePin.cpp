/*
 * Supplies a one-dimensional translate dragger with its looks and a pick style that decides
 * whether it can be dragged. The constructor adds the extra kit parts, fills the looks from named
 * resources and then runs the connection step. Motion is left to the toolkit's base class, which
 * receives a change only after the notification filter lets it through.
 */
#include "pieces/AxlePin.h"

#include "pieces/AxleDragging.h"
#include "pieces/ResourceLooks.h"

#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>

SO_KIT_SOURCE(AxlePin);

void AxlePin::initClass() {
    SO_KIT_INIT_CLASS(AxlePin, SoTranslate1Dragger, "Translate1Dragger");
}

AxlePin::AxlePin() {
    SO_KIT_CONSTRUCTOR(AxlePin);
    isBuiltIn = TRUE;

    SO_KIT_ADD_CATALOG_ENTRY(pickStyle, SoPickStyle, FALSE, geomSeparator, translatorSwitch, FALSE);
    // Appended after the toolkit's normal and active looks, this becomes the third child of
    // translatorSwitch.
    SO_KIT_ADD_CATALOG_ENTRY(translatorInert, SoSeparator, TRUE, translatorSwitch, , TRUE);
    SO_KIT_INIT_INSTANCE();

    static const char *const resources[][2] = {
        {"translator", "axlePinTranslator"},
        {"translatorActive", "axlePinTranslatorActive"},
        {"translatorInert", "axlePinTranslatorInert"},
        {"feedback", "axlePinFeedback"},
        {"feedbackActive", "axlePinFeedbackActive"},
    };
    for (const auto &entry : resources)
        AxleDragging::setPartFromResource(this, entry[0], entry[1]);

    setUpConnections(TRUE, TRUE);
}

AxlePin::~AxlePin() { ResourceLooks::forget(this); }

SbBool AxlePin::isDraggable() {
    // Asks without creating the part, so a query never alters the kit.
    return AxleDragging::styleAllowsDragging(getAnyPart("pickStyle", FALSE, FALSE, FALSE));
}

void AxlePin::setDraggable(SbBool onOff) {
    // Unlike the query, this creates missing parts. The null pointer stands where AxleShaft passes
    // its switch for stretched geometry, which a pin lacks.
    AxleDragging::applyDraggable(getAnyPart("pickStyle", TRUE, FALSE, FALSE),
                                 getAnyPart("translatorSwitch", TRUE, FALSE, FALSE), nullptr, onOff);
}

// The pin has no connections of its own; this keeps the kit protocol.
SbBool AxlePin::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    SoTranslate1Dragger::setUpConnections(onOff, FALSE);
    connectionsSetUp = onOff;
    return !onOff;
}

void AxlePin::setDefaultOnNonWritingFields() {
    pickStyle.setDefault(TRUE);
    SoDragger::setDefaultOnNonWritingFields();
}

void AxlePin::notify(SoNotList *list) {
    if (notifications.firstArrival(list))
        SoTranslate1Dragger::notify(list);
}
