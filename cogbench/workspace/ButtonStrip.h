#ifndef COGBENCH_BUTTON_STRIP_H
#define COGBENCH_BUTTON_STRIP_H

// ButtonStrip: the palette of new pieces, a small render area of its own
// showing a row of 3D buttons head-on through an orthographic camera.
// Button k stands at x = 2k; the camera looks at the middle of the row.

#include <Inventor/SoLists.h>
#include <Inventor/draggers/SoDragger.h>

class Button;
class SoGroup;
class SoLightModel;
class SoNode;
class SoOrthographicCamera;
class SoSeparator;
class SoXtRenderArea;
typedef struct _WidgetRec *Widget;

class ButtonStrip {
  public:
    // The arguments go to the render area. Without a parent widget there is
    // no window, only the strip's scene (the headless tests use that).
    ButtonStrip(Widget parent, const char *name, SbBool buildInsideParent);
    ~ButtonStrip();

    SoSeparator *stripRoot;
    SoOrthographicCamera *stripCamera;
    SoLightModel *stripLightModel;
    SoNodeList *stripButtons;
    SoGroup *stripBacking;       // behind every icon; null without its resource
    SoGroup *stripBackingActive; // the same for the pressed look
    SoXtRenderArea *stripRenderArea;

    // A palette button showing these looks (either may be null) over the
    // backing, calling callback with userData when pressed.
    void addButton(SoNode *normal, SoNode *active, SoDraggerCB *callback, void *userData);
    // Appends any button; one that draws nothing is left to its caller.
    void addButton(Button *button);

  private:
    ButtonStrip(const ButtonStrip &) = delete;
    ButtonStrip &operator=(const ButtonStrip &) = delete;
};

#endif
