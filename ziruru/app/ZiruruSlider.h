/*
 * Pairs a typed number with a draggable scale over one SliderModel. The model holds the value, the
 * range and the conversions, and the getters read it and not the widgets.
 */
#ifndef ZIRURU_APP_ZIRURU_SLIDER_H
#define ZIRURU_APP_ZIRURU_SLIDER_H

#include "ziruru/PanelValues.h"

#include <Inventor/Xt/SoXtComponent.h>
#include <Inventor/misc/SoCallbackList.h>

// A number field beside a scale of two decimals. Listeners run after every
// change the user makes, never after the setters.
class ZiruruSlider : public SoXtComponent {
  public:
    ZiruruSlider(Widget parent, const char *name, SbBool buildInsideParent, int scaleMin, int scaleMax);
    ~ZiruruSlider();

    float getValue() const { return model.getValue(); }
    float getMin() const { return model.getMin(); }
    float getMax() const { return model.getMax(); }
    int getNumDecimals() const { return model.getNumDecimals(); }
    void setValue(float value);
    void setMin(float value);
    void setMax(float value);

    // f receives userData first and this slider second, as a void pointer to cast back before
    // calling getValue.
    void addValueChangedCallback(SoCallbackListCB *f, void *userData) { callbacks.addCallback(f, userData); }
    // Needs the same function and the same userData that were added.
    void removeValueChangedCallback(SoCallbackListCB *f, void *userData) { callbacks.removeCallback(f, userData); }

    float convertSliderToFloat(int value) const { return model.toFloat(value); }
    int convertFloatToSlider(float value) const { return model.toScale(value); }

  private:
    Widget buildWidget(Widget parent);
    void showModel();
    static void valueWidgetCallback(Widget, XtPointer clientData, XtPointer);
    static void sliderWidgetCallback(Widget, XtPointer clientData, XtPointer callData);

    SliderModel model;
    // Both widgets are null until buildWidget has made them.
    Widget valueText = nullptr;
    Widget scale = nullptr;
    SoCallbackList callbacks;
};

#endif
