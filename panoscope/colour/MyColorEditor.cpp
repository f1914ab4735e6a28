/*
 * Builds the colour editor's Motif widgets and ties them to the core. The menu bar, colour patches
 * and arrow buttons fill the left half, the wheel the right, and the sliders lie below. User
 * actions enter through static callbacks, which reach the editor through a dataList entry or a
 * direct pointer and call the core's methods. The core answers through the show... hooks, which
 * set the widgets. Copy and paste go through the platform's scene clipboard, and a pasted scene
 * comes back by way of a callback.
 */
#include "colour/MyColorEditor.h"

#include <Inventor/SoLists.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtResource.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Xm/CascadeBG.h>
#include <Xm/Form.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include "colour/MyColorPatch.h"
#include "colour/MyColorSlider.h"
#include "colour/MyColorWheel.h"
#include "platform/Help.h"
#include "platform/SceneClipboard.h"
#include "platform/ScenePaste.h"

#include <cstring>

namespace {

// The arrow buttons' pictures, 24 x 12: the right arrow, drawn here, and
// its mirror image; the double arrow joins the two heads.
const int arrowWidth = 24, arrowHeight = 12;
// A '#' is a set pixel. arrowPixel() indexes this directly, so it needs arrowHeight rows of
// arrowWidth characters each.
const char *const rightArrow[arrowHeight] = {
    "........................", "..............#.........", "..............##........",
    "..............###.......", "..............####......", "..#################.....",
    "..#################.....", "..............####......", "..............###.......",
    "..............##........", "..............#.........", "........................",
};

// buildControls() casts its loop index to this type and adds the same index to RIGHT_BUTTON, so
// the order must match the button ids.
enum ArrowKind { ARROW_RIGHT, ARROW_SWITCH, ARROW_LEFT };

// The left arrow reads the picture from the far side: column 14, where the head begins, appears at
// 23 - 14 = 9. The double arrow takes its left half from the mirror image and its right half from
// the picture.
bool arrowPixel(ArrowKind kind, int x, int y) {
    const int mirrored = arrowWidth - 1 - x;
    switch (kind) {
    case ARROW_RIGHT:
        return rightArrow[y][x] == '#';
    case ARROW_LEFT:
        return rightArrow[y][mirrored] == '#';
    default:
        return x < arrowWidth / 2 ? rightArrow[y][mirrored] == '#' : rightArrow[y][x] == '#';
    }
}

// X bitmap data: rows of bytes, least significant bit leftmost.
void makeArrowBits(ArrowKind kind, unsigned char bits[arrowHeight * 3]) {
    // The pixels are added with OR, so the bytes must start at 0.
    memset(bits, 0, arrowHeight * 3);
    for (int y = 0; y < arrowHeight; y++)
        for (int x = 0; x < arrowWidth; x++)
            if (arrowPixel(kind, x, y))
                bits[y * 3 + x / 8] |= (unsigned char)(1 << (x % 8));
}

// Lives on the heap from buildControls() until the button form is destroyed; the display is kept
// because XFreePixmap() needs it.
struct ArrowPixmaps {
    Display *display;
    Pixmap pixmaps[3];
};

// The time of the event behind a menu callback, for the clipboard.
Time eventTime(Widget w, XEvent *event) {
    // The event may be NULL or of a kind without a case here; the last time Xt processed is used
    // then.
    if (event != NULL) {
        switch (event->type) {
        case ButtonPress:
        case ButtonRelease:
            return event->xbutton.time;
        case KeyPress:
        case KeyRelease:
            return event->xkey.time;
        default:
            break;
        }
    }
    return XtLastTimestampProcessed(XtDisplay(w));
}

} // namespace

MyColorEditor::MyColorEditor(Widget parent, const char *name, SbBool buildInsideParent)
    : SoXtComponent(parent, name, buildInsideParent) {
    constructorCommon(TRUE);
}

