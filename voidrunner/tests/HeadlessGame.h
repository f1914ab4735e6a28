#ifndef VOIDRUNNER_TESTS_HEADLESS_GAME_H
#define VOIDRUNNER_TESTS_HEADLESS_GAME_H

// Games run headless, in tests and fuzz targets: a window that remembers
// what the game asked of it, and the end of the game objects the first game
// made, so that the next one makes its own.

#include "game/Game.h"

class FakeView : public GameView {
  public:
    void setSceneGraph(SoNode *s) override { scene = s; }
    void setOverlaySceneGraph(SoNode *s) override { overlay = s; }
    void setOverlayColors(const SbColor *, int n) override { colors = n; }
    SbVec2s windowSize() override { return SbVec2s(900, 720); }
    void setCursor(CursorCode c) override { cursor = c; }
    void movePointer(const SbVec2s &p) override { pointer = p; }
    bool pointerPosition(SbVec2s &p) override {
        p = pointer;
        return true;
    }
    void redrawNow() override { redraws++; }
    void setAutoRedraw(bool) override {}
    void sleepFor(double s) override { slept += s; }
    void dropQueuedInput() override {}
    void quit() override { quits++; }
    SoNode *scene = nullptr, *overlay = nullptr;
    int colors = 0, redraws = 0, quits = 0;
    CursorCode cursor = CursorCode::crosshair;
    SbVec2s pointer{0, 0};
    double slept = 0;
};

// Deletes the tunnel, the graphs, the timers and what the ship, the panel,
// the chamber and the start screen built, and makes the next game a first one.
void dropGameObjects();

#endif
