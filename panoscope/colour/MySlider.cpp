/*
 * Builds a slider from a GL widget, an optional label and an optional text field, attached side by
 * side in a Motif form, and turns pointer and keyboard input into a value from 0 to 1. Pointer
 * positions pass through the track's geometry and typed text through the number reader; both end
 * in setValue, which stores the value, redraws, rewrites the field and calls the changed
 * callbacks. Start and finish callbacks come from button 1 going down and up. The layout functions
 * work on the form and GL widget that buildWidget creates, and do nothing before the form exists.
 */
#include "colour/MySlider.h"

#include <Inventor/Xt/SoXt.h>
#include <GL/gl.h>
#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/Text.h>

#include "colour/UIRegions.h"
#include "platform/NumberField.h"
#include "platform/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The base class gets FALSE for building at once, because buildWidget reads fields that
// constructorCommon has yet to set. SO_GLX_RGB alone asks for a single-buffered window.
MySlider::MySlider(Widget parent, const char *name, SbBool buildInsideParent)
    : SoXtGLWidget(parent, name, buildInsideParent, SO_GLX_RGB, FALSE),
      mouse(ButtonPressMask | ButtonReleaseMask | ButtonMotionMask) {
    constructorCommon(TRUE);
}

MySlider::MySlider(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow)
    : SoXtGLWidget(parent, name, buildInsideParent, SO_GLX_RGB, FALSE),
      mouse(ButtonPressMask | ButtonReleaseMask | ButtonMotionMask) {
    constructorCommon(buildNow);
}

// Every field gets its value before the build at the end, since buildWidget and the layout
// functions read the size, the label, the number flag and the widget pointers.
void MySlider::constructorCommon(SbBool buildNow) {
    startCallbacks = new MyFloatCallbackList;
    changedCallbacks = new MyFloatCallbackList;
    finishCallbacks = new MyFloatCallbackList;
    form = numberField = glWidget = labelWidget = NULL;
    value = 0;
    grabOffset = 0;
    dragging = FALSE;
    numberVisible = TRUE;
    label = NULL;
    sliderSize.setValue(110, 25);
    track.resize(sliderSize);
    track.placeThumb(value);
    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
}

// The event handler goes with the GL widget, which the base class destroys.
MySlider::~MySlider() {
    // Registered widgets stay in the toolkit's table until removed, and a
    // later widget at the same address would be taken for this slider.
    if (form)
        unregisterWidget(form);
    delete startCallbacks;
    delete changedCallbacks;
    delete finishCallbacks;
    // Pairs with the strdup in setLabel; free accepts the NULL of a slider without a label.
    free(label);
}

// The form comes first as the parent of the rest, then the GL widget, whose handle both layout
// functions need for their attachments. It is managed last, once its four sides are attached.
Widget MySlider::buildWidget(Widget parent) {
    form = XtCreateWidget(getWidgetName(), xmFormWidgetClass, parent, NULL, 0);
    registerWidget(form);
    setGlxSize(sliderSize);
    SoXtGLWidget::buildWidget(form);
    glWidget = getGlxMgrWidget();
    // The slider itself is passed as client data, so the static handler can find the object whose
    // processEvent is to run.
    mouse.enable(getNormalWidget(), (XtEventHandler)SoXtGLWidget::eventHandler, (XtPointer)this);
    XtVaSetValues(glWidget, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, NULL);
    doLabelLayout();
    doNumberLayout();
    XtManageChild(glWidget);
    return form;
}

// Handles three cases: no text removes the gadget, an existing gadget gets the new text, and
// otherwise a gadget is created and the GL widget attached 6 pixels to its right.
void MySlider::doLabelLayout() {
    if (form == NULL)
        return;
    if (label == NULL) {
        // The GL widget is attached to the form before the label is destroyed, so it doesn't stay
        // attached to a widget that is going away.
        XtVaSetValues(glWidget, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 0, NULL);
        if (labelWidget != NULL) {
            XtDestroyWidget(labelWidget);
            labelWidget = NULL;
        }
        return;
    }
    if (labelWidget != NULL) {
        XmString text = XmStringCreateLocalized(label);
        XtVaSetValues(labelWidget, XmNlabelString, text, NULL);
        // The gadget keeps its own copy of a compound string, so this one is freed here.
        XmStringFree(text);
        return;
    }
    labelWidget = XtVaCreateWidget(label, xmLabelGadgetClass, form, XmNtopAttachment, XmATTACH_FORM,
                                   XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                   XmNrightAttachment, XmATTACH_NONE, NULL);
    XtVaSetValues(glWidget, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, labelWidget, XmNleftOffset, 6,
                  NULL);
    XtManageChild(labelWidget);
}

// Mirrors the label layout on the right-hand side. A field that exists already is left alone, and
// a new one shows the present value before it appears.
void MySlider::doNumberLayout() {
    if (form == NULL)
        return;
    if (!numberVisible) {
        XtVaSetValues(glWidget, XmNrightAttachment, XmATTACH_FORM, NULL);
        if (numberField != NULL) {
            XtDestroyWidget(numberField);
            numberField = NULL;
        }
        return;
    }
    if (numberField != NULL)
        return;
    numberField = XtVaCreateWidget("sliderText", xmTextWidgetClass, form, XmNcolumns, 4, XmNrightAttachment,
                                   XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, NULL);
    platform::makeNumberField(numberField, textFieldCB, (XtPointer)this);
    XtVaSetValues(glWidget, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, numberField, NULL);
    showValueInField();
    XtManageChild(numberField);
}

