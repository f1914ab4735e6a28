#ifndef MAZE_MAZE_SCENE_H
#define MAZE_MAZE_SCENE_H

// The program's scene: a fixed rim around a board that tilts under the
// mouse, with its walls, holes and the ball, seen by a fixed camera.

class SoPerspectiveCamera;
class SoSeparator;

// Loads the maze (the file, or built-in maze 1 without one), creates the
// sensors and every node, and returns the root, not yet referenced:
// SoEventCallback, camera, maze separator. The ball is on the start cell.
SoSeparator *buildMazeScene(const char *mazeFile);

// The camera looks from (0, 15, 9) at (0, -1.7, 0).
void aimMazeCamera(SoPerspectiveCamera *camera);

// The rim: a square frame around the board that stays still.
SoSeparator *buildMazeRim();

#endif
