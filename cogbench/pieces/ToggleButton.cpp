#include "pieces/ToggleButton.h"

SO_KIT_SOURCE(ToggleButton);

void ToggleButton::initClass() {
    SO_KIT_INIT_CLASS(ToggleButton, Button, "Button");
}

ToggleButton::ToggleButton() {
    SO_KIT_CONSTRUCTOR(ToggleButton);
    isBuiltIn = TRUE;
    SO_KIT_INIT_INSTANCE();

    // The Button looks are still defaults, so these replace them.
    setLooksFromResources("toggleButton");
    startWithNormalLook();

    removeStartCallback(Button::startCB, nullptr);
    removeFinishCallback(Button::finishCB, nullptr);
    addStartCallback(ToggleButton::startCB, nullptr);
}

ToggleButton::~ToggleButton() {}

void ToggleButton::startCB(void *, SoDragger *dragger) {
    ToggleButton *button = static_cast<ToggleButton *>(dragger);
    // The read evaluates a pending connection, so a state that came in
    // through one (a motor's on field) is the one that flips.
    SbBool on = !button->isOn.getValue();
    button->showLook(on ? ACTIVE_LOOK : NORMAL_LOOK);
    button->isOn = on;
}