void MySlider::showValueInField() {
    if (numberField == NULL)
        return;
    char text[16];
    snprintf(text, sizeof text, "%.2f", value);
    platform::showNumberText(numberField, text);
}

void MySlider::textFieldCB(Widget w, XtPointer clientData, XtPointer callData) {
    MySlider *slider = static_cast<MySlider *>(clientData);
    char *text = XmTextGetString(w);
    double v = 0;
    // The limits passed are those of float, to which v is cast next. If 1.5 is read, setValue
    // holds it to 1 and the field ends up showing 1.00.
    if (platform::readDecimalNumber(text, -FLT_MAX, FLT_MAX, v) == platform::NumberRead::number)
        slider->setValue(float(v));
    // XmTextGetString returns an allocated copy that the caller has to free.
    XtFree(text);
    // The field shows the value kept: text that is no number ("nan" and
    // "0.5abc" too) brings the present value back, and so does a number the
    // slider holds already or holds to its range.
    slider->showValueInField();
    // Enter hands the focus back to the shell; when the focus is leaving, it goes where the user sent it.
    const XmAnyCallbackStruct *call = static_cast<const XmAnyCallbackStruct *>(callData);
    if (call == NULL || call->reason != XmCR_LOSING_FOCUS)
        XmProcessTraversal(SoXt::getShellWidget(w), XmTRAVERSE_CURRENT);
}

// NaN has to be turned away first, since it would pass both range comparisons and never equal the
// old value. An unchanged value returns before any callback, so a listener that sets the same
// value again starts no loop.
void MySlider::setValue(float v) {
    if (!std::isfinite(v))
        return;
    if (v < 0)
        v = 0;
    else if (v > 1)
        v = 1;
    if (v == value)
        return;
    // Stored before the three calls below, because the redraw and the field read it from here.
    value = v;
    redraw();
    showValueInField();
    changedCallbacks->invokeCallbacks(value);
}

void MySlider::setLabel(const char *text) {
    free(label);
    label = text != NULL ? strdup(text) : NULL;
    doLabelLayout();
}

void MySlider::setNumericFieldVisible(SbBool flag) {
    // Any non-zero flag becomes TRUE, so that the comparison with the stored flag is reliable.
    flag = flag ? TRUE : FALSE;
    if (flag == numberVisible)
        return;
    numberVisible = flag;
    doNumberLayout();
}

void MySlider::setSliderSize(const SbVec2s &size) {
    sliderSize = size;
    if (glWidget != NULL)
        setGlxSize(size);
}

void MySlider::sizeChanged(const SbVec2s &newSize) {
    track.resize(newSize);
    // The thumb's place depends on the track's width, so it follows the resize.
    track.placeThumb(value);
}

void MySlider::redraw() {
    if (!beginPixelDrawing(this, getGlxSize()))
        return;
    track.placeThumb(value);
    const SbVec2s &size = getGlxSize();
    // Corners are inclusive pixels, hence the 1 taken off width and height.
    drawDownUIRegion(0, 0, short(size[0] - 1), short(size[1] - 1));
    drawSliderTopRegion();
}

// Draws the track and then the thumb over it. Being virtual, it lets a subclass paint another
// track while redraw keeps the surrounding border.
void MySlider::drawSliderTopRegion() {
    glColor3ub(170, 170, 170);
    // glRecti leaves out its upper and right edges, so 1 is added to cover the inclusive maximum.
    glRecti(track.xMin, track.yMin, track.xMax + 1, track.yMax + 1);
    drawThumbUIRegion(track.thumbXMin, track.thumbYMin, track.thumbXMax, track.thumbYMax);
    glFlush();
}

void MySlider::processEvent(XAnyEvent *anyEvent) {
    // A slider too narrow for its track has no values to point at.
    if (!track.hasTrack())
        return;
    const short height = getGlxSize()[1];
    switch (anyEvent->type) {
    case ButtonPress: {
        XButtonEvent *event = (XButtonEvent *)anyEvent;
        if (event->button != Button1)
            return;
        // Called before the press can move the thumb, so listeners receive the value from before
        // the drag.
        startCallbacks->invokeCallbacks(value);
        dragging = TRUE;
        // X counts y downwards from the top, the track upwards from the bottom.
        short x = short(event->x), y = short(height - event->y);
        track.placeThumb(value);
        if (track.insideThumb(x, y)) {
            // Remembers where the thumb was gripped so it doesn't jump. At width 110 and value 0.5
            // the centre is 54; a press at 57 stores 3, and dragging to 67 gives (67 - 8 - 3) /
            // 93, about 0.60.
            grabOffset = short(x - track.thumbCentre);
        } else {
            grabOffset = 0;
            // A press beside the thumb brings its centre to the pointer; positions beyond the
            // track's ends are clamped by setValue.
            setValue(track.valueAt(x, 0));
        }
        break;
    }
    case ButtonRelease: {
        XButtonEvent *event = (XButtonEvent *)anyEvent;
        if (event->button != Button1)
            return;
        dragging = FALSE;
        finishCallbacks->invokeCallbacks(value);
        break;
    }
    case MotionNotify: {
        XMotionEvent *event = (XMotionEvent *)anyEvent;
        // Motion is delivered for any held button, so the state is checked for button 1.
        if (event->state & Button1Mask)
            setValue(track.valueAt(short(event->x), grabOffset));
        break;
    }
    default:
        break;
    }
}