// With buildNow FALSE no widget exists until buildWidget() is called; colour, slider set and mode
// can be changed meanwhile.
MyColorEditor::MyColorEditor(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow)
    : SoXtComponent(parent, name, buildInsideParent) {
    constructorCommon(buildNow);
}

void MyColorEditor::constructorCommon(SbBool buildNow) {
    setClassName("MyColorEditor");
    addVisibilityChangeCallback(visibilityChangeCB, this);
    // Set before building, because buildWidget() creates the form at this size.
    setSize(SbVec2s(280, 170));
    // The hooks test these pointers, so they must be NULL before anything can call the core.
    editorForm = NULL;
    for (int i = 0; i < 6; i++)
        sliders[i] = NULL;
    wheel = NULL;
    current = previous = NULL;
    clipboard = NULL;
    pendingPaste = NULL;
    acceptButton = menuBar = slidersForm = buttonsForm = wheelWidget = NULL;
    // One entry per control id, filled before the build because the widgets' callbacks are given
    // the entries' addresses. Through its entry one static callback can serve many controls.
    dataList = new _ColorEditorCBData[NUM_CONTROLS];
    for (int i = 0; i < NUM_CONTROLS; i++) {
        dataList[i].id = short(i);
        dataList[i].editor = this;
    }
    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
}

MyColorEditor::~MyColorEditor() {
    if (editorForm != NULL)
        unregisterWidget(editorForm);
    // Taken off early so that a visibility change during destruction does not call into a
    // half-destroyed editor.
    removeVisibilityChangeCallback(visibilityChangeCB, this);
    detach();
    // A paste still under way holds this editor as its callback data.
    platform::cancelScenePaste(&pendingPaste);
    delete clipboard;
    delete wheel;
    delete current;
    delete previous;
    for (int i = 0; i < 6; i++)
        delete sliders[i];
    // The widgets' callbacks hold entries of this array until the widget
    // tree goes, which the component's own destructor does next.
    delete[] dataList;
}

const char *MyColorEditor::getDefaultWidgetName() const { return "MyColorEditor"; }
const char *MyColorEditor::getDefaultTitle() const { return "Color Editor"; }
const char *MyColorEditor::getDefaultIconTitle() const { return "Color Editor"; }

Widget MyColorEditor::buildWidget(Widget parent) {
    Arg args[2];
    int n = 0;
    SbVec2s size = getSize();
    if (size[0] > 0 && size[1] > 0) {
        XtSetArg(args[n], XmNwidth, size[0]);
        n++;
        XtSetArg(args[n], XmNheight, size[1]);
        n++;
    }
    editorForm = XtCreateWidget(getWidgetName(), xmFormWidgetClass, parent, args, n);
    registerWidget(editorForm);

    menuBar = buildPulldownMenu(editorForm);
    buttonsForm = buildControls(editorForm);
    wheel = new MyColorWheel(editorForm, "wheel", TRUE);
    wheel->setBaseColor(getHSV());
    wheel->addValueChangedCallback(wheelCallback, this);
    wheelWidget = wheel->getWidget();
    slidersForm = buildSlidersForm(editorForm);

    // Only the fixed attachments are made here. The edges that meet at the top of the sliders form
    // depend on the number of sliders and are left to doDynamicTopLevelLayout().
    XtVaSetValues(menuBar, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 50, XmNbottomAttachment,
                  XmATTACH_NONE, NULL);
    XtVaSetValues(buttonsForm, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, menuBar, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 50, NULL);
    XtVaSetValues(wheelWidget, XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, buttonsForm, NULL);
    XtVaSetValues(slidersForm, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5,
                  NULL);

    doDynamicTopLevelLayout();
    XtManageChild(menuBar);
    XtManageChild(buttonsForm);
    wheel->show();

    // Read last because the setters act on the widgets: with editorForm set, showSliderSet() uses
    // the sliders, the forms, the wheel and the accept button.
    readResources();
    return editorForm;
}

