#ifndef PANOSCOPE_MY_SLIDER_H
#define PANOSCOPE_MY_SLIDER_H

// A horizontal slider for a value from 0 to 1, drawn with OpenGL inside a
// Motif form, with an optional label at its left and an optional numeric
// text field at its right.

#include "colour/MyFloatCallbackList.h"
#include "colour/SliderTrack.h"

#include <Inventor/Xt/SoXtGLWidget.h>
#include <Inventor/Xt/devices/SoXtMouse.h>


class MySlider : public SoXtGLWidget {
  public:
    MySlider(Widget parent = NULL, const char *name = NULL, SbBool buildInsideParent = TRUE);
    ~MySlider();

    // Clamped to [0, 1]; a changed value redraws, rewrites the numeric field
    // and is reported to the value-changed callbacks.
    void setValue(float v);
    float getValue() const { return value; }

    // NULL removes the label.
    void setLabel(const char *text);
    void setNumericFieldVisible(SbBool flag);
    SbBool isNumericFieldVisible() const { return numberVisible; }

    void addStartCallback(MyFloatCallback *f, void *userData = NULL) { startCallbacks->addCallback(f, userData); }
    void addValueChangedCallback(MyFloatCallback *f, void *userData = NULL) {
        changedCallbacks->addCallback(f, userData);
    }
    void addFinishCallback(MyFloatCallback *f, void *userData = NULL) { finishCallbacks->addCallback(f, userData); }
    void removeStartCallback(MyFloatCallback *f, void *userData = NULL) {
        startCallbacks->removeCallback(f, userData);
    }
    void removeValueChangedCallback(MyFloatCallback *f, void *userData = NULL) {
        changedCallbacks->removeCallback(f, userData);
    }
    void removeFinishCallback(MyFloatCallback *f, void *userData = NULL) {
        finishCallbacks->removeCallback(f, userData);
    }

    void setSliderSize(const SbVec2s &size);
    const SbVec2s &getSliderSize() const { return sliderSize; }

    // The numeric field, or NULL (for tests and resources).
    Widget getNumericField() const { return numberField; }

  protected:
    // For subclasses, which build the widget after their own set-up.
    MySlider(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow);

    Widget buildWidget(Widget parent);
    virtual void redraw();
    virtual void processEvent(XAnyEvent *anyEvent);
    virtual void sizeChanged(const SbVec2s &newSize);
    virtual void drawSliderTopRegion();

    SliderTrack track;
    Widget form;
    Widget numberField;
    Widget glWidget;
    Widget labelWidget;
    int numberVisible;
    char *label;
    SbVec2s sliderSize;
    SoXtMouse mouse;
    float value;
    short grabOffset;
    MyFloatCallbackList *startCallbacks;
    MyFloatCallbackList *changedCallbacks;
    MyFloatCallbackList *finishCallbacks;
    int dragging;

  private:
    void constructorCommon(SbBool buildNow);
    void doLabelLayout();
    void doNumberLayout();
    void showValueInField();
    static void textFieldCB(Widget w, XtPointer clientData, XtPointer callData);
};

#endif
