/*
 * Paints one flat colour inside a sunken frame. A new colour repaints only the inside, while a
 * full redraw draws the frame first and then the same fill.
 */
#include "colour/MyColorPatch.h"

#include <GL/gl.h>

#include "colour/UIRegions.h"

MyColorPatch::MyColorPatch(Widget parent, const char *name, SbBool buildInsideParent)
    : SoXtGLWidget(parent, name, buildInsideParent, SO_GLX_RGB, FALSE) {
    constructorCommon(TRUE);
}

MyColorPatch::MyColorPatch(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow)
    : SoXtGLWidget(parent, name, buildInsideParent, SO_GLX_RGB, FALSE) {
    constructorCommon(buildNow);
}

void MyColorPatch::constructorCommon(SbBool buildNow) {
    color.setValue(0, 0, 0);
    setGlxSize(SbVec2s(40, 40));
    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
}

MyColorPatch::~MyColorPatch() {}

void MyColorPatch::fillColor() {
    const SbVec2s &size = getGlxSize();
    glColor3fv(color.getValue());
    // The inset of 8 pixels keeps the fill off the frame: at the initial 40 by 40 size it covers 8
    // to 32 both ways.
    glRecti(8, 8, size[0] - 8, size[1] - 8);
    glFlush();
}

void MyColorPatch::setColor(const SbColor &c) {
    color = c;
    // The colour is already stored, so if drawing cannot start now, the next redraw shows it.
    if (beginPixelDrawing(this, getGlxSize()))
        fillColor();
}

void MyColorPatch::redraw() {
    if (!beginPixelDrawing(this, getGlxSize()))
        return;
    const SbVec2s &size = getGlxSize();
    drawDownUIRegion(0, 0, short(size[0] - 1), short(size[1] - 1));
    fillColor();
}

// The projection is set with the context at each drawing.
void MyColorPatch::sizeChanged(const SbVec2s &) {}
