// ziruru: generalized cylinders swept from four curves drawn in four views
// beside a 3D view of the scene.

#include "linemanip/LineManip.h"
#include "platform/ButtonRow.h"
#include "platform/NumberText.h"
#include "platform/StartFolder.h"
#include "platform/WindowClose.h"
#include "ziruru/GeneralizedCylinder.h"
#include "ziruru/PanelValues.h"
#include "ziruru/WorldInfo.h"
#include "ziruru/app/CurveViews.h"
#include "ziruru/app/Interface.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/Xt/viewers/SoXtPlaneViewer.h>
#include <Inventor/actions/SoBoxHighlightRenderAction.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleBG.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

SoXtExaminerViewer *examViewer = nullptr;
SoXtPlaneViewer *profilePlaneViewer = nullptr, *crossSectionPlaneViewer = nullptr, *twistPlaneViewer = nullptr;
SoXtExaminerViewer *spinePlaneViewer = nullptr;
Widget closeProfileButton = nullptr, closeSectionButton = nullptr, closeSpineButton = nullptr,
       closeTwistButton = nullptr;
// Set in main before the event loop starts. The toggle callbacks and the window-close handler use
// it without a check.
Interface *theInterface = nullptr;

SbColor background(0, 0, 0);
std::string startFile;

// Status 0 when the usage was asked for with -h, 1 for a usage error.
[[noreturn]] void printUsage(const char *program, int status) {
    fprintf(stderr, "Usage: %s [ -h][-bg r g b] [infiles]\n", program);
    fprintf(stderr, "\t-h           Help (Print this message)\n"
                    "\t-bg rgb      Background color triple for main renderArea\n"
                    "\tinfiles      Inventor Files to read into Scene\n");
    exit(status);
}

// Reads the options, then the start file. It sees the whole command line before the toolkit does,
// so any dash argument other than -bg, even one X programs usually accept, ends in the usage text.
void parseArgs(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-bg") == 0) {
            float rgb[3];
            // Three numbers must follow; anything less is a usage error.
            if (argc - i - 1 < 3)
                printUsage(argv[0], 1);
            for (int k = 0; k < 3; k++)
                if (!readNumber(argv[i + 1 + k], rgb[k])) {
                    // Names the argument that was refused before the general usage text follows.
                    const std::string refused =
                        platform::refusedOptionText(argv[0], "-bg", argv[i + 1 + k], "three numbers (red, green, blue)");
                    fprintf(stderr, "%s\n", refused.c_str());
                    printUsage(argv[0], 1);
                }
            background.setValue(rgb);
            // Skips the three numbers; the loop's own step then passes the last of them. For "-bg
            // 0 0 1 a.iv" i goes from 1 to 4 here and to 5 in the loop, which is the file.
            i += 3;
        } else if (argv[i][0] == '-') {
            printUsage(argv[0], std::strcmp(argv[i], "-h") == 0 ? 0 : 1);
        } else {
            // The first argument without a dash ends the loop, so options have to stand before it.
            startFile = platform::fromStartFolder(argv[i]);
            break;
        }
    }
}

// Null while the Interface has no world or the world has no current ziruru; callers must test for
// it.
GeneralizedCylinder *currentZiruru() {
    return theInterface->getWorldInfo() ? theInterface->getWorldInfo()->getCurrentZiruru() : nullptr;
}

// The pointer to member picks the flag, so the four close callbacks share this code. With no
// current ziruru the toggle still changes on screen, but nothing is stored.
void setClosed(SoSFShort GeneralizedCylinder::*field, Widget toggle) {
    if (GeneralizedCylinder *ziruru = currentZiruru())
        (ziruru->*field) = XmToggleButtonGadgetGetState(toggle) ? 1 : 0;
}

