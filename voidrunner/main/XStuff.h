#ifndef VOIDRUNNER_XSTUFF_H
#define VOIDRUNNER_XSTUFF_H

// XStuff: the pointer in the game's window: the flight cursors, made from
// 24 x 24 bitmaps, and warping the pointer to a position.

#include "game/Game.h"

#include <Inventor/SbLinear.h>

// The X types, declared here so that no X macro leaks into its users.
struct _XDisplay;

class SoXtComponent;

class XStuff {
  public:
    static SoXtComponent *component;
    static _XDisplay *display;
    static unsigned long cursors[3]; // X cursor ids
    static bool cursorsMade;

    static void setComponent(SoXtComponent *c);
    static void setCursor(CursorCode code);
    // p in window pixels, y upwards as the toolkit's events have it.
    static void movePointer(const SbVec2s &p);
    // Where the pointer is, in the same terms; false without a window or
    // when the pointer is on another screen.
    static bool pointerPosition(SbVec2s &p);
    // Drops the button and key events waiting for the program.
    static void dropQueuedInput();

  private:
    static unsigned long createCursor(const unsigned char *bits, int width, int height, int hotX, int hotY);
};

#endif
