/*
 * Reads the logo scene at most once and hands the same root to each render area that is set up.
 * The viewport callback goes in as child 0 because traversal runs in child order: it has to set
 * the small square before the logo's own nodes draw.
 */
#include "panoscope/OverlayLogo.h"

#include <GL/gl.h>
#include <Inventor/SbColor.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {
SoSeparator *logoRoot = nullptr;
bool logoRead = false; // a failed read is not retried: the bytes cannot change
} // namespace

SoSeparator *overlayLogoRoot() {
    if (logoRead)
        return logoRoot;
    logoRead = true;
    SoInput in;
    in.setBuffer(const_cast<unsigned char *>(overlayLogoScene), overlayLogoSceneSize);
    logoRoot = SoDB::readAll(&in);
    if (!logoRoot)
        return nullptr;
    logoRoot->ref();
    SoCallback *viewport = new SoCallback;
    viewport->setCallback(overlayViewportCB, nullptr);
    logoRoot->insertChild(viewport, 0);
    return logoRoot;
}

void setupOverlayLogo(SoXtRenderArea *renderArea) {
    SoSeparator *logo = overlayLogoRoot();
    if (!logo)
        return;
    SbColor white(1, 1, 1);
    // One colour starting at index 1; index 0 is left alone, being the transparent one in overlay
    // planes.
    renderArea->setOverlayColorMap(1, 1, &white);
    renderArea->setOverlaySceneGraph(logo);
}

void overlayViewportCB(void *, SoAction *action) {
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        glViewport(0, 0, 80, 80);
}