// These four take the toggle from w, the widget that was pressed; the client data passed in main
// is not read.
void closeProfileCallback(Widget w, XtPointer, XtPointer) { setClosed(&GeneralizedCylinder::profileClosed, w); }
void closeSectionCallback(Widget w, XtPointer, XtPointer) { setClosed(&GeneralizedCylinder::crossSectionClosed, w); }
void closeSpineCallback(Widget w, XtPointer, XtPointer) { setClosed(&GeneralizedCylinder::spineClosed, w); }
void closeTwistCallback(Widget w, XtPointer, XtPointer) { setClosed(&GeneralizedCylinder::twistClosed, w); }

// Clear empties the curve and opens it: the toggle's callback clears the flag.
void clearAndOpen(void (*clear)(), XtPointer toggle) {
    clear();
    // The last True asks Motif to run the toggle's callback. With False only the button would
    // change, and the ziruru's closed flag would keep its old value.
    XmToggleButtonGadgetSetState(static_cast<Widget>(toggle), False, True);
}
// Here the client data is the curve's close toggle, so main must create that toggle before the
// Clear button.
void clearProfileCallback(Widget, XtPointer toggle, XtPointer) { clearAndOpen(clearProfilePoints, toggle); }
void clearSectionCallback(Widget, XtPointer toggle, XtPointer) { clearAndOpen(clearCrossSectionPoints, toggle); }
void clearSpineCallback(Widget, XtPointer toggle, XtPointer) { clearAndOpen(clearSpinePoints, toggle); }
void clearTwistCallback(Widget, XtPointer toggle, XtPointer) { clearAndOpen(clearTwistPoints, toggle); }
void circularSectionCallback(Widget, XtPointer, XtPointer) { makeCircularSection(); }
void reverseSectionCallback(Widget, XtPointer, XtPointer) { makeReverseSection(); }
void circularSpineCallback(Widget, XtPointer, XtPointer) { makeCircularSpine(); }
void semiCircularSpineCallback(Widget, XtPointer, XtPointer) { makeSemiCircularSpine(); }

// Makes a toggle or a push button with its label and callback, already managed.
Widget button(Widget parent, const char *name, const char *label, bool toggle, XtCallbackProc callback,
              XtPointer clientData) {
    XmString text = XmStringCreateLocalized(const_cast<char *>(label));
    Widget w = XtVaCreateManagedWidget(name, toggle ? xmToggleButtonGadgetClass : xmPushButtonGadgetClass, parent,
                                       XmNlabelString, text, NULL);
    XmStringFree(text);
    // The two kinds report through different lists: a toggle when its value changes, a push button
    // when it is activated.
    XtAddCallback(w, toggle ? XmNvalueChangedCallback : XmNactivateCallback, callback, clientData);
    return w;
}

struct CurveView {
    // All three are made unmanaged; finish shows them once their contents are there.
    Widget form, buttons, frame;
};

// A curve view's form with its row of buttons below a frame for the viewer.
CurveView curveView(Widget parent, const char *formName, const char *rowName, const char *frameName) {
    CurveView v;
    // The caller still has to place this form in the window; curveView only arranges what is
    // inside it.
    v.form = XtVaCreateWidget(formName, xmFormWidgetClass, parent, NULL);
    v.buttons = XtVaCreateWidget(rowName, xmRowColumnWidgetClass, v.form, XmNorientation, XmHORIZONTAL,
                                 XmNadjustLast, False, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                 XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, NULL);
    // In a narrow window the buttons wrap onto more lines; the viewer gives
    // up the height they take.
    platform::keepWrappedButtonsReachable(v.buttons);
    // The frame's bottom is attached to the button row, so the row has to be created first.
    v.frame = XtVaCreateWidget(frameName, xmFrameWidgetClass, v.form, XmNtopAttachment, XmATTACH_FORM,
                               XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                               XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, v.buttons, NULL);
    return v;
}

