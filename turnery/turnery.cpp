// turnery: a profile drawn on the left becomes a surface of revolution on
// the right, with a chosen number of sides, that can be copied to the
// clipboard.

#include "linemanip/LineManip.h"
#include "panoscope/OverlayLogo.h"
#include "platform/Help.h"
#include "platform/NumberField.h"
#include "platform/NumberText.h"
#include "platform/SceneClipboard.h"
#include "turnery/NumSides.h"
#include "turnery/ProfileGraph.h"
#include "turnery/RevolutionSurface.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/LabelG.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>

#include <cstdlib>
#include <string>

namespace {

// Made at the first Copy and kept for the later ones.
platform::SceneClipboard *clipboard = nullptr;
// The faces around that "# sides" shows; the surface starts with one more
// vertex per row.
int numSides = 20;

// Enter in "# sides", or the focus leaving it after an edit.
void changeNumSides(Widget field, XtPointer clientData, XtPointer) {
    char *text = XmTextGetString(field);
    // The number in use goes in as the fallback: with 20 in use, "abc" gives 20 again, while
    // "1000" gives 999.
    numSides = numSidesFromText(text, numSides);
    // XmTextGetString returns a copy that the caller has to free.
    XtFree(text);
    // The field is rewritten from the number, not from what was typed, so "1" turns into "3" and
    // refused text gives way to the old number.
    platform::showNumberText(field, numSidesText(numSides).c_str());
    // One more vertex per row than faces: the last column closes the ring.
    static_cast<RevolutionSurface *>(clientData)->changeNumSides(numSides + 1);
}

// Typed or pasted text that cannot be part of a number (Ctrl+A, letters)
// never enters the field.
void takeOnlyNumberText(Widget, XtPointer, XtPointer callData) {
    // Motif calls this before the text changes, and doit = False drops the whole change. A
    // deletion brings no text and passes. The length goes along because the inserted text need not
    // end in a null. The range is not checked here, since a number being typed may still be too
    // small; changeNumSides clamps it.
    XmTextVerifyCallbackStruct *change = static_cast<XmTextVerifyCallbackStruct *>(callData);
    if (change->text && change->text->ptr && !platform::canBePartOfWholeNumber(change->text->ptr, change->text->length))
        change->doit = False;
}

void copySceneCB(Widget, XtPointer clientData, XtPointer callData) {
    SoXtExaminerViewer *viewer = static_cast<SoXtExaminerViewer *>(clientData);
    if (!clipboard)
        clipboard = new platform::SceneClipboard(viewer->getWidget());
    const XmAnyCallbackStruct *cb = static_cast<XmAnyCallbackStruct *>(callData);
    // The X selection protocol wants the time of the event that caused the copy. Key and button
    // events hold their time at the same place, so xbutton also serves a button pressed from the
    // keyboard.
    const Time time = cb && cb->event ? cb->event->xbutton.time : CurrentTime;
    // This is the scene given to setSceneGraph, so the copy holds the surface without the viewer's
    // own camera and light.
    clipboard->copy(viewer->getSceneGraph(), time);
}

// The surface needs no call here: the sensor on the editor's points empties it.
void clearProfileCB(Widget, XtPointer, XtPointer) { clearPoints(); }

void showAboutDialog(Widget, XtPointer, XtPointer) { platform::showHelpDocument("turnery.about"); }

void quitCB(Widget, XtPointer, XtPointer) { exit(0); }

Widget pushButton(Widget parent, const char *name, const char *label, XtCallbackProc callback,
                  XtPointer clientData) {
    XmString text = XmStringCreateLocalized(const_cast<char *>(label));
    Widget button = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNlabelString, text, NULL);
    // The button keeps its own copy of the label, so this one can go at once.
    XmStringFree(text);
    XtAddCallback(button, XmNactivateCallback, callback, clientData);
    return button;
}

} // namespace

