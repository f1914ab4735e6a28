/*
 * Sets up the game's render area and passes window events on to the game. Two event sources each
 * update their own flag, mapped or covered, and tellGame combines both, so neither can overwrite
 * what the other reported.
 */
#include "main/VRRenderArea.h"

#include "game/Game.h"
#include "main/XStuff.h"

#include "platform/FirstRender.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/nodes/SoCallback.h>

#include <X11/Intrinsic.h>

VRRenderArea::VRRenderArea(Widget parent) : SoXtRenderArea(parent, nullptr, TRUE, TRUE, TRUE) {
    addVisibilityChangeCallback(visibilityChanged, this);
    XtAddEventHandler(getWidget(), VisibilityChangeMask, False, coverChanged, this);
}

void VRRenderArea::tellGame() { Game::setWindowHidden(!mapped || covered); }

void VRRenderArea::visibilityChanged(void *area, SbBool visible) {
    VRRenderArea *self = static_cast<VRRenderArea *>(area);
    self->mapped = visible;
    self->tellGame();
}

void VRRenderArea::coverChanged(Widget, XtPointer area, XEvent *event, Boolean *) {
    if (event->type != VisibilityNotify)
        return;
    VRRenderArea *self = static_cast<VRRenderArea *>(area);
    // A partly covered window still counts as visible; only full cover hides it.
    self->covered = event->xvisibility.state == VisibilityFullyObscured;
    self->tellGame();
}

void VRRenderArea::windowCloseAction() {
    // The sound must stop first, because the base class's close action may end the program.
    Game::stopShipSound();
    SoXtRenderArea::windowCloseAction();
}

void VRRenderArea::redrawNow() {
    render();
    // There is no overlay widget when the display offers no overlay planes.
    if (getOverlayWidget() != nullptr)
        redrawOverlay();
}

unsigned long VRRenderArea::windowId() {
    Widget w = getWidget();
    // A widget has no X window until it is realized.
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