void MyColorEditor::readResources() {
    SoXtResource resources(editorForm);
    SbBool flag;
    if (resources.getResource((char *)"wysiwyg", (char *)"Wysiwyg", flag))
        setWYSIWYG(flag);
    char *text = NULL;
    Sliders set;
    // Text that cannot be parsed leaves the present set in force; set is read only after
    // parseSliders() has filled it.
    if (resources.getResource((char *)"colorSliders", (char *)"ColorSliders", text) && parseSliders(text, set))
        setCurrentSliders(set);
    text = NULL;
    UpdateFrequency frequency;
    if (resources.getResource((char *)"updateFrequency", (char *)"UpdateFrequency", text) &&
        parseUpdateFrequency(text, frequency))
        setUpdateFrequency(frequency);
}

Widget MyColorEditor::addToggle(Widget menu, const char *name, int id, SbBool oneOfMany) {
    Widget toggle = XtVaCreateManagedWidget(name, xmToggleButtonGadgetClass, menu, XmNindicatorType,
                                            oneOfMany ? XmONE_OF_MANY : XmN_OF_MANY, NULL);
    // Ids 13 to 18 choose a slider set and the others are edit commands, so each group gets its
    // own handler.
    XtAddCallback(toggle, XmNvalueChangedCallback,
                  id >= FIRST_SLIDERS_ITEM && id < WYSIWYG_ITEM ? sliderMenuCallback : editMenuCallback,
                  (XtPointer)&dataList[id]);
    // menuDisplay() finds toggles by their place in this list, so the order of the addToggle()
    // calls matters.
    toggleList.append(toggle);
    return toggle;
}

Widget MyColorEditor::addPushButton(Widget menu, const char *name, int id) {
    Widget button = XtCreateManagedWidget(name, xmPushButtonGadgetClass, menu, NULL, 0);
    XtAddCallback(button, XmNactivateCallback, editMenuCallback, (XtPointer)&dataList[id]);
    return button;
}

Widget MyColorEditor::buildPulldownMenu(Widget parent) {
    Widget bar = XmCreateMenuBar(parent, (char *)"menuBar", NULL, 0);
    Widget shell = SoXt::getShellWidget(parent);
    Arg args[8];
    int n = 0;
    SoXt::getPopupArgs(XtDisplay(parent), 0, args, &n);

    Widget editMenu = XmCreatePulldownMenu(bar, (char *)"editPulldown", args, n);
    Widget slidersMenu = XmCreatePulldownMenu(bar, (char *)"slidersPulldown", args, n);
    if (shell != NULL) {
        SoXt::registerColormapLoad(editMenu, shell);
        SoXt::registerColormapLoad(slidersMenu, shell);
    }
    // The check marks are set afresh when a menu is mapped, since the state can also change by
    // ways other than the menu.
    XtAddCallback(editMenu, XmNmapCallback, menuDisplay, (XtPointer)this);
    XtAddCallback(slidersMenu, XmNmapCallback, menuDisplay, (XtPointer)this);
    XtVaCreateManagedWidget("Edit", xmCascadeButtonGadgetClass, bar, XmNsubMenuId, editMenu, NULL);
    XtVaCreateManagedWidget("Sliders", xmCascadeButtonGadgetClass, bar, XmNsubMenuId, slidersMenu, NULL);

    addToggle(editMenu, "Continuous", CONTINUOUS_ITEM, TRUE);
    addToggle(editMenu, "Manual", MANUAL_ITEM, TRUE);
    XtCreateManagedWidget("separator", xmSeparatorGadgetClass, editMenu, NULL, 0);
    addToggle(editMenu, "WYSIWYG", WYSIWYG_ITEM, FALSE);
    XtCreateManagedWidget("separator", xmSeparatorGadgetClass, editMenu, NULL, 0);
    addPushButton(editMenu, "Copy", COPY_ITEM);
    addPushButton(editMenu, "Paste", PASTE_ITEM);
    XtCreateManagedWidget("separator", xmSeparatorGadgetClass, editMenu, NULL, 0);
    addPushButton(editMenu, "Help", HELP_ITEM);

    // In the order of the Sliders enum, so that FIRST_SLIDERS_ITEM + i names the set; Value stands
    // for INTENSITY.
    static const char *const setNames[] = {"None", "Value", "RGB", "HSV", "RGB V", "RGB HSV"};
    for (int i = 0; i < 6; i++)
        addToggle(slidersMenu, setNames[i], FIRST_SLIDERS_ITEM + i, TRUE);
    return bar;
}

