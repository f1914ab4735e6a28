#ifndef VOIDRUNNER_VR_RENDER_AREA_H
#define VOIDRUNNER_VR_RENDER_AREA_H

// The game's window contents: a render area that ends the engine sound
// before the window manager's close takes the program down, and tells the
// game when the window can no longer be seen.

#include <Inventor/Xt/SoXtRenderArea.h>

class VRRenderArea : public SoXtRenderArea {
  public:
    explicit VRRenderArea(Widget parent);
    // Draws the scene and the overlay at once, as the game's end needs
    // while the main loop sleeps.
    void redrawNow();
    // Sizes and shows the window inside the main window; the speed test
    // runs after its first frame, and then the start screen shows.
    void showGame(Widget mainWindow);
    // The X window of the render area's widget, 0 before it is realized.
    unsigned long windowId();

  protected:
    void windowCloseAction() override;

  private:
    // Mapped with its shell (not iconified), and not covered whole by
    // other windows.
    bool mapped = true, covered = false;
    void tellGame();
    static void visibilityChanged(void *area, SbBool visible);
    static void coverChanged(Widget, XtPointer area, XEvent *event, Boolean *);
};

#endif
