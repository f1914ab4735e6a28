/*
 * Builds the parts that motors share and wires two fields into them: `on` drives the button's
 * isOn, and origin drives the translation that places the geometry. The constructor creates the
 * parts before it wires them. undoConnections() notes the button's state, and the next
 * setUpConnections() uses that note once, so a motor running before the wires came down is still
 * running after they go back up.
 */
#include "pieces/MotorBase.h"

#include "pieces/ToggleButton.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

SO_KIT_SOURCE(MotorBase);

void MotorBase::initClass() {
    SO_KIT_INIT_CLASS(MotorBase, MechPiece, "MechPiece");
}

MotorBase::MotorBase() {
    SO_KIT_CONSTRUCTOR(MotorBase);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(originTranslator, SoTranslation, FALSE, topSeparator, geomSeparator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(onOffButton, ToggleButton, TRUE, geomSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(body, SoSeparator, TRUE, geomSeparator, , TRUE);
    SO_KIT_ADD_FIELD(on, (FALSE));
    SO_KIT_INIT_INSTANCE();

    getAnyPart("onOffButton", TRUE, FALSE, FALSE);
    setPartAsDefault("body", "motorBaseBody", TRUE);

    // Leaves connectionsSetUp TRUE, so a derived constructor has to force its own wiring too, as
    // RotorMotor's does.
    MotorBase::setUpConnections(TRUE, TRUE);
}

MotorBase::~MotorBase() {}

ToggleButton *MotorBase::getButton() {
    SoNode *node = getAnyPart("onOffButton", FALSE, FALSE, FALSE);
    return node && node->isOfType(ToggleButton::getClassTypeId()) ? static_cast<ToggleButton *>(node) : nullptr;
}

SbBool MotorBase::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    MechPiece::setUpConnections(TRUE, FALSE);

    ToggleButton *button = getButton();
    if (button) {
        button->setPartAsDefault("buttonGeom", "motorBaseButtonGeom", TRUE);
        button->setPartAsDefault("buttonActiveGeom", "motorBaseButtonActiveGeom", TRUE);
        // Connecting copies `on` into the button at once. If `on` is FALSE but the button was
        // pressed to TRUE before the undo, isOn falls to FALSE here and the held state then sets
        // it back to TRUE.
        connectFromField(&on, &button->isOn);
        // Unless `on` itself was set meanwhile, the button goes on as it was.
        if (stateHeld && on.getValue() == heldOn && button->isOn.getValue() != heldIsOn)
            button->isOn = heldIsOn;
    }
    stateHeld = FALSE;

    SoTranslation *toOrigin = static_cast<SoTranslation *>(getAnyPart("originTranslator", TRUE, FALSE, FALSE));
    connectFromField(&origin, &toOrigin->translation);
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool MotorBase::undoConnections(int) {
    SoTranslation *toOrigin = static_cast<SoTranslation *>(getAnyPart("originTranslator", TRUE, FALSE, FALSE));
    disconnectField(toOrigin->translation);
    // Only the state while wired counts: a second undo keeps the first.
    ToggleButton *wired = getButton();
    if (wired && connectionsSetUp) {
        heldIsOn = wired->isOn.getValue();
        heldOn = on.getValue();
        stateHeld = TRUE;
    }
    // A motor whose file took its button away gets a new one here.
    ToggleButton *button = static_cast<ToggleButton *>(getAnyPart("onOffButton", TRUE, FALSE, FALSE));
    if (button)
        disconnectField(button->isOn);
    MechPiece::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void MotorBase::setZPlane(float z) {
    MechPiece::setZPlane(z);
    SoTranslation *toOrigin = static_cast<SoTranslation *>(getAnyPart("originTranslator", TRUE, FALSE, FALSE));
    // The translation follows origin only while it is connected. If it still stands at another
    // depth, origin is copied in by hand.
    if (toOrigin->translation.getValue()[2] != z)
        toOrigin->translation = origin.getValue();
}

// Parts marked as default stay out of a written file. The button is not marked here.
void MotorBase::setDefaultOnNonWritingFields() {
    originTranslator.setDefault(TRUE);
    body.setDefault(TRUE);
    MechPiece::setDefaultOnNonWritingFields();
}

SbPList *MotorBase::getAxlePtrs() {
    return MechPiece::getAxlePtrs();
}
