/*
 * Turns mouse drags into board tilt, and key presses into resets and maze changes. A press of
 * button 1 stores the pointer and wakes the ball's timer; each move while it is held adds the
 * distance since the last one to the tilt. The angles go into two rotation nodes, where the
 * physics reads them at each step. The physics stops the timer only after the button is released.
 */
#include "MazeInput.h"

#include "BallPhysics.h"
#include "MazeModel.h"

#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoTriangleStripSet.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <algorithm>

SbVec2s mouseLocation(0, 0);
SbVec2f mouseRotation(0, 0);

SoCoordinate3 *mazeCoords = nullptr;
SoIndexedFaceSet *mazeFaces = nullptr;
SoCoordinate3 *holeCoords = nullptr;
SoTriangleStripSet *holeStrips = nullptr;

void mouseButtonCB(void *, SoEventCallback *node) {
    const SoEvent *event = node->getEvent();
    if (SO_MOUSE_PRESS_EVENT(event, BUTTON1)) {
        mouseLocation = event->getPosition();
        if (timer && !timer->isScheduled()) {
            // Without a fresh start time the first step would count the whole pause, up to its cap
            // of 0.06 seconds.
            animationTime = SbTime::getTimeOfDay();
            timer->schedule();
        }
        isMouseDown = 1;
        node->setHandled();
    } else if (SO_MOUSE_RELEASE_EVENT(event, BUTTON1)) {
        isMouseDown = 0;
        node->setHandled();
    }
}

void mouseMotionCB(void *, SoEventCallback *node) {
    if (!isMouseDown)
        return;
    const SbVec2s old = mouseLocation;
    const SbVec2s now = node->getEvent()->getPosition();
    mouseLocation = now;
    // Dragging up tips the far side down, dragging right the right side.
    mouseRotation[0] += short(old[1] - now[1]) * tiltPerPixel;
    mouseRotation[1] += short(old[0] - now[0]) * tiltPerPixel;
    // Drag beyond the limit is dropped, not stored, so dragging back levels the board at once.
    for (int i = 0; i < 2; i++)
        mouseRotation[i] = std::clamp(mouseRotation[i], -maxTilt, maxTilt);
    if (rotationX)
        rotationX->angle = mouseRotation[0];
    if (rotationZ)
        rotationZ->angle = mouseRotation[1];
    node->setHandled();
}

// All four nodes must exist before this runs. Deleting from index 0 empties each field, so nothing
// of the old maze stays behind.
void rebuildMazeGeometry() {
    mazeCoords->point.deleteValues(0);
    mazeFaces->coordIndex.deleteValues(0);
    mazeFaces->normalIndex.deleteValues(0);
    holeCoords->point.deleteValues(0);
    holeStrips->numVertices.deleteValues(0);
    buildMazeGeometry(mazeCoords, holeCoords, mazeFaces, holeStrips);
}

void keyPressCB(void *, SoEventCallback *node) {
    const SoEvent *event = node->getEvent();
    if (SO_KEY_PRESS_EVENT(event, R)) {
        resetBall();
        node->setHandled();
        return;
    }
    static const SoKeyboardEvent::Key mazeKeys[3] = {SoKeyboardEvent::NUMBER_1, SoKeyboardEvent::NUMBER_2,
                                                     SoKeyboardEvent::NUMBER_3};
    for (int n = 1; n <= 3; n++)
        if (SoKeyboardEvent::isKeyPressEvent(event, mazeKeys[n - 1])) {
            loadBuiltInMaze(n);
            rebuildMazeGeometry();
            // Comes after the load because the ball's old place may be a hole in the new maze.
            resetBall();
            node->setHandled();
            return;
        }
}
