#ifndef VOIDRUNNER_GAME_H
#define VOIDRUNNER_GAME_H

// Game: the program around the flight. The start of a game, the sequence
// of chamber, door and flight for every level, the 1/30 s frame timer,
// the flight controls, pause and the end of a game. The window is reached
// through GameView, so the sequence runs headless in tests.

#include "game/Options.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbTime.h>

class SoAlarmSensor;
class SoEventCallback;
class SoNode;
class SoSensor;
class SoTimerSensor;
class Tunnel;

// The pointer shapes of flight, and the window's own pointer outside it.
enum class CursorCode { crosshair, reticle, letterP, normal };

class GameView {
  public:
    virtual ~GameView();
    virtual void setSceneGraph(SoNode *scene) = 0;
    virtual void setOverlaySceneGraph(SoNode *scene) = 0;
    virtual void setOverlayColors(const SbColor *colors, int count) = 0;
    // The drawing area in pixels, where the events' positions are measured.
    virtual SbVec2s windowSize() = 0;
    virtual void setCursor(CursorCode code) = 0;
    virtual void movePointer(const SbVec2s &position) = 0;
    // Where the pointer is now, in window pixels with y upwards as the
    // events have it; false when that cannot be told.
    virtual bool pointerPosition(SbVec2s &position) = 0;
    // Draws the scene and the overlay now.
    virtual void redrawNow() = 0;
    virtual void setAutoRedraw(bool on) = 0;
    // The main loop stands still meanwhile.
    virtual void sleepFor(double seconds) = 0;
    // Forgets the clicks and keys that came while the main loop stood still,
    // which would otherwise act on the screen shown next.
    virtual void dropQueuedInput() = 0;
    virtual void quit() = 0;
};

class Game {
  public:
    static Options options;
    static int currentLevel;
    static Tunnel *currentTunnel;
    static SoTimerSensor *frameTimer;
    static SoAlarmSensor *levelAlarm;
    static SbTime lastFrame;
    static SoNode *mainGraph, *overlayGraph;
    static int firstGame;
    static GameView *view;
    // The window is iconified, unmapped or covered whole.
    static bool windowHidden;

    // Stores the options where the start screen and the ship keep them.
    static void setUp(const Options &o, GameView *v);
    // The speed test after the first frame, then the start screen.
    static void textureTimeCB(void *, SoSensor *);
    static void startGame();
    static void beginLevel(int level, int completed);
    static void levelAlarmCB(void *state, SoSensor *);
    static void newTunnel();
    static void startFlying();
    static void frameCB(void *, SoSensor *);
    // One frame at time `now`.
    static void frame(const SbTime &now);
    static void endGame();
    static void stopShipSound();
    static void pause();
    // A flight the player cannot see is paused, and stays so when the
    // window comes back, until the pause key resumes it.
    static void setWindowHidden(bool hidden);

    static void flightKeyCB(void *, SoEventCallback *cb);
    static void flightMotionCB(void *, SoEventCallback *cb);
    static void flightButtonCB(void *, SoEventCallback *cb);

    static bool flying();
    static void setSwitch(const char *name, int which);

  private:
    static void holdFlight();
    static void resumeFlight();
    static SoNode *buildMainGraph();
    static SoNode *buildOverlayGraph();
};

#endif
