/*
 * Implements a push button as a dragger that has start and finish callbacks but no motion.
 * Pressing and releasing switch between two child looks and set isOn to match. The constructor
 * builds the parts, takes default looks from resources and selects the normal look before
 * registering the callbacks.
 */
#include "pieces/Button.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <string>

SO_KIT_SOURCE(Button);

void Button::initClass() {
    SO_KIT_INIT_CLASS(Button, SoDragger, "Dragger");
}

Button::Button() {
    SO_KIT_CONSTRUCTOR(Button);
    isBuiltIn = TRUE;

    SO_KIT_ADD_CATALOG_ENTRY(buttonSwitch, SoSwitch, TRUE, geomSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(buttonSep, SoSeparator, TRUE, buttonSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(buttonGeom, SoSeparator, TRUE, buttonSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(buttonText, SoSeparator, TRUE, buttonSep, , TRUE);
    // Declared after buttonSep, so it is the switch's second child; this order must match
    // NORMAL_LOOK 0 and ACTIVE_LOOK 1.
    SO_KIT_ADD_CATALOG_ENTRY(buttonActiveSep, SoSeparator, TRUE, buttonSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(buttonActiveGeom, SoSeparator, TRUE, buttonActiveSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(buttonActiveText, SoSeparator, TRUE, buttonActiveSep, , TRUE);

    SO_KIT_ADD_FIELD(isOn, (FALSE));
    SO_KIT_INIT_INSTANCE();

    setLooksFromResources("button");
    startWithNormalLook();

    addStartCallback(Button::startCB, nullptr);
    addFinishCallback(Button::finishCB, nullptr);
}

Button::~Button() {}

void Button::setLooksFromResources(const char *prefix) {
    for (const char *part : {"buttonGeom", "buttonText", "buttonActiveGeom", "buttonActiveText"}) {
        // Capitalises the part's first letter by ASCII arithmetic, so part names must start in
        // lower case: "button" and "buttonText" give "buttonButtonText".
        std::string name = std::string(prefix) + char(part[0] - 'a' + 'A') + (part + 1);
        setPartAsDefault(part, SbName(name.c_str()), TRUE);
    }
}

void Button::showLook(int look) {
    setSwitchValue(buttonSwitch.getValue(), look);
}

void Button::startWithNormalLook() {
    // The toolkit's switch setter refuses a child that is not there yet, and
    // users often give a button its looks after making it (the strip's icons,
    // a motor's switch): without this the switch would draw nothing.
    SoSwitch *sw = static_cast<SoSwitch *>(getAnyPart("buttonSwitch", TRUE, FALSE, FALSE));
    if (sw->whichChild.getValue() != NORMAL_LOOK)
        sw->whichChild = NORMAL_LOOK;
}

void Button::startCB(void *, SoDragger *dragger) {
    Button *button = static_cast<Button *>(dragger);
    // The look changes before isOn, so whatever reacts to the field at once finds the active look
    // already showing. finishCB keeps the same order.
    button->showLook(ACTIVE_LOOK);
    button->isOn = TRUE;
}

void Button::finishCB(void *, SoDragger *dragger) {
    Button *button = static_cast<Button *>(dragger);
    button->showLook(NORMAL_LOOK);
    button->isOn = FALSE;
}
