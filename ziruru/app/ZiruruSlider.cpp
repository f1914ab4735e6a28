/*
 * Keeps a text field and a Motif scale in step with one SliderModel. Setters and user events
 * change the model first, and showModel then writes its range, position and text to both widgets,
 * so they agree even after a refused entry. Only the two widget callbacks go on to run the
 * listeners, so a panel can set a slider without being told of its own change.
 */
#include "ziruru/app/ZiruruSlider.h"

#include "platform/NumberField.h"

#include <Xm/Form.h>
#include <Xm/Scale.h>
#include <Xm/Text.h>

// The model is complete before the body runs; buildWidget needs it for the scale's first range and
// value.
ZiruruSlider::ZiruruSlider(Widget parent, const char *name, SbBool buildInsideParent, int scaleMin, int scaleMax)
    : SoXtComponent(parent, name, buildInsideParent), model(scaleMin, scaleMax, 2) {
    setBaseWidget(buildWidget(getParentWidget()));
    showModel();
}

ZiruruSlider::~ZiruruSlider() {}

Widget ZiruruSlider::buildWidget(Widget parent) {
    Widget form = XtVaCreateManagedWidget(getWidgetName() ? getWidgetName() : "ziruruSlider", xmFormWidgetClass,
                                          parent, XmNborderWidth, 2, NULL);
    // The field takes the left 30 percent of the form, the scale the rest.
    valueText = XtVaCreateManagedWidget("value", xmTextWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
                                        XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 100,
                                        XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 0,
                                        XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 30, NULL);
    scale = XtVaCreateManagedWidget(
        "slider", xmScaleWidgetClass, form, XmNorientation, XmHORIZONTAL, XmNdecimalPoints, 2, XmNminimum,
        model.scaleMin(), XmNmaximum, model.scaleMax(), XmNvalue, model.scaleValue(), XmNshowValue, False,
        XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 0, XmNbottomAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 30, XmNrightAttachment, XmATTACH_POSITION,
        XmNrightPosition, 100, NULL);
    platform::makeNumberField(valueText, valueWidgetCallback, this);
    // Dragging reports steps on the way and the value change reports the end; both take the same
    // path, so listeners hear of each.
    XtAddCallback(scale, XmNdragCallback, sliderWidgetCallback, this);
    XtAddCallback(scale, XmNvalueChangedCallback, sliderWidgetCallback, this);
    return form;
}

void ZiruruSlider::showModel() {
    // The scale is the last widget built, so once it is set valueText exists too.
    if (!scale)
        return;
    // All three at once, so that Motif never sees a value outside its range.
    XtVaSetValues(scale, XmNminimum, model.scaleMin(), XmNmaximum, model.scaleMax(), XmNvalue, model.scaleValue(),
                  NULL);
    platform::showNumberText(valueText, model.text().c_str());
}

void ZiruruSlider::setValue(float value) {
    model.setValue(value);
    showModel();
}

void ZiruruSlider::setMin(float value) {
    model.setMin(value);
    showModel();
}

void ZiruruSlider::setMax(float value) {
    model.setMax(value);
    showModel();
}

void ZiruruSlider::valueWidgetCallback(Widget, XtPointer clientData, XtPointer) {
    ZiruruSlider *slider = static_cast<ZiruruSlider *>(clientData);
    char *text = XmTextGetString(slider->valueText);
    float value = 0;
    if (readNumber(text, value))
        slider->setValue(value);
    else
        slider->showModel(); // the field shows the value it still has
    XtFree(text);
    // Also runs after refused text; the listeners then read the unchanged value.
    slider->callbacks.invokeCallbacks(slider);
}

void ZiruruSlider::sliderWidgetCallback(Widget, XtPointer clientData, XtPointer callData) {
    ZiruruSlider *slider = static_cast<ZiruruSlider *>(clientData);
    // Motif delivers the scale's integer position and not the shown number, hence setScaleValue
    // instead of setValue.
    slider->model.setScaleValue(static_cast<XmScaleCallbackStruct *>(callData)->value);
    slider->showModel();
    slider->callbacks.invokeCallbacks(slider);
}
