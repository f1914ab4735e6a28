#include "main/VRRenderArea.h"

#include "game/Game.h"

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