// Both menus use this, and it resets the toggles of both. The marks come from the editor's state,
// not from what the last click did to a toggle.
void MyColorEditor::menuDisplay(Widget, XtPointer clientData, XtPointer) {
    MyColorEditor *editor = static_cast<MyColorEditor *>(clientData);
    const SbPList &toggles = editor->toggleList;
    // False as the last argument keeps these settings from running the value-changed callbacks,
    // which would change the editor.
    for (int i = 0; i < toggles.getLength(); i++)
        XmToggleButtonGadgetSetState((Widget)toggles[i], False, False);
    // The list holds Continuous, Manual, WYSIWYG, then the six slider sets.
    XmToggleButtonGadgetSetState((Widget)toggles[editor->getUpdateFrequency() == CONTINUOUS ? 0 : 1], True, False);
    if (editor->isWYSIWYG())
        XmToggleButtonGadgetSetState((Widget)toggles[2], True, False);
    // RGB_V, for example, is 4 and so marks entry 7.
    XmToggleButtonGadgetSetState((Widget)toggles[3 + editor->getCurrentSliders()], True, False);
}

Widget MyColorEditor::buildControls(Widget parent) {
    Widget form = XtVaCreateWidget("buttonsForm", xmFormWidgetClass, parent, XmNfractionBase, 100, NULL);

    current = new MyColorPatch(form, "Current", TRUE);
    previous = new MyColorPatch(form, "Previous", TRUE);
    current->setColor(getColor());
    previous->setColor(getPreviousColor());
    XtVaSetValues(current->getWidget(), XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 10,
                  XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 49, XmNtopAttachment,
                  XmATTACH_POSITION, XmNtopPosition, 5, XmNbottomAttachment, XmATTACH_POSITION,
                  XmNbottomPosition, 45, NULL);
    XtVaSetValues(previous->getWidget(), XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 51,
                  XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 90, XmNtopAttachment,
                  XmATTACH_POSITION, XmNtopPosition, 5, XmNbottomAttachment, XmATTACH_POSITION,
                  XmNbottomPosition, 45, NULL);
    current->show();
    previous->show();

    Widget butForm = XtVaCreateWidget("patchButForm", xmFormWidgetClass, form, XmNfractionBase, 100,
                                      XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, current->getWidget(),
                                      XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                                      current->getWidget(), XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET,
                                      XmNrightWidget, previous->getWidget(), NULL);
    Pixel foreground, background;
    int depth;
    // The pixmaps must have the depth of the form they are drawn in, and they take its colours so
    // that the arrows match it.
    XtVaGetValues(butForm, XmNforeground, &foreground, XmNbackground, &background, XmNdepth, &depth, NULL);
    Display *display = XtDisplay(form);
    Window root = RootWindowOfScreen(XtScreen(form));

    // The platform's widget set has no locate-highlight pixmaps: each
    // button shows its one pixmap.
    ArrowPixmaps *arrows = new ArrowPixmaps;
    arrows->display = display;
    static const char *const names[] = {"right", "switch", "left"};
    static const int left[] = {0, 31, 70}, right[] = {30, 69, 100};
    for (int i = 0; i < 3; i++) {
        unsigned char bits[arrowHeight * 3];
        makeArrowBits(ArrowKind(i), bits);
        // The bitmap becomes a pixmap of full depth, with set bits in the foreground colour. The
        // root window only tells the server which screen it is for.
        arrows->pixmaps[i] = XCreatePixmapFromBitmapData(display, root, (char *)bits, arrowWidth, arrowHeight,
                                                         foreground, background, unsigned(depth));
        Widget button = XtVaCreateManagedWidget(
            names[i], xmPushButtonGadgetClass, butForm, XmNlabelType, XmPIXMAP, XmNlabelPixmap,
            arrows->pixmaps[i], XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left[i],
            XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right[i], XmNtopAttachment, XmATTACH_FORM,
            XmNbottomAttachment, XmATTACH_FORM, NULL);
        XtAddCallback(button, XmNactivateCallback, buttonsCallback, (XtPointer)&dataList[RIGHT_BUTTON + i]);
    }
    // Ties the life of the pixmaps to the form whose buttons show them.
    XtAddCallback(butForm, XmNdestroyCallback, freePixmapsCB, (XtPointer)arrows);
    XtManageChild(butForm);

    acceptButton = XtVaCreateWidget("Accept", xmPushButtonGadgetClass, form, XmNleftAttachment,
                                    XmATTACH_POSITION, XmNleftPosition, 30, XmNrightAttachment, XmATTACH_POSITION,
                                    XmNrightPosition, 70, XmNbottomAttachment, XmATTACH_FORM, NULL);
    XtAddCallback(acceptButton, XmNactivateCallback, buttonsCallback, (XtPointer)&dataList[ACCEPT_BUTTON]);
    // Needed here because showUpdateFrequency() does nothing while the button does not exist.
    if (getUpdateFrequency() == MANUAL)
        XtManageChild(acceptButton);
    return form;
}

