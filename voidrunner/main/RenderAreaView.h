#ifndef VOIDRUNNER_RENDER_AREA_VIEW_H
#define VOIDRUNNER_RENDER_AREA_VIEW_H

// The game's window as the level sequence sees it: the render area and the
// pointer in it.

#include "game/Game.h"

class VRRenderArea;

class RenderAreaView : public GameView {
  public:
    explicit RenderAreaView(VRRenderArea *area) : area(area) {}
    void setSceneGraph(SoNode *scene) override;
    void setOverlaySceneGraph(SoNode *scene) override;
    void setOverlayColors(const SbColor *colors, int count) override;
    SbVec2s windowSize() override;
    void setCursor(CursorCode code) override;
    void movePointer(const SbVec2s &position) override;
    bool pointerPosition(SbVec2s &position) override;
    void redrawNow() override;
    void setAutoRedraw(bool on) override;
    void sleepFor(double seconds) override;
    void dropQueuedInput() override;
    void quit() override;

  private:
    VRRenderArea *area;
};

#endif
