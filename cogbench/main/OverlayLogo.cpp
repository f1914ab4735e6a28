/*
 * Parses the compiled-in logo, puts a viewport callback ahead of it and hands the result to the
 * viewer's overlay planes with a one-colour map.
 */
#include "main/OverlayLogo.h"

#include <GL/gl.h>
#include <Inventor/SbColor.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/Xt/viewers/SoXtViewer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>

SoSeparator *readOverlayLogo() {
    SoInput in;
    in.setBuffer(const_cast<unsigned char *>(cogbenchLogoScene), cogbenchLogoSceneSize);
    SoSeparator *logo = SoDB::readAll(&in);
    if (!logo)
        return nullptr;
    // The caller receives the graph with this reference on it.
    logo->ref();
    SoCallback *viewport = new SoCallback;
    viewport->setCallback(overlayViewportCB, nullptr);
    logo->insertChild(viewport, 0);
    return logo;
}

void setupOverlayLogo(SoXtViewer *viewer) {
    SoSeparator *logo = readOverlayLogo();
    if (!logo)
        return;
    SbColor white(1, 1, 1);
    viewer->setOverlayColorMap(1, 1, &white);
    viewer->setOverlaySceneGraph(logo);
}

void overlayViewportCB(void *, SoAction *action) {
    // The node calls back for other actions too, and GL may be touched only while rendering.
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        glViewport(0, 0, 80, 80);
}