void MyColorEditor::freePixmapsCB(Widget, XtPointer clientData, XtPointer) {
    ArrowPixmaps *arrows = static_cast<ArrowPixmaps *>(clientData);
    for (Pixmap pixmap : arrows->pixmaps)
        XFreePixmap(arrows->display, pixmap);
    delete arrows;
}

// Creates all six sliders whatever the current set, so a change of set only has to hide, place and
// show them.
Widget MyColorEditor::buildSlidersForm(Widget parent) {
    Widget form = XtVaCreateWidget("slidersForm", xmFormWidgetClass, parent, XmNfractionBase, 1000, NULL);
    static const char *const labels[] = {"R", "G", "B", "H", "S", "V"};
    for (int id = R_SLIDER; id <= V_SLIDER; id++) {
        // The id serves as array index, label number and slider type at once, so the channel order
        // must be the same in all three.
        sliders[id] = new MyColorSlider(form, labels[id], TRUE, MyColorSlider::Type(id));
        sliders[id]->setBaseColor(id <= B_SLIDER ? getColor().getValue() : getHSV());
        sliders[id]->setLabel(labels[id]);
        sliders[id]->setWYSIWYG(isWYSIWYG());
        sliders[id]->addValueChangedCallback(sliderCallback, &dataList[id]);
        XtVaSetValues(sliders[id]->getWidget(), XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_FORM, NULL);
    }
    doSliderLayout();
    return form;
}

// Places and shows the sliders of the current set; those of an earlier set must have been hidden
// by the caller.
void MyColorEditor::doSliderLayout() {
    // Raised so that a change reported by a slider while it is being loaded is not taken for the
    // user's edit.
    ignoreCallbacks = TRUE;
    SliderPlace places[6];
    int n = sliderLayout(getCurrentSliders(), places);
    for (int i = 0; i < n; i++) {
        MyColorSlider *slider = sliders[places[i].id];
        if (places[i].top < 0)
            XtVaSetValues(slider->getWidget(), XmNtopAttachment, XmATTACH_FORM, NULL);
        else
            XtVaSetValues(slider->getWidget(), XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, places[i].top,
                          NULL);
        XtVaSetValues(slider->getWidget(), XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition,
                      places[i].bottom, NULL);
        // A slider outside the current set misses the refreshes of sliderChanged() and
        // wheelChanged(), so it takes the current colour before it is shown.
        slider->setBaseColor(places[i].id <= B_SLIDER ? getColor().getValue() : getHSV());
        slider->show();
    }
    ignoreCallbacks = FALSE;
}

