#ifndef PANOSCOPE_UI_REGIONS_H
#define PANOSCOPE_UI_REGIONS_H

// Sunken bevels and the slider thumb, drawn with OpenGL in fixed grey
// levels so the GL widgets of the colour editor look like the Motif ones
// around them. Corners are inclusive pixels, the y axis points up.

void drawDownUIBorders(short x0, short y0, short x1, short y1, int inner);
void drawDownUIRegion(short x0, short y0, short x1, short y1);
void drawThumbUIRegion(short x0, short y0, short x1, short y1);

#include <Inventor/SbBasic.h>
#include <Inventor/SbLinear.h>

class SoXtGLWidget;

// Viewport and orthographic projection of a widget's pixels, origin at the
// bottom left.
void setPixelProjection(short width, short height);

// Makes a GL widget's normal context current with the pixel projection of
// its size; FALSE, making nothing current, while it cannot be drawn in
// (hidden, or its window not made yet).
SbBool beginPixelDrawing(SoXtGLWidget *widget, const SbVec2s &size);

#endif
