#include "main/VRRenderArea.h"

#include "game/Game.h"
#include "main/XStuff.h"

#include "platform/FirstRender.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/nodes/SoCallback.h>

#include <X11/Intrinsic.h>

void VRRenderArea::windowCloseAction() {
    Game::stopShipSound();
    SoXtRenderArea::windowCloseAction();
}

void VRRenderArea::redrawNow() {
    render();
    if (getOverlayWidget() != nullptr)
        redrawOverlay();
}

unsigned long VRRenderArea::windowId() {
    Widget w = getWidget();
    return w && XtIsRealized(w) ? XtWindow(w) : 0;
}

void VRRenderArea::showGame(Widget mainWindow) {
    setSize(SbVec2s(900, 720));
    setTitle("Voidrunner");
    setBackgroundColor(SbColor(0, 0, 0));
    setTransparencyType(SoGLRenderAction::BLEND);
    // Scheduled once, by the first frame drawn; kept for the run.
    platform::FirstRender *firstRender = new platform::FirstRender(Game::textureTimeCB, nullptr);
    setSceneGraph(firstRender->node());
    setAutoRedraw(FALSE);
    show();
    SoXt::show(mainWindow);
    XStuff::setComponent(this);
}