int main(int, char **argv) {
    Widget topLevel = SoXt::init(argv[0], "Inventor");
    if (!topLevel)
        exit(1);
    // Has to follow SoXt::init, which sets up Inventor, and come before createProfileGraph makes a
    // LineManip2.
    LineManip2::initClass();
    // Stays for the whole run: the profile sensor and the sides field's callback both hold this
    // bare pointer.
    RevolutionSurface *surface = new RevolutionSurface;

    // Created unmanaged, like the containers below, and managed once its children exist, so the
    // layout is not redone for each of them.
    Widget form = XtVaCreateWidget("form", xmFormWidgetClass, topLevel, XmNwidth, 800, XmNheight, 400, NULL);
    // Comes before the two frames because both attach their lower edges to it.
    Widget bottomStuff = XtVaCreateWidget("bottomStuff", xmRowColumnWidgetClass, form, XmNorientation,
                                          XmHORIZONTAL, XmNadjustLast, False, XmNleftAttachment, XmATTACH_FORM,
                                          XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                          NULL);

    Widget rightFrame = XtVaCreateWidget(
        "renderAreaFrame", xmFrameWidgetClass, form, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_POSITION, XmNleftPosition, 50, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
        XmATTACH_WIDGET, XmNbottomWidget, bottomStuff, NULL);
    // A BROWSER viewer puts the camera it makes above the given scene, not into it, so the
    // surface's graph stays as its constructor built it.
    SoXtExaminerViewer *viewer =
        new SoXtExaminerViewer(rightFrame, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
    viewer->setSceneGraph(surface->getSceneGraph());
    viewer->setBorder(FALSE);
    viewer->setDecoration(FALSE);
    setupOverlayLogo(viewer);
    viewer->show();
    XtManageChild(rightFrame);

    Widget leftFrame = XtVaCreateWidget("renderAreaFrame", xmFrameWidgetClass, form, XmNtopAttachment,
                                        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                        XmATTACH_POSITION, XmNrightPosition, 50, XmNbottomAttachment,
                                        XmATTACH_WIDGET, XmNbottomWidget, bottomStuff, NULL);
    SoXtRenderArea *profileArea = new SoXtRenderArea(leftFrame, nullptr, TRUE, TRUE, TRUE);
    // The area must exist first, as its widget is what the highlight handling watches. This call
    // also sweeps the start shape, which viewAll below needs for its framing.
    profileArea->setSceneGraph(createProfileGraph(profileArea->getWidget(), surface));
    profileArea->setBorder(FALSE);
    profileArea->show();
    XtManageChild(leftFrame);

    XmString label = XmStringCreateLocalized(const_cast<char *>("# sides:"));
    XtVaCreateManagedWidget("nsidesLabel", xmLabelGadgetClass, bottomStuff, XmNlabelString, label, NULL);
    XmStringFree(label);
    // The starting value is set before the verify callback is added, so it does not pass through
    // that check.
    Widget sidesField = XtVaCreateManagedWidget("nsidesEdit", xmTextWidgetClass, bottomStuff, XmNcolumns, 3,
                                                XmNvalue, numSidesText(numSides).c_str(), NULL);
    XtAddCallback(sidesField, XmNmodifyVerifyCallback, takeOnlyNumberText, nullptr);
    // The surface travels as client data, which changeNumSides casts back to RevolutionSurface;
    // the types have to agree.
    platform::makeNumberField(sidesField, changeNumSides, surface);
    // The row lays its children out in order of creation, and the window test tells the field and
    // buttons apart by that order from left to right.
    pushButton(bottomStuff, "copy", "Copy", copySceneCB, viewer);
    pushButton(bottomStuff, "clear", "Clear", clearProfileCB, nullptr);
    pushButton(bottomStuff, "about", "About...", showAboutDialog, nullptr);
    pushButton(bottomStuff, "quit", "Quit", quitCB, nullptr);

    XtManageChild(bottomStuff);
    XtManageChild(form);
    viewer->viewAll();
    SoXt::show(topLevel);
    SoXt::mainLoop();
    return 0;
}
