#ifndef COGBENCH_TESTS_MOUSE_DRIVER_H
#define COGBENCH_TESTS_MOUSE_DRIVER_H

// Mouse events delivered to a scene as a viewer delivers them: through one
// handle-event action, so a dragger keeps the events it grabbed.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>

class MouseDriver {
  public:
    MouseDriver(SoNode *root, const SbViewportRegion &region) : root(root), action(region) {
        button.setButton(SoMouseButtonEvent::BUTTON1);
    }
    // Pixel positions count from the lower left corner, as the toolkit's do.
    void press(short x, short y) { sendButton(x, y, SoButtonEvent::DOWN); }
    void release(short x, short y) { sendButton(x, y, SoButtonEvent::UP); }
    void move(short x, short y) {
        motion.setPosition(SbVec2s(x, y));
        motion.setTime(SbTime::getTimeOfDay());
        action.setEvent(&motion);
        action.apply(root);
    }
    void click(short x, short y) {
        press(x, y);
        release(x, y);
    }

  private:
    void sendButton(short x, short y, SoButtonEvent::State state) {
        button.setPosition(SbVec2s(x, y));
        button.setTime(SbTime::getTimeOfDay());
        button.setState(state);
        action.setEvent(&button);
        action.apply(root);
    }
    SoNode *root;
    SoHandleEventAction action;
    SoMouseButtonEvent button;
    SoLocation2Event motion;
};

#endif