// Fits the upper widgets to the sliders form, or to the editor's bottom when the set has no
// sliders. One slider puts the form's top at 80 percent, three at 57.
void MyColorEditor::doDynamicTopLevelLayout() {
    int n = numberOfSliders(getCurrentSliders());
    if (n > 0) {
        XtVaSetValues(slidersForm, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, slidersFormTop(n), NULL);
        XtManageChild(slidersForm);
        XtVaSetValues(buttonsForm, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, slidersForm,
                      XmNbottomOffset, 5, NULL);
        XtVaSetValues(wheelWidget, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, slidersForm,
                      XmNbottomOffset, 5, NULL);
        XtVaSetValues(acceptButton, XmNbottomOffset, 0, NULL);
    } else {
        // The neighbours are attached elsewhere before the sliders form is unmanaged, so that they
        // no longer depend on it.
        XtVaSetValues(buttonsForm, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 0, NULL);
        XtVaSetValues(wheelWidget, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 0, NULL);
        XtUnmanageChild(slidersForm);
        // Without sliders the button form reaches the editor's edge, so the button itself keeps
        // the distance of 5.
        XtVaSetValues(acceptButton, XmNbottomOffset, 5, NULL);
    }
}

void MyColorEditor::showSliderSet(Sliders oldSet) {
    const int oldCount = numberOfSliders(oldSet), newCount = numberOfSliders(getCurrentSliders());
    // Before the build only the stored size changes, and buildWidget() uses it later: a height of
    // 170 for INTENSITY becomes 236 for RGB.
    if (editorForm == NULL) {
        SbVec2s size = getSize();
        setSize(SbVec2s(size[0], resizedHeight(size[1], oldCount, newCount)));
        return;
    }
    SliderPlace places[6];
    // oldSet is needed because getCurrentSliders() already gives the new set. A slider in both
    // sets is hidden here and shown again by doSliderLayout().
    int n = sliderLayout(oldSet, places);
    for (int i = 0; i < n; i++)
        sliders[places[i].id]->hide();
    Widget parent = XtParent(editorForm);
    // The window is resized only if the editor sits directly in a shell; inside a larger layout
    // the parent's size is not the editor's to change.
    if (XtIsShell(parent) && oldCount != newCount) {
        SbVec2s size = SoXt::getWidgetSize(parent);
        SoXt::setWidgetSize(parent, SbVec2s(size[0], resizedHeight(size[1], oldCount, newCount)));
    }
    doDynamicTopLevelLayout();
    doSliderLayout();
}

// The core calls this for all six ids, even before buildSlidersForm() has made the sliders.
void MyColorEditor::showSliderColor(int id, const float base[3]) {
    if (sliders[id] != NULL)
        sliders[id]->setBaseColor(base);
}

void MyColorEditor::showWheelColor(const float wheelHSV[3]) {
    if (wheel != NULL)
        wheel->setBaseColor(wheelHSV);
}

void MyColorEditor::showCurrentColor(const SbColor &c) {
    if (current != NULL)
        current->setColor(c);
}

void MyColorEditor::showPreviousColor(const SbColor &c) {
    if (previous != NULL)
        previous->setColor(c);
}

// Accept is shown only in MANUAL mode; in CONTINUOUS mode changes are delivered as they happen.
void MyColorEditor::showUpdateFrequency(UpdateFrequency frequency) {
    if (acceptButton == NULL)
        return;
    if (frequency == MANUAL)
        XtManageChild(acceptButton);
    else
        XtUnmanageChild(acceptButton);
}

