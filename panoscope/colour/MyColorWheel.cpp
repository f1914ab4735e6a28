/*
 * Shows hue and saturation as a disc with a square marker that button 1 can drag. Mouse events
 * reach processEvent, which turns window positions into offsets from the disc's centre;
 * moveWheelMarker then updates the shared hsv, redraws the marker and runs the changed callbacks.
 * Colours from outside come through setBaseColor, which recolours the disc only in WYSIWYG mode.
 * Where there are overlay planes the marker lives there, so moving it leaves the disc alone;
 * otherwise a move redraws the whole picture.
 */
#include "colour/MyColorWheel.h"

#include <Inventor/misc/SoCallbackList.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include "colour/UIRegions.h"

namespace {
// The overlay colour cell the marker is drawn in.
const unsigned long markerCell = 3;
} // namespace

MyColorWheel::MyColorWheel(Widget parent, const char *name, SbBool buildInsideParent)
    : SoXtGLWidget(parent, name, buildInsideParent, SO_GLX_RGB | SO_GLX_OVERLAY, FALSE),
      mouse(ButtonPressMask | ButtonReleaseMask | ButtonMotionMask) {
    constructorCommon(TRUE);
}

MyColorWheel::MyColorWheel(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow)
    : SoXtGLWidget(parent, name, buildInsideParent, SO_GLX_RGB | SO_GLX_OVERLAY, FALSE),
      mouse(ButtonPressMask | ButtonReleaseMask | ButtonMotionMask) {
    constructorCommon(buildNow);
}

void MyColorWheel::constructorCommon(SbBool buildNow) {
    wysiwyg = FALSE;
    blackMarker = TRUE;
    hsv[0] = 0;
    hsv[1] = 0;
    hsv[2] = 1;
    setGlxSize(SbVec2s(100, 100));
    startCallbacks = new SoCallbackList;
    changedCallbacks = new SoCallbackList;
    finishCallbacks = new SoCallbackList;
    dragging = FALSE;
    defaultColors = new SbColor[WheelDisc::NUM_VERTICES];
    WYSIWYGcolors = new SbColor[WheelDisc::NUM_VERTICES];
    // Both tables start at value 1, like hsv[2]. Later changes of value rebuild only the WYSIWYG
    // table.
    WheelDisc::makeWheelColors(defaultColors, 1);
    WheelDisc::makeWheelColors(WYSIWYGcolors, 1);
    disc.resize(getGlxSize());
    // The widget is built here, not in the base constructor, where the virtual call could not
    // reach this class's buildWidget and the mouse would stay unattached.
    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
}

// The event handler goes with the GL widgets, which the base class destroys.
MyColorWheel::~MyColorWheel() {
    delete[] defaultColors;
    delete[] WYSIWYGcolors;
    delete startCallbacks;
    delete changedCallbacks;
    delete finishCallbacks;
}

Widget MyColorWheel::buildWidget(Widget parent) {
    Widget w = SoXtGLWidget::buildWidget(parent);
    // Events go to the topmost window, the overlay one where there is one.
    Widget input = getOverlayWidget() != NULL ? getOverlayWidget() : getNormalWidget();
    mouse.enable(input, (XtEventHandler)SoXtGLWidget::eventHandler, (XtPointer)this);
    return w;
}

// The callback gets a pointer to the wheel's own hsv, not a copy, so it must copy the values if it
// needs them later. The same holds for the other two lists.
void MyColorWheel::addStartCallback(MyColorWheelCB *f, void *userData) {
    startCallbacks->addCallback(reinterpret_cast<SoCallbackListCB *>(f), userData);
}
void MyColorWheel::addValueChangedCallback(MyColorWheelCB *f, void *userData) {
    changedCallbacks->addCallback(reinterpret_cast<SoCallbackListCB *>(f), userData);
}
void MyColorWheel::addFinishCallback(MyColorWheelCB *f, void *userData) {
    finishCallbacks->addCallback(reinterpret_cast<SoCallbackListCB *>(f), userData);
}

SbBool MyColorWheel::hasOverlay() { return getOverlayWindow() != 0 && getOverlayContext() != NULL; }

void MyColorWheel::sizeChanged(const SbVec2s &newSize) { disc.resize(newSize); }

