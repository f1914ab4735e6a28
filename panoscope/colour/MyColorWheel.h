#ifndef PANOSCOPE_MY_COLOR_WHEEL_H
#define PANOSCOPE_MY_COLOR_WHEEL_H

// A disc of hue (angle) and saturation (distance from the centre) drawn
// with OpenGL, with a small square marker; dragging with button 1 moves the
// marker and reports the new hue and saturation. The marker lives in the
// overlay planes where the display has them, else in the normal planes.

#include "colour/WheelDisc.h"

#include <Inventor/SbColor.h>
#include <Inventor/Xt/SoXtGLWidget.h>
#include <Inventor/Xt/devices/SoXtMouse.h>

class SoCallbackList;

typedef void MyColorWheelCB(void *userData, const float *hsv);

class MyColorWheel : public SoXtGLWidget {
  public:
    MyColorWheel(Widget parent = NULL, const char *name = NULL, SbBool buildInsideParent = TRUE);
    ~MyColorWheel();

    void setBaseColor(const float hsv[3]);
    const float *getBaseColor() const { return hsv; }
    void setWYSIWYG(SbBool flag);
    SbBool isWYSIWYG() const { return wysiwyg; }

    void addStartCallback(MyColorWheelCB *f, void *userData = NULL);
    void addValueChangedCallback(MyColorWheelCB *f, void *userData = NULL);
    void addFinishCallback(MyColorWheelCB *f, void *userData = NULL);

    const WheelDisc &getDisc() const { return disc; }

  protected:
    MyColorWheel(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow);

    Widget buildWidget(Widget parent);
    virtual void redraw();
    virtual void redrawOverlay();
    virtual void processEvent(XAnyEvent *anyEvent);
    virtual void initOverlayGraphic();
    virtual void sizeChanged(const SbVec2s &newSize);

  private:
    void constructorCommon(SbBool buildNow);
    SbBool hasOverlay();
    void drawWheelSurrounding();
    void drawWheelColors();
    void drawWheelMarker();
    void drawMarkerSquare(short x, short y);
    void checkMarkerColor();
    void storeMarkerColor(unsigned short level);
    void moveWheelMarker(int dx, int dy);

    int wysiwyg;
    int blackMarker;
    float hsv[3];
    WheelDisc disc;
    SbColor *defaultColors;
    SbColor *WYSIWYGcolors;
    SoXtMouse mouse;
    SoCallbackList *startCallbacks;
    SoCallbackList *changedCallbacks;
    SoCallbackList *finishCallbacks;
    int dragging;
};

#endif
