/*
 * Draws the grey bevels and the triangular thumb from one-pixel lines in immediate mode.
 * beginPixelDrawing comes first: it makes the widget's context current and sets a projection in
 * which one unit is one pixel, which the coordinates of the drawing functions rely on. Those
 * functions set their own colours and leave the last one current.
 */
#include "colour/UIRegions.h"

#include <Inventor/SbBasic.h>
#include <Inventor/Xt/SoXtGLWidget.h>
#include <GL/gl.h>
#include <GL/glx.h>

namespace {

void grey(int level) { glColor3ub(GLubyte(level), GLubyte(level), GLubyte(level)); }

void strip(const short (*points)[2], int count) {
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < count; i++)
        glVertex2s(points[i][0], points[i][1]);
    glEnd();
}

// A rectangle outline as a line strip from its top right corner round to it.
void outline(short x0, short y0, short x1, short y1) {
    const short points[][2] = {{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
    strip(points, 5);
}

void line(short xa, short ya, short xb, short yb) {
    glBegin(GL_LINES);
    glVertex2s(xa, ya);
    glVertex2s(xb, yb);
    glEnd();
}

} // namespace

// Dark lines at the top and left with light ones at the bottom and right make the area look
// sunken. Either form takes three pixels on each side: two bevel lines, then a black frame if
// inner is set, else a third bevel line.
void drawDownUIBorders(short x0, short y0, short x1, short y1, int inner) {
    grey(128);
    // Ends one pixel beyond x1 because OpenGL may leave out the last pixel of a line.
    const short outerTop[][2] = {{x0, short(y0 + 1)}, {x0, y1}, {short(x1 + 1), y1}};
    strip(outerTop, 3);
    grey(215);
    const short outerBottom[][2] = {{x0, y0}, {x1, y0}, {x1, y1}};
    strip(outerBottom, 3);
    grey(85);
    const short innerTop[][2] = {{short(x0 + 1), short(y0 + 2)}, {short(x0 + 1), short(y1 - 1)}, {x1, short(y1 - 1)}};
    strip(innerTop, 3);
    grey(255);
    const short innerBottom[][2] = {
        {short(x0 + 1), short(y0 + 1)}, {short(x1 - 1), short(y0 + 1)}, {short(x1 - 1), short(y1 - 1)}};
    strip(innerBottom, 3);
    if (inner) {
        grey(0);
        const short frame[][2] = {{short(x1 - 2), short(y1 - 2)}, {short(x0 + 2), short(y1 - 2)},
                                  {short(x0 + 2), short(y0 + 2)}, {short(x1 - 2), short(y0 + 2)},
                                  {short(x1 - 2), short(y1 - 1)}};
        strip(frame, 5);
    } else {
        grey(50);
        const short shadow[][2] = {{short(x0 + 2), short(y0 + 3)}, {short(x0 + 2), short(y1 - 2)}, {short(x1 - 1), short(y1 - 2)}};
        strip(shadow, 3);
        grey(85);
        const short light[][2] = {{short(x0 + 2), short(y0 + 2)}, {short(x1 - 2), short(y0 + 2)}, {short(x1 - 2), short(y1 - 2)}};
        strip(light, 3);
    }
}

// Three border pixels, two of plain grey and three of inner border add up to 8, so the inside
// begins at pixel 8, where the slider's track has its lower left corner.
void drawDownUIRegion(short x0, short y0, short x1, short y1) {
    drawDownUIBorders(x0, y0, x1, y1, FALSE);
    grey(170);
    outline(short(x0 + 3), short(y0 + 3), short(x1 - 3), short(y1 - 3));
    outline(short(x0 + 4), short(y0 + 4), short(x1 - 4), short(y1 - 4));
    drawDownUIBorders(short(x0 + 5), short(y0 + 5), short(x1 - 5), short(y1 - 5), TRUE);
}

// The apex is at the top, halfway between x0 and x1: a thumb from 1 to 15 has it at 8. The filled
// body goes first, so that the edge lines lie over it.
void drawThumbUIRegion(short x0, short y0, short x1, short y1) {
    const short mid = short((x0 + x1) / 2);
    grey(170);
    glBegin(GL_TRIANGLES);
    glVertex2s(x0, y0);
    glVertex2s(mid, y1);
    glVertex2s(x1, y0);
    glEnd();

    grey(0);
    line(x0, y0, mid, y1);
    grey(50);
    const short rightAndBase[][2] = {{mid, y1}, {x1, y0}, {short(x0 + 1), y0}};
    strip(rightAndBase, 3);

    // One pixel in: light on the left, shade on the right and the base.
    grey(255);
    line(short(x0 + 1), short(y0 + 1), mid, short(y1 - 1));
    grey(85);
    line(mid, short(y1 - 1), short(x1 - 1), short(y0 + 1));
    grey(128);
    line(short(x1 - 1), short(y0 + 1), short(x0 + 1), short(y0 + 1));

    // Two pixels in.
    grey(255);
    line(short(x0 + 2), short(y0 + 2), mid, short(y1 - 2));
    grey(85);
    line(mid, short(y1 - 2), short(x1 - 2), short(y0 + 2));
}

SbBool beginPixelDrawing(SoXtGLWidget *widget, const SbVec2s &size) {
    if (!widget->isVisible() || widget->getNormalWindow() == 0)
        return FALSE;
    // The context has to be current before the projection is set, since GL calls act on the
    // current context.
    glXMakeCurrent(widget->getDisplay(), widget->getNormalWindow(), widget->getNormalContext());
    setPixelProjection(size[0], size[1]);
    return TRUE;
}

void setPixelProjection(short width, short height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    // Leaves the modelview matrix selected and at identity for the drawing that follows.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