// Hidden sliders are told too, because doSliderLayout() reloads only their colour when it shows
// them.
void MyColorEditor::showWYSIWYG(SbBool flag) {
    for (int id = R_SLIDER; id <= V_SLIDER; id++)
        if (sliders[id] != NULL)
            sliders[id]->setWYSIWYG(flag);
    if (wheel != NULL)
        wheel->setWYSIWYG(flag);
}

SbBool MyColorEditor::isEditorVisible() { return isVisible(); }

void MyColorEditor::sliderCallback(void *userData, float value) {
    _ColorEditorCBData *data = static_cast<_ColorEditorCBData *>(userData);
    data->editor->sliderChanged(data->id, value);
}

void MyColorEditor::wheelCallback(void *userData, const float *hsv) {
    static_cast<MyColorEditor *>(userData)->wheelChanged(hsv);
}

void MyColorEditor::buttonsCallback(Widget, XtPointer clientData, XtPointer) {
    _ColorEditorCBData *data = static_cast<_ColorEditorCBData *>(clientData);
    data->editor->buttonPressed(data->id);
}

void MyColorEditor::editMenuCallback(Widget w, XtPointer clientData, XtPointer callData) {
    _ColorEditorCBData *data = static_cast<_ColorEditorCBData *>(clientData);
    MyColorEditor *editor = data->editor;
    // Toggle and push button callback structures both begin with the fields of
    // XmAnyCallbackStruct, so the event can be read without knowing which kind called.
    XEvent *event = callData != NULL ? static_cast<XmAnyCallbackStruct *>(callData)->event : NULL;
    switch (data->id) {
    case CONTINUOUS_ITEM:
        editor->setUpdateFrequency(CONTINUOUS);
        break;
    case MANUAL_ITEM:
        editor->setUpdateFrequency(MANUAL);
        break;
    case WYSIWYG_ITEM:
        editor->setWYSIWYG(!editor->isWYSIWYG());
        break;
    case COPY_ITEM:
        editor->copy(eventTime(w, event));
        break;
    case PASTE_ITEM:
        editor->paste(eventTime(w, event));
        break;
    case HELP_ITEM:
        // The suite's help launcher runs its viewer without a shell.
        platform::showHelpDocument("MyColorEditor.help");
        break;
    default:
        break;
    }
}

void MyColorEditor::sliderMenuCallback(Widget, XtPointer clientData, XtPointer) {
    _ColorEditorCBData *data = static_cast<_ColorEditorCBData *>(clientData);
    // Id 17, for example, gives 17 - 13 = 4, which is RGB_V.
    data->editor->setCurrentSliders(Sliders(data->id - FIRST_SLIDERS_ITEM));
}

void MyColorEditor::visibilityChangeCB(void *userData, SbBool visible) {
    static_cast<MyColorEditor *>(userData)->visibilityChanged(visible);
}

void MyColorEditor::copy(Time time) {
    if (editorForm == NULL)
        return;
    // The suite's own clipboard copy: the toolkit's crashes this program
    // when another one pastes on a 64-bit system.
    if (clipboard == NULL)
        clipboard = new platform::SceneClipboard(editorForm);
    SoBaseColor *baseColor = new SoBaseColor;
    baseColor->rgb.setValue(getColor());
    // A new node starts with no references. Holding one during the copy keeps the node from being
    // deleted on the way, and the unref() below frees it if nothing else holds it.
    baseColor->ref();
    clipboard->copy(baseColor, time);
    baseColor->unref();
}

void MyColorEditor::paste(Time time) {
    if (editorForm == NULL)
        return;
    // Another client's data is read through the suite's scene reader.
    platform::cancelScenePaste(&pendingPaste);
    // The request is kept in pendingPaste, so that a newer paste or the destructor can cancel it
    // before it calls pasteDoneCB().
    platform::pasteScene(editorForm, time, pasteDoneCB, this, &pendingPaste);
}

// Hands over the list as well, which pasteDone() deletes.
void MyColorEditor::pasteDoneCB(void *userData, SoPathList *pathList) {
    static_cast<MyColorEditor *>(userData)->pasteDone(pathList);
}
