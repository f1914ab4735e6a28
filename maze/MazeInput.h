#ifndef MAZE_MAZE_INPUT_H
#define MAZE_MAZE_INPUT_H

// The mouse tilts the board while button 1 is held; the keys reset the
// ball (R) and switch to a built-in maze (1, 2, 3). All three callbacks sit
// on the one SoEventCallback of the scene.

#include <Inventor/SbLinear.h>

class SoCoordinate3;
class SoEventCallback;
class SoIndexedFaceSet;
class SoTriangleStripSet;

constexpr float maxTilt = 0.2f;           // radians each way
constexpr float tiltPerPixel = 1.0f / 1000; // radians per pixel of drag

extern SbVec2s mouseLocation; // last pointer position, window pixels, y upwards
extern SbVec2f mouseRotation; // (tilt about X, tilt about Z), radians

// The geometry nodes that a new maze refills.
extern SoCoordinate3 *mazeCoords;
extern SoIndexedFaceSet *mazeFaces;
extern SoCoordinate3 *holeCoords;
extern SoTriangleStripSet *holeStrips;

void mouseButtonCB(void *data, SoEventCallback *node);
void mouseMotionCB(void *data, SoEventCallback *node);
void keyPressCB(void *data, SoEventCallback *node);

// Empties the four geometry nodes and fills them from the current maze.
void rebuildMazeGeometry();

#endif