void MyColorWheel::redraw() {
    if (!beginPixelDrawing(this, getGlxSize()))
        return;
    drawWheelSurrounding();
    drawWheelColors();
    // Drawn after the disc so that the marker lies on top of it.
    if (!hasOverlay()) {
        short x, y;
        disc.markerPosition(hsv, x, y);
        float level = WheelDisc::markerIsWhite(wysiwyg, hsv[2]) ? 1 : 0;
        glColor3f(level, level, level);
        drawMarkerSquare(x, y);
    }
    glFlush();
}

void MyColorWheel::drawWheelSurrounding() {
    glClearColor(0.66f, 0.66f, 0.66f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const SbVec2s &size = getGlxSize();
    drawDownUIBorders(0, 0, short(size[0] - 1), short(size[1] - 1), FALSE);
}

// Colours and points share one index: 0 is the centre, and ring r starts at 1 + (r - 1) *
// RING_ENTRIES. The loops do not wrap round, so the disc closes only if each ring's last point
// lies on its first.
void MyColorWheel::drawWheelColors() {
    if (!disc.hasDisc())
        return;
    const SbColor *colors = wysiwyg ? WYSIWYGcolors : defaultColors;
    const SbVec2f *points = disc.getGeometry();
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i <= WheelDisc::RING_ENTRIES; i++) {
        glColor3fv(colors[i].getValue());
        glVertex2fv(points[i].getValue());
    }
    glEnd();
    // Each strip joins a ring to the next one out. The last pass ends at index RINGS *
    // RING_ENTRIES, so both tables need one entry more than that.
    for (int ring = 1; ring < WheelDisc::RINGS; ring++) {
        const int inner = 1 + (ring - 1) * WheelDisc::RING_ENTRIES, outer = inner + WheelDisc::RING_ENTRIES;
        glBegin(GL_QUAD_STRIP);
        for (int k = 0; k < WheelDisc::RING_ENTRIES; k++) {
            glColor3fv(colors[inner + k].getValue());
            glVertex2fv(points[inner + k].getValue());
            glColor3fv(colors[outer + k].getValue());
            glVertex2fv(points[outer + k].getValue());
        }
        glEnd();
    }
}

void MyColorWheel::drawMarkerSquare(short x, short y) {
    glBegin(GL_LINE_STRIP);
    glVertex2s(short(x + 3), short(y + 3));
    glVertex2s(short(x + 3), short(y - 3));
    glVertex2s(short(x - 3), short(y - 3));
    glVertex2s(short(x - 3), short(y + 3));
    // OpenGL leaves out the last pixel of a line strip, so this side aims at x + 4 to reach x + 3.
    // A marker at (50, 50) has its corners at 47 and 53.
    glVertex2s(short(x + 4), short(y + 3));
    glEnd();
}

void MyColorWheel::initOverlayGraphic() {
    storeMarkerColor(0);
    // Must agree with the cell, because checkMarkerColor writes the cell only when this flag
    // differs from the colour needed.
    blackMarker = TRUE;
}

// The overlay cell can be written only on a colour map with writable cells.
void MyColorWheel::storeMarkerColor(unsigned short level) {
    XVisualInfo *visual = getOverlayVisual();
    if (visual == NULL || overlayColorMap == 0)
        return;
    if (visual->c_class != PseudoColor && visual->c_class != GrayScale && visual->c_class != DirectColor)
        return;
    XColor cell;
    cell.pixel = markerCell;
    cell.red = cell.green = cell.blue = level;
    cell.flags = DoRed | DoGreen | DoBlue;
    // The marker is drawn by cell index, so changing the cell recolours a marker already on the
    // screen without drawing it again.
    XStoreColor(getDisplay(), overlayColorMap, &cell);
}

void MyColorWheel::redrawOverlay() { drawWheelMarker(); }

void MyColorWheel::drawWheelMarker() {
    if (!isVisible())
        return;
    if (!hasOverlay()) {
        // Without overlay planes the marker is part of the normal picture.
        redraw();
        return;
    }
    // The overlay has a context of its own, so the projection is set again here.
    glXMakeCurrent(getDisplay(), getOverlayWindow(), getOverlayContext());
    const SbVec2s &size = getGlxSize();
    setPixelProjection(size[0], size[1]);
    short x, y;
    disc.markerPosition(hsv, x, y);
    // Wipes the marker from its old position; the disc in the normal planes is untouched.
    glClearIndex(0);
    glClear(GL_COLOR_BUFFER_BIT);
    glIndexi(int(markerCell));
    drawMarkerSquare(x, y);
    glFlush();
}

