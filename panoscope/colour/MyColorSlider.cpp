/*
 * Draws a slider whose track is filled with a colour ramp, and keeps the base colour behind the
 * ramp in step with the slider. Movements come in through the value callback, which writes one
 * component of the base colour. Colours set from outside go through setBaseColor, which either
 * moves the slider or just repaints the ramp.
 */
#include "colour/MyColorSlider.h"

#include <GL/gl.h>

#include "colour/UIRegions.h"

MyColorSlider::MyColorSlider(Widget parent, const char *name, SbBool buildInsideParent, Type type)
    : MySlider(parent, name, buildInsideParent, FALSE), ColorRamp(type) {
    constructorCommon(TRUE);
}

MyColorSlider::MyColorSlider(Widget parent, const char *name, SbBool buildInsideParent, Type type,
                             SbBool buildNow)
    : MySlider(parent, name, buildInsideParent, FALSE), ColorRamp(type) {
    constructorCommon(buildNow);
}

void MyColorSlider::constructorCommon(SbBool buildNow) {
    makeRampGeometry(track);
    // An INTENSITY slider never writes its value into a component of the base colour.
    if (type != INTENSITY)
        addValueChangedCallback(sliderChangedCB, this);
    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
}

MyColorSlider::~MyColorSlider() {}

void MyColorSlider::sliderChangedCB(void *userData, float value) {
    MyColorSlider *slider = static_cast<MyColorSlider *>(userData);
    slider->baseColor[channelComponent(slider->type)] = value;
}

void MyColorSlider::sizeChanged(const SbVec2s &newSize) {
    // The base class goes first, since the ramp is laid out from its track.
    MySlider::sizeChanged(newSize);
    makeRampGeometry(track);
}

void MyColorSlider::drawSliderTopRegion() {
    const SbColor *colors = getRampColors();
    glShadeModel(GL_SMOOTH);
    // Hue takes seven colours with two points each, so k = 6 uses points 12 and 13; the other
    // types blend between just two colours.
    if (type == H) {
        glBegin(GL_QUAD_STRIP);
        for (int k = 0; k < 7; k++) {
            glColor3fv(colors[k].getValue());
            glVertex2fv(geometry[2 * k].getValue());
            glVertex2fv(geometry[2 * k + 1].getValue());
        }
        glEnd();
    } else {
        glBegin(GL_POLYGON);
        glColor3fv(colors[0].getValue());
        glVertex2fv(geometry[0].getValue());
        glVertex2fv(geometry[1].getValue());
        glColor3fv(colors[1].getValue());
        glVertex2fv(geometry[2].getValue());
        glVertex2fv(geometry[3].getValue());
        glEnd();
    }
    // The thumb comes after the ramp, which would otherwise paint over it.
    drawThumbUIRegion(track.thumbXMin, track.thumbYMin, track.thumbXMax, track.thumbYMax);
    glFlush();
}

void MyColorSlider::setBaseColor(const float c[3]) {
    float x;
    SbBool recomputed = changeBaseColor(c, value, x);
    // If only other channels changed, the slider stays where it is and just its ramp may need new
    // colours.
    if (x != value) {
        setValue(x);
    } else if (recomputed && beginPixelDrawing(this, getGlxSize())) {
        drawSliderTopRegion();
    }
}

void MyColorSlider::setWYSIWYG(SbBool flag) {
    if (!changeWYSIWYG(flag))
        return;
    if (beginPixelDrawing(this, getGlxSize()))
        drawSliderTopRegion();
}