// Fits viewer classes that share this constructor. The spine uses the examiner viewer, the other
// curves the plane viewer.
template <class Viewer> Viewer *curveViewer(const CurveView &v) {
    Viewer *viewer = new Viewer(v.frame, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
    viewer->setBorder(FALSE);
    viewer->setDecoration(FALSE);
    // The curves take the mouse, not the camera.
    viewer->setViewing(FALSE);
    viewer->show();
    return viewer;
}

// Attaches the four sides of w inside the main form, with positions in percent. For the 3D view,
// 33 on the left and 45 at the bottom of a form 1200 by 800 give x = 396 and y = 360; its right
// side of -1 is the form's edge.
void place(Widget w, int top, Widget topWidget, int left, int right, int bottom) {
    // A position of -1 attaches to the form's edge; top -2 below topWidget.
    auto side = [&](const char *attachment, const char *position, int value) {
        if (value == -1)
            XtVaSetValues(w, attachment, XmATTACH_FORM, NULL);
        else
            XtVaSetValues(w, attachment, XmATTACH_POSITION, position, value, NULL);
    };
    // topWidget is used in this case only, so callers with another top pass null.
    if (top == -2)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, topWidget, NULL);
    else
        side(XmNtopAttachment, XmNtopPosition, top);
    // These sides know -1 but not -2, which would be passed on as a position.
    side(XmNleftAttachment, XmNleftPosition, left);
    side(XmNrightAttachment, XmNrightPosition, right);
    side(XmNbottomAttachment, XmNbottomPosition, bottom);
}

// Children are managed before their form, so the form is laid out with both of them in it.
void finish(const CurveView &v) {
    XtManageChild(v.buttons);
    XtManageChild(v.frame);
    XtManageChild(v.form);
}

} // namespace

