/*
 * Keeps the shown colour as its own state, so that a colour change and a window redraw both paint
 * from the same copy.
 */
#ifndef PANOSCOPE_MY_COLOR_PATCH_H
#define PANOSCOPE_MY_COLOR_PATCH_H

// A colour swatch in a sunken frame, drawn with OpenGL.

#include <Inventor/SbColor.h>
#include <Inventor/Xt/SoXtGLWidget.h>

class MyColorPatch : public SoXtGLWidget {
  public:
    MyColorPatch(Widget parent = NULL, const char *name = NULL, SbBool buildInsideParent = TRUE);
    ~MyColorPatch();

    void setColor(const SbColor &c);
    // Refers to the member itself, so a caller that holds on to it sees later changes.
    const SbColor &getColor() const { return color; }

  protected:
    MyColorPatch(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow);

    virtual void redraw();
    virtual void sizeChanged(const SbVec2s &newSize);

  private:
    void constructorCommon(SbBool buildNow);
    void fillColor();

    SbColor color;
};

#endif
