#ifndef VOIDRUNNER_SHIP_H
#define VOIDRUNNER_SHIP_H

// Ship: the player's ship, flown once a frame through the tunnel. Steering
// is the pointer's offset from the window centre, speed follows the mouse
// buttons; it applies what the tunnel, the mines and the rings report,
// keeps the camera and headlight on itself and drives the gun and the
// engine sound.

#include "game/Motion.h"

#include <Inventor/SbLinear.h>

class Blaster;
class SoDirectionalLight;
class SoNode;
class SoPerspectiveCamera;
class Tunnel;

class Ship {
  public:
    static Tunnel *tunnel;
    static Blaster *blaster;
    static int state; // 0 accelerating, 1 braking, 2 coasting
    static int airplaneMode;
    static int darkMode;
    static float speed; // units per thirtieth of a second, 0 to 2
    static int shipSound;
    static SbVec3f position;
    static SbRotation orientation;
    static SbVec2s initCursor;
    static SbVec2s curCursor;
    static SbVec3f headLightDir;
    static Motion motion;
    static SoNode *root;
    static SoPerspectiveCamera *camera;
    static SoDirectionalLight *headLight;

    static void init();
    static void cleanUp();
    static void setDarkMode(int dark);
    static void setBaseCursor(const SbVec2s &c) { initCursor = c; }
    static void setCursor(const SbVec2s &c) { curCursor = c; }
    static void setTunnel(Tunnel *t);
    static void setFiring(int f);
    static void start();
    static void stop();
    // One frame of dt seconds; 1 when the tunnel's end was reached.
    static int update(float dt);
    static void setView();

  private:
    static void buildGraph();
    static void alignWithAxis();
    static void setEnginePitch();
};

#endif
