#ifndef PANOSCOPE_MY_COLOR_SLIDER_H
#define PANOSCOPE_MY_COLOR_SLIDER_H

// A GL slider for one colour channel (R, G, B, H, S or V) whose track shows
// a colour ramp, optionally in the context of the whole base colour
// (WYSIWYG).

#include "colour/ColorRamp.h"
#include "colour/MySlider.h"

class MyColorSlider : public MySlider, public ColorRamp {
  public:
    MyColorSlider(Widget parent, const char *name, SbBool buildInsideParent, Type type);
    ~MyColorSlider();

    // RGB for R, G, B and INTENSITY, HSV for H, S, V; moves the slider to
    // its channel's component.
    void setBaseColor(const float c[3]);
    void setWYSIWYG(SbBool flag);

  protected:
    MyColorSlider(Widget parent, const char *name, SbBool buildInsideParent, Type type, SbBool buildNow);

    virtual void sizeChanged(const SbVec2s &newSize);
    virtual void drawSliderTopRegion();

  private:
    void constructorCommon(SbBool buildNow);
    static void sliderChangedCB(void *userData, float value);
};

#endif