void MyColorWheel::checkMarkerColor() {
    if (!hasOverlay())
        return;
    if (WheelDisc::markerIsWhite(wysiwyg, hsv[2])) {
        if (blackMarker) {
            storeMarkerColor(0xFF00);
            blackMarker = FALSE;
        }
    } else if (!blackMarker) {
        storeMarkerColor(0);
        blackMarker = TRUE;
    }
}

void MyColorWheel::processEvent(XAnyEvent *anyEvent) {
    const short height = getGlxSize()[1];
    const short *centre = disc.getCentre();
    switch (anyEvent->type) {
    case ButtonPress: {
        XButtonEvent *event = (XButtonEvent *)anyEvent;
        if (event->button != Button1)
            return;
        // X counts y downwards and the disc counts it upwards. In a window 100 high, an event at y
        // = 30 becomes 70, which gives dy = 20 for a centre at 50.
        int dx = event->x - centre[0], dy = (height - event->y) - centre[1];
        if (!disc.acceptsPress(dx, dy))
            return;
        // Runs before the marker moves, so these callbacks still see the old colour.
        startCallbacks->invokeCallbacks(hsv);
        dragging = TRUE;
        moveWheelMarker(dx, dy);
        break;
    }
    case ButtonRelease: {
        XButtonEvent *event = (XButtonEvent *)anyEvent;
        // Without an accepted press there is no drag to finish, so the finish callbacks stay
        // silent.
        if (event->button != Button1 || !dragging)
            return;
        dragging = FALSE;
        finishCallbacks->invokeCallbacks(hsv);
        break;
    }
    case MotionNotify: {
        XMotionEvent *event = (XMotionEvent *)anyEvent;
        if (event->state & Button1Mask)
            moveWheelMarker(event->x - centre[0], (height - event->y) - centre[1]);
        break;
    }
    default:
        break;
    }
}

void MyColorWheel::moveWheelMarker(int dx, int dy) {
    if (!disc.moveMarker(dx, dy, hsv))
        return;
    drawWheelMarker();
    changedCallbacks->invokeCallbacks(hsv);
}

void MyColorWheel::setBaseColor(const float newHSV[3]) {
    // Compared before hsv is overwritten. Setting the colour the wheel already has draws nothing
    // and calls nobody, so a callback that passes the same colour back does not start a loop.
    const SbBool moved = newHSV[0] != hsv[0] || newHSV[1] != hsv[1];
    const SbBool valueChanged = newHSV[2] != hsv[2];
    // Outside WYSIWYG mode the disc stays at full value: going from 1 to 0.5 then only runs the
    // callbacks.
    const SbBool recolour = wysiwyg && valueChanged;
    hsv[0] = newHSV[0];
    hsv[1] = newHSV[1];
    hsv[2] = newHSV[2];
    if (recolour) {
        WheelDisc::makeWheelColors(WYSIWYGcolors, hsv[2]);
        // Without overlay planes the marker is redrawn with the disc below.
        if (hasOverlay() && beginPixelDrawing(this, getGlxSize())) {
            drawWheelColors();
            glFlush();
            checkMarkerColor();
        }
    }
    if (moved || (recolour && !hasOverlay()))
        drawWheelMarker();
    if (moved || valueChanged)
        changedCallbacks->invokeCallbacks(hsv);
}

void MyColorWheel::setWYSIWYG(SbBool flag) {
    // Reduced to TRUE or FALSE so that the comparison works for other nonzero flags too.
    flag = flag ? TRUE : FALSE;
    if (flag == wysiwyg)
        return;
    wysiwyg = flag;
    // The value may have changed while the mode was off, which leaves this table out of date.
    if (wysiwyg)
        WheelDisc::makeWheelColors(WYSIWYGcolors, hsv[2]);
    if (!hasOverlay()) {
        // The marker's colour follows the disc's brightness.
        redraw();
    } else if (hsv[2] != 1 && beginPixelDrawing(this, getGlxSize())) {
        drawWheelColors();
        glFlush();
        checkMarkerColor();
    }
}
