#ifndef COGBENCH_MOTOR_BASE_H
#define COGBENCH_MOTOR_BASE_H

// MotorBase: what every motor has, drawn at the piece's origin: a body and
// an on/off toggle button. A value set on `on` (from code or a scene file)
// switches the button; presses do not write back into `on`.

#include "pieces/MechPiece.h"

#include <Inventor/fields/SoSFBool.h>

class ToggleButton;

class MotorBase : public MechPiece {
    SO_KIT_HEADER(MotorBase);
    SO_KIT_CATALOG_ENTRY_HEADER(originTranslator);
    SO_KIT_CATALOG_ENTRY_HEADER(onOffButton);
    SO_KIT_CATALOG_ENTRY_HEADER(body);

  public:
    SoSFBool on;

    static void initClass();
    MotorBase();

    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;
    void setZPlane(float z) override;
    SbPList *getAxlePtrs() override;
    SbBool undoConnections(int) override;

    // The on/off button, or NULL when a scene file took it away.
    ToggleButton *getButton();

  protected:
    ~MotorBase() override;

  private:
    // The button's state when the connections came down, so that wiring
    // them up again (as after every write) keeps a running motor running
    // instead of copying the stored `on` into the button.
    SbBool heldIsOn = FALSE;
    SbBool heldOn = FALSE;
    SbBool stateHeld = FALSE;
};

#endif
