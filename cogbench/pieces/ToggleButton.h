#ifndef COGBENCH_TOGGLE_BUTTON_H
#define COGBENCH_TOGGLE_BUTTON_H

// ToggleButton: a button that flips between off and on at each press and
// keeps its state in isOn; releasing the mouse changes nothing.

#include "pieces/Button.h"

class ToggleButton : public Button {
    SO_KIT_HEADER(ToggleButton);

  public:
    static void initClass();
    ToggleButton();

    static void startCB(void *, SoDragger *dragger);

  protected:
    virtual ~ToggleButton();
};

#endif
