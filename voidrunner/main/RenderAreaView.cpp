/*
 * Connects the game's view interface to the window: scene, overlay and redraw calls go to the
 * render area, cursor, pointer and queued input to XStuff.
 */
#include "main/RenderAreaView.h"

#include "main/VRRenderArea.h"
#include "main/XStuff.h"

#include <chrono>
#include <cstdlib>
#include <thread>

void RenderAreaView::setSceneGraph(SoNode *scene) { area->setSceneGraph(scene); }
void RenderAreaView::setOverlaySceneGraph(SoNode *scene) { area->setOverlaySceneGraph(scene); }
// The colours start at index 1, because index 0 of the overlay planes is the transparent one.
void RenderAreaView::setOverlayColors(const SbColor *colors, int count) { area->setOverlayColorMap(1, count, colors); }
// The drawing area, inside the render area's border: where the events'
// positions are measured, so its middle is where steering is neutral.
SbVec2s RenderAreaView::windowSize() { return area->getViewportRegion().getWindowSize(); }
void RenderAreaView::setCursor(CursorCode code) { XStuff::setCursor(code); }
void RenderAreaView::movePointer(const SbVec2s &position) { XStuff::movePointer(position); }
bool RenderAreaView::pointerPosition(SbVec2s &position) { return XStuff::pointerPosition(position); }
void RenderAreaView::redrawNow() { area->redrawNow(); }
void RenderAreaView::setAutoRedraw(bool on) { area->setAutoRedraw(on); }
// Blocks the calling thread, so the main loop handles no events or redraws meanwhile.
void RenderAreaView::sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
void RenderAreaView::dropQueuedInput() { XStuff::dropQueuedInput(); }
// Does not return, and main's code after the main loop is not reached.
void RenderAreaView::quit() { exit(0); }