// Sets up in an order that matters: arguments, toolkit, node classes, world and start file, then
// the menu bar, the views and the first selection. Each step uses what the earlier ones made.
int main(int argc, char **argv) {
    // Comes before the toolkit, so -h and usage errors need no display.
    parseArgs(argc, argv);
    Widget topLevel = SoXt::init(argv[0], "Inventor");
    if (!topLevel)
        exit(1);
    XtVaSetValues(topLevel, XmNtitle, "ziruru - V1.0.2 - 9.19.94", NULL);
    // Both classes are registered after SoXt::init, which starts Inventor, and before anything can
    // create one of their nodes or read one from a file.
    GeneralizedCylinder::initClass();
    LineManip2::initClass();

    theInterface = new Interface;
    // The window's close button goes the same way as the quit command, through fileQuitEvent. The
    // lambda captures nothing because theInterface is global.
    platform::onWindowClose(topLevel, [] { theInterface->fileQuitEvent(); });

    WorldInfo *world = new WorldInfo;
    theInterface->setWorldInfo(world);
    theInterface->setBackgroundColor(background);
    theInterface->getCommands()->startWith(startFile);
    // Asked only after startWith has dealt with the start file. If there is still no current
    // ziruru, a new one is added, so that setPrimarySelection has one to show.
    GeneralizedCylinder *start = world->getCurrentZiruru();
    if (!start)
        start = world->addNewZiruru();

    // Stays unmanaged until all views are attached, which spares a new layout for each of them.
    Widget form = XtVaCreateWidget("form", xmFormWidgetClass, topLevel, XmNwidth, 1200, XmNheight, 800, NULL);
    Widget menuBar = theInterface->build(form);

    Widget frame = XtVaCreateWidget("renderAreaFrame", xmFrameWidgetClass, form, NULL);
    // The 3D view fills the upper right: below the menu bar, from 33 percent to the right edge,
    // down to 45 percent. The menu bar must exist by now, since the view is attached to it.
    place(frame, -2, menuBar, 33, -1, 45);
    examViewer = new SoXtExaminerViewer(frame, "ziruruMainWindow", TRUE, SoXtFullViewer::BUILD_ALL,
                                        SoXtViewer::BROWSER);
    examViewer->setBackgroundColor(background);
    examViewer->setSceneGraph(world->getRoot());
    // A change of selection does not by itself redraw an Inventor scene, so the viewer is told to
    // watch the selection node.
    examViewer->redrawOnSelectionChange(world->getSelection());
    // Draws a box around whatever is selected, in place of the viewer's default render action.
    SoBoxHighlightRenderAction *highlight = new SoBoxHighlightRenderAction;
    highlight->setVisible(TRUE);
    examViewer->setGLRenderAction(highlight);
    examViewer->setBorder(FALSE);
    // Keeps the camera from spinning on after the user lets go of the mouse in mid-drag.
    examViewer->setAnimationEnabled(FALSE);
    examViewer->show();
    XtManageChild(frame);
    theInterface->setMainViewer(examViewer);

    CurveView profile = curveView(form, "profileViewForm", "profileStuff", "profileViewFrame");
    // Upper left, beside the 3D view; the other three curves share the lower row, split at 33 and
    // 66 percent.
    place(profile.form, -2, menuBar, -1, 33, 45);
    profilePlaneViewer = curveViewer<SoXtPlaneViewer>(profile);
    closeProfileButton = button(profile.buttons, "closeProfile", "Close Profile", true, closeProfileCallback,
                                theInterface);
    // Gets the close toggle as its client data, so that clearing can also open the curve.
    button(profile.buttons, "clearProfile", "Clear Profile", false, clearProfileCallback, closeProfileButton);
    finish(profile);

    CurveView section = curveView(form, "crossSectionViewForm", "crossSectionStuff", "crossSectionViewFrame");
    place(section.form, 45, nullptr, -1, 33, -1);
    crossSectionPlaneViewer = curveViewer<SoXtPlaneViewer>(section);
    closeSectionButton = button(section.buttons, "closeSection", "Close Section", true, closeSectionCallback,
                                theInterface);
    button(section.buttons, "clearSection", "Clear Section", false, clearSectionCallback, closeSectionButton);
    button(section.buttons, "circle", "Circle", false, circularSectionCallback, nullptr);
    button(section.buttons, "circle", "Reverse Order", false, reverseSectionCallback, nullptr);
    finish(section);

    CurveView spine = curveView(form, "spineViewForm", "spineStuff", "spineViewFrame");
    place(spine.form, 45, nullptr, 33, 66, -1);
    // An examiner viewer can turn the camera around the spine, where a plane viewer works along a
    // plane.
    spinePlaneViewer = curveViewer<SoXtExaminerViewer>(spine);
    closeSpineButton = button(spine.buttons, "closeSpine", "Close Spine", true, closeSpineCallback, theInterface);
    button(spine.buttons, "clearSpine", "Clear Spine", false, clearSpineCallback, closeSpineButton);
    button(spine.buttons, "circle", "Circle", false, circularSpineCallback, nullptr);
    button(spine.buttons, "semiCircle", "Semi-circle", false, semiCircularSpineCallback, nullptr);
    finish(spine);

    CurveView twist = curveView(form, "twistViewForm", "twistStuff", "twistViewFrame");
    place(twist.form, 45, nullptr, 66, -1, -1);
    twistPlaneViewer = curveViewer<SoXtPlaneViewer>(twist);
    closeTwistButton = button(twist.buttons, "closeTwist", "Close Twist", true, closeTwistCallback, theInterface);
    button(twist.buttons, "clearTwist", "Clear Twist", false, clearTwistCallback, closeTwistButton);
    finish(twist);

    // The viewers and the toggles are handed over before setPrimarySelection below, which makes
    // the whole window show one ziruru.
    theInterface->setCurveViewers(profilePlaneViewer, crossSectionPlaneViewer, spinePlaneViewer, twistPlaneViewer);
    theInterface->setCloseToggles(closeProfileButton, closeSectionButton, closeSpineButton, closeTwistButton);

    XtManageChild(form);
    // Fits the camera to the scene, so it comes after the scene graph has been set and the start
    // ziruru is in place.
    examViewer->viewAll();
    theInterface->setPrimarySelection(start);
    SoXt::show(topLevel);
    // Hands control to the event loop; from here on the code above runs only through callbacks.
    SoXt::mainLoop();
    return 0;
}
