#ifndef COGBENCH_BUTTON_H
#define COGBENCH_BUTTON_H

// Button: a push button inside the 3D scene. It shows its active look and
// holds isOn TRUE from the press that starts the drag until the release;
// dragging moves nothing. Further start callbacks added by users run after
// the button has switched.

#include <Inventor/draggers/SoDragger.h>
#include <Inventor/fields/SoSFBool.h>

class Button : public SoDragger {
    SO_KIT_HEADER(Button);

    SO_KIT_CATALOG_ENTRY_HEADER(buttonSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(buttonSep);
    SO_KIT_CATALOG_ENTRY_HEADER(buttonGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(buttonText);
    SO_KIT_CATALOG_ENTRY_HEADER(buttonActiveSep);
    SO_KIT_CATALOG_ENTRY_HEADER(buttonActiveGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(buttonActiveText);

  public:
    SoSFBool isOn;

    static void initClass();
    Button();

    // Children of buttonSwitch.
    enum { NORMAL_LOOK = 0, ACTIVE_LOOK = 1 };

    static void startCB(void *, SoDragger *dragger);
    static void finishCB(void *, SoDragger *dragger);

  protected:
    virtual ~Button();

    // Gives the four look parts the resource nodes named prefix + part
    // ("buttonButtonGeom"), where they still hold their defaults.
    void setLooksFromResources(const char *prefix);
    // The look drawn from now on; a look the button does not have is refused
    // and the current one stays.
    void showLook(int look);
    // The normal look, even before the button has any parts: it appears as
    // soon as they are set.
    void startWithNormalLook();
};

#endif
