/*
 * Runs a scene viewer and editor: a Motif form holds a menu bar and an Inventor viewer over one
 * scene graph, whose root holds the environment group and then the selection node with the user's
 * objects. Menu commands arrive through processTopbarEvent and are carried out in runCommand.
 * Scenes from files, drops and pastes pass through takeInScene before they can be selected. The
 * selection's callbacks attach and detach manipulators, with manipList recording which manipulator
 * serves which selected path, and keep open editors on the newest object. Saving, copying and
 * printing take the manipulators out of the scene and must put them back afterwards through
 * restoreManips.
 */
#include "panoscope/SoPanoscope.h"

#include "colour/MyColorEditor.h"
#include "panoscope/MyDropSite.h"
#include "panoscope/MyFileRead.h"
#include "panoscope/OverlayLogo.h"
#include "panoscope/PanoscopeMenus.h"
#include "panoscope/PropertyInsertion.h"
#include "panoscope/PsLightData.h"
#include "panoscope/PsManipList.h"
#include "panoscope/SelectionEditing.h"
#include "platform/FileNodeExpansion.h"
#include "platform/Help.h"
#include "platform/MotifDialogs.h"
#include "platform/OutputFile.h"
#include "platform/SceneClipboard.h"
#include "platform/ScenePaste.h"
#include "platform/XErrorTrap.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/SoLists.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoPath.h>
#include <Inventor/Xt/SoXtDirectionalLightEditor.h>
#include <Inventor/Xt/SoXtMaterialEditor.h>
#include <Inventor/Xt/SoXtPrintDialog.h>
#include <Inventor/Xt/SoXtTransformSliderSet.h>
#include <Inventor/draggers/SoTabBoxDragger.h>
#include <Inventor/draggers/SoJackDragger.h>
#include <Inventor/manips/SoCenterballManip.h>
#include <Inventor/manips/SoHandleBoxManip.h>
#include <Inventor/manips/SoJackManip.h>
#include <Inventor/manips/SoTabBoxManip.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/manips/SoTransformBoxManip.h>
#include <Inventor/manips/SoTransformerManip.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/Xt/viewers/SoXtFlyViewer.h>
#include <Inventor/Xt/viewers/SoXtPlaneViewer.h>
#include <Inventor/Xt/viewers/SoXtWalkViewer.h>
#include <Inventor/actions/SoBoxHighlightRenderAction.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSelection.h>

#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleBG.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

SoPanoscope::SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                         const char *envFileName)
    : SoXtComponent(parent, name, buildInsideParent) {
    constructorCommon(selection, envFileName, TRUE);
}

// The caller can put off building the widgets with buildNow FALSE; the other constructor passes
// TRUE.
SoPanoscope::SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                         const char *envFileName, SbBool buildNow)
    : SoXtComponent(parent, name, buildInsideParent) {
    constructorCommon(selection, envFileName, buildNow);
}

// Sets up the scene graph and the menu records before any widget exists, since buildWidget hands
// sceneRoot to the viewer and the records to the menu bar. The files are read last, as the view
// they set needs a viewer.
void SoPanoscope::constructorCommon(SoSelection *sel, const char *envFileName, SbBool buildNow) {
    setClassName("SoPanoscope");
    setSize(SbVec2s(520, 510));

    selection = sel;
    createLightsCameraEnvironment();
    sceneRoot = new SoSeparator;
    // This reference keeps the environment and the selection alive until the destructor gives it
    // up.
    sceneRoot->ref();
    // The environment goes in ahead of the selection: Inventor traverses children in order, so a
    // camera, light or fog setting acts only on what comes after it.
    sceneRoot->addChild(envGroup);
    sceneRoot->addChild(selection);

    sceneKitCameraNumbers = new SceneKitCameraNumbers;
    SoCamera *sceneKitCamera = takeInScene(selection);

    // A record stands at the index equal to its item's id, which is how menuWidget and
    // buildAndLayoutMenu find it. The menu callbacks are given the addresses of these records, so
    // the container must not be resized once the menu exists.
    menuItems.assign(numMenuItems, SoPanoscopeData());
    for (int i = 0; i < numMenuItems; i++) {
        menuItems[i].id = i;
        menuItems[i].owner = this;
    }
    environment->fogType = SoEnvironment::NONE;
    selection->addSelectionCallback(selectionCallback, this);
    selection->addDeselectionCallback(deselectionCallback, this);
    // The filter turns a pick on a manipulator into the selected path it serves; see filterPick.
    selection->setPickFilterCallback(pickFilterCB, this, TRUE);
    manipList = new PsManipList;

    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
    if (envFileName)
        readEnvFile(envFileName);
    // The kit camera comes after the environment file, so its view wins where both give one.
    // takeInScene returned it with a reference, which ends here.
    if (sceneKitCamera) {
        setCameraFields(sceneKitCamera);
        sceneKitCamera->unref();
    }
}

// Takes things down in order of dependence. The manipulators are detached while manipList, the
// current viewer and the sliders still exist, since detachManip uses all three, and the scene root
// is released after its users are gone.
SoPanoscope::~SoPanoscope() {
    // The toolkit keeps registered widgets until told otherwise; a stale
    // entry hands a later widget at the same address to this dead component.
    if (form)
        unregisterWidget(form);
    for (int i = 0; i < lightList.getLength(); i++)
        deleteLightData(getLight(i));
    lightList.truncate(0);
    if (headlightData)
        deleteLightData(headlightData);
    delete headlightEditor;
    delete ambientEditor;
    delete sceneKitCameraNumbers;
    detachManipFromAll();
    delete manipList;
    selection->setPickFilterCallback(nullptr);
    // The selection may outlive this component if the caller holds a reference, so it must not
    // keep callbacks that point here.
    selection->removeSelectionCallback(selectionCallback, this);
    selection->removeDeselectionCallback(deselectionCallback, this);
    if (currentViewer)
        currentViewer->setSceneGraph(nullptr);
    for (SoXtFullViewer *viewer : viewers)
        delete static_cast<SoXtComponent *>(viewer); // the viewer classes hide their destructors
    // A paste still waiting for its data would otherwise call pasteDoneCB with a deleted object.
    platform::cancelScenePaste(&pendingPaste);
    delete printDialog;
    delete backgroundEditor;
    delete materialEditor;
    delete colorEditor;
    delete transformSliders;
    delete ownDialogs;
    delete clipboard;
    for (SoBoxHighlightRenderAction *action : highlightActions)
        delete action;
    free(fileName);
    // The selection may go with this reference, so nothing after this line may use it.
    sceneRoot->unref();
    // The handler set in buildWidget captures this object and has to go with it.
    if (form)
        setConversionWaitHandler(nullptr);
    if (busyCursor && form)
        XFreeCursor(XtDisplay(form), busyCursor);
}

const char *SoPanoscope::getDefaultWidgetName() const { return "SoPanoscope"; }
const char *SoPanoscope::getDefaultTitle() const { return "Panoscope"; }
const char *SoPanoscope::getDefaultIconTitle() const { return "Panoscope"; }

// Builds the part of the scene that belongs to the program rather than to the user's file.
// deleteScene leaves it alone, because it removes only the children of the selection.
void SoPanoscope::createLightsCameraEnvironment() {
    envGroup = new SoGroup;
    envLabel = new SoLabel;
    envLabel->label = "SoPanoscope Environment v3.0";
    envGroup->addChild(envLabel);
    envGroup->addChild(new SoPerspectiveCamera);
    environment = new SoEnvironment;
    envGroup->addChild(environment);
    lightGroup = new SoGroup;
    envGroup->addChild(lightGroup);
}

// Builds the form, the menu bar and the first viewer, then the helpers that need the form:
// dialogs, clipboard, drop site and wait handler. The other viewers are made by switchToViewer
// when first chosen.
Widget SoPanoscope::buildWidget(Widget parent) {
    Arg args[2];
    int n = 0;
    SbVec2s size = getSize();
    // A zero in either direction means no size was asked for, and the form is then left to find
    // its own.
    if (size[0] != 0 && size[1] != 0) {
        XtSetArg(args[n], XmNwidth, size[0]); n++;
        XtSetArg(args[n], XmNheight, size[1]); n++;
    }
    form = XtCreateWidget(getWidgetName(), xmFormWidgetClass, parent, args, n);
    registerWidget(form);
    ownDialogs = new platform::MotifCommandDialogs(form);
    // Dialogs given earlier through setDialogs are kept; ownDialogs is only the fallback.
    if (!dialogs)
        dialogs = ownDialogs;
    if (showMenuFlag)
        buildAndLayoutMenu(form);

    currentViewerKind = PS_EXAMINER;
    setTitle("Panoscope (Examiner)");
    SoXtExaminerViewer *examiner = new SoXtExaminerViewer(form, nullptr, TRUE, SoXtFullViewer::BUILD_ALL,
                                                          SoXtViewer::BROWSER);
    viewers[PS_EXAMINER] = currentViewer = examiner;
    // The scene has to be in the viewer before viewAll can frame it, and the home position is
    // saved after that, so that it records the framed view.
    currentViewer->setSceneGraph(sceneRoot);
    setUpViewerRendering(PS_EXAMINER, currentViewer);
    setupOverlayLogo(currentViewer);
    // The environment's fogColor doubles as the background colour, so distant objects fade into
    // the background when fog is on. switchToViewer reads it again for the next viewer.
    currentViewer->setBackgroundColor(environment->fogColor.getValue());
    currentViewer->viewAll();
    currentViewer->saveHomePosition();
    buildAndLayoutViewer(currentViewer);
    if (menuBar && showMenuFlag)
        XtManageChild(menuBar);
    currentViewer->show();
    createHeadlightEntry();

    clipboard = new platform::SceneClipboard(form);
    MyDropSite::registerCallback(form, iconDropCB, objDropCB, this);
    setConversionWaitHandler([this] { return answerWhileConverting(); });
    return form;
}

// Gives a viewer its own highlight action, starting with the visibility now in force, and has it
// redraw when the selection changes. The actions stay owned here and are deleted in the destructor
// after the viewers.
void SoPanoscope::setUpViewerRendering(PsEViewer kind, SoXtFullViewer *viewer) {
    highlightActions[kind] = new SoBoxHighlightRenderAction;
    highlightActions[kind]->setVisible(highlightVisible);
    viewer->setGLRenderAction(highlightActions[kind]);
    viewer->redrawOnSelectionChange(selection);
}

// The flag is stored as well as applied, so a viewer made later starts with the same setting
// through setUpViewerRendering. Kinds not yet built have no action and are skipped.
void SoPanoscope::setHighlightVisible(SbBool visible) {
    highlightVisible = visible;
    for (SoBoxHighlightRenderAction *action : highlightActions)
        if (action)
            action->setVisible(visible);
}

// Attaches the viewer to three sides of the form and at the top to the menu bar, or to the form
// itself when no menu is shown. Needs a viewer whose widget already exists.
void SoPanoscope::buildAndLayoutViewer(SoXtFullViewer *viewer) {
    if (!form)
        return;
    Widget w = viewer->getWidget();
    if (!w) {
        fprintf(stderr, "ERROR - need to create the viewer widget before it can be layed out\n");
        return;
    }
    Arg args[6];
    int n = 0;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); n++;
    if (menuBar && showMenuFlag) {
        XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET); n++;
        XtSetArg(args[n], XmNtopWidget, menuBar); n++;
    } else {
        XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); n++;
    }
    XtSetValues(w, args, n);
}

// Before the widgets exist this only records the wish, which buildWidget then follows. Afterwards
// it also moves the top edge of the current viewer; viewers that are hidden get theirs from
// buildAndLayoutViewer when switched to.
void SoPanoscope::showMenu(SbBool flag) {
    if (flag != showMenuFlag && form && currentViewer) {
        Arg args[2];
        if (flag) {
            buildAndLayoutMenu(form);
            XtManageChild(menuBar);
            XtSetArg(args[0], XmNtopAttachment, XmATTACH_WIDGET);
            XtSetArg(args[1], XmNtopWidget, menuBar);
            XtSetValues(currentViewer->getWidget(), args, 2);
        } else {
            // The viewer lets go of the menu bar before the bar is unmanaged, so it is not left
            // attached to a widget that is no longer laid out. The bar is kept for the next time,
            // as buildAndLayoutMenu does nothing when one exists.
            XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
            XtSetValues(currentViewer->getWidget(), args, 1);
            XtUnmanageChild(menuBar);
        }
    }
    showMenuFlag = flag;
}

void SoPanoscope::newData() { selection->deselectAll(); }

// Deselects first, so that deselectionCallback can take out the manipulators and empty the editors
// while the paths still lead to nodes in the scene.
void SoPanoscope::deleteScene() {
    selection->deselectAll();
    // Going from the last child down keeps the remaining indices valid while children are removed.
    for (int i = selection->getNumChildren() - 1; i >= 0; i--)
        selection->removeChild(i);
    sceneKitCameraNumbers->clear();
}

// The caller keeps ownership of the dialogs it passes; null returns to the built-in ones.
void SoPanoscope::setDialogs(platform::CommandDialogs *d) { dialogs = d ? d : ownDialogs; }

// Without any dialogs, as before the widgets are built, the lines go to standard error so the
// message is not lost.
void SoPanoscope::showErrorDialog(const std::vector<std::string> &lines, const char *title) {
    if (dialogs) {
        dialogs->showError(title, lines);
        return;
    }
    for (const std::string &line : lines)
        fprintf(stderr, "%s\n", line.c_str());
}

// Adds the node beside what is already there. The view is framed only when the scene was empty:
// importing a second object into a scene leaves the user's view as it was.
void SoPanoscope::addToScene(SoNode *node, const char *envFileName) {
    bool wasEmpty = selection->getNumChildren() == 0;
    selection->addChild(node);
    // Run on the whole selection, not only the new node, so the camera returned is the last one
    // found among all the scene's kits.
    SoCamera *sceneKitCamera = takeInScene(selection);
    if (wasEmpty && currentViewer) {
        currentViewer->viewAll();
        currentViewer->saveHomePosition();
    }
    // The environment's camera keeps the view it holds; a scene kit's camera
    // still has the last word.
    if (envFileName)
        readEnvFile(envFileName);
    if (sceneKitCamera) {
        setCameraFields(sceneKitCamera);
        sceneKitCamera->unref();
    }
}

// Prepares nodes for being shown and edited here: included files are taken in, inner selection
// nodes replaced, and cameras removed so that the viewer's own camera rules. Returns the last
// scene kit camera, or null. The caller owns a reference to it and must call unref. Works on the
// group's contents in place.
SoCamera *SoPanoscope::takeInScene(SoGroup *group) {
    // The toolkit saves a File node as its name alone, dropping every
    // change made below it: what it read becomes part of the scene.
    platform::takeInIncludedFiles(group, "Panoscope");
    // For one node the text reads "1 Selection node in the scene is kept as Separator, so that
    // what it holds can be selected"; for two, every part turns plural.
    if (int n = replaceInnerSelections(group))
        fprintf(stderr, "Panoscope: %d Selection node%s in the scene %s kept as Separator%s, so that what %s hold%s can be selected\n",
                n, n == 1 ? "" : "s", n == 1 ? "is" : "are", n == 1 ? "" : "s", n == 1 ? "it" : "they",
                n == 1 ? "s" : "");
    SoCamera *sceneKitCamera = getLastSceneKitCamera(group);
    if (sceneKitCamera)
        sceneKitCamera->ref(); // it leaves the scene when the kits are switched off
    sceneKitCameraNumbers->switchOff(group);
    removeCameras(group);
    return sceneKitCamera;
}

// Reads a file without touching the scene. A cancel left over from an earlier read is cleared
// first, and the busy cursor, which answerWhileConverting shows on its first call, is taken away
// whether or not the read succeeded. A null result leaves the reason in error.
SoSeparator *SoPanoscope::readSceneFile(const char *name, SbString &error, bool &converted) {
    converted = false;
    cancelRequested = false;
    SoSeparator *root = MyFileRead(name, error, &converted);
    if (busy)
        showBusy(false);
    return root;
}

// Called over and over while a file is converted, to keep the windows alive. Returns false once
// Escape has been pressed, which asks the converter to stop; with no realized form there is
// nothing to serve and the answer is to go on.
bool SoPanoscope::answerWhileConverting() {
    if (!form || !XtIsRealized(form))
        return true;
    if (!busy)
        showBusy(true);
    Display *display = XtDisplay(form);
    // Redraws and changes of the windows are handled at once. Input is
    // dropped rather than run in the middle of a read, but Escape cancels.
    const long mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                      ButtonReleaseMask | PointerMotionMask;
    XEvent event;
    // XCheckMaskEvent takes just the events in the mask and returns at once when there are none,
    // so this loop never blocks the conversion. Key, button and motion events are taken off the
    // queue and dropped; otherwise they would run later as commands the user gave to a busy
    // program.
    while (XCheckMaskEvent(display, mask, &event)) {
        if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape)
            cancelRequested = true;
        else if (event.type != KeyPress && event.type != KeyRelease && event.type != ButtonPress &&
                 event.type != ButtonRelease && event.type != MotionNotify)
            XtDispatchEvent(&event);
    }
    // The viewers draw through the toolkit's sensors.
    SoDB::getSensorManager()->processTimerQueue();
    // TRUE stands for an idle moment, so that sensors which wait for idle time, redraws among
    // them, are run as well; the normal event loop does not turn during a read.
    SoDB::getSensorManager()->processDelayQueue(TRUE);
    XFlush(display);
    return !cancelRequested;
}

// Switches the watch cursor on or off for the whole shell. The flag is set even when there is no
// window to show it in, so answerWhileConverting asks just once per read.
void SoPanoscope::showBusy(bool on) {
    busy = on;
    Widget shell = form ? SoXt::getShellWidget(form) : nullptr;
    if (!shell || !XtIsRealized(shell))
        return;
    Display *display = XtDisplay(shell);
    // The viewer's own cursor would hide the shell's.
    if (on) {
        if (!busyCursor)
            busyCursor = XCreateFontCursor(display, XC_watch);
        XDefineCursor(display, XtWindow(shell), busyCursor);
        // Whether the viewer's cursor was on is remembered, so that switching back does not turn
        // on a cursor that was off before.
        viewerCursorWasOn = currentViewer && currentViewer->isCursorEnabled();
        if (viewerCursorWasOn)
            currentViewer->setCursorEnabled(FALSE);
    } else {
        XUndefineCursor(display, XtWindow(shell));
        if (viewerCursorWasOn && currentViewer)
            currentViewer->setCursorEnabled(TRUE);
    }
    XFlush(display);
}

// Import: adds a file to the scene and leaves the current file name alone, so Save still goes to
// the file that was open. A failed read shows the reason and changes nothing.
SbBool SoPanoscope::readFile(const char *name) {
    SbString error;
    bool converted = false;
    SoSeparator *root = readSceneFile(name, error, converted);
    if (!root) {
        showErrorDialog({error.getString()});
        return FALSE;
    }
    addToScene(root);
    // Remembered so that saveAsOffer can propose a name beside the converted file.
    if (converted)
        foreignFileName = name;
    return TRUE;
}

SbBool SoPanoscope::pasteData(const void *data, size_t numBytes) {
    return addPasted(platform::readPastedScene(data, numBytes, "the dropped data"));
}

void SoPanoscope::pasteDoneCB(void *userData, SoPathList *pathList) {
    static_cast<SoPanoscope *>(userData)->pasteDone(pathList);
}

void SoPanoscope::pasteDone(SoPathList *pathList) { addPasted(pathList); }

// Adds pasted or dropped objects at the selection's top level and leaves exactly those selected.
// Takes ownership of the path list and deletes it on every way out. Returns false, with the scene
// unchanged, for a null or empty list or when a class is unknown.
bool SoPanoscope::addPasted(SoPathList *pathList) {
    if (!pathList || pathList->getLength() == 0) {
        delete pathList;
        return false;
    }
    // Objects of a class this program does not know (another program's
    // own node kit) would go in invisible: the user is told instead.
    const std::vector<std::string> unknown = platform::unknownClasses(*pathList);
    if (!unknown.empty()) {
        std::string names;
        // Joins the names as in speech: "A", then "A and B", then "A, B and C". With three names
        // the second gets a comma, since 1 + 1 is not 3, and the third gets "and".
        for (size_t i = 0; i < unknown.size(); i++)
            names += (i == 0 ? "" : i + 1 == unknown.size() ? " and " : ", ") + unknown[i];
        showErrorDialog({"Nothing was added to the scene: the data holds " + names +
                             (unknown.size() == 1 ? ", a kind of object" : ", kinds of object") +
                             " that Panoscope does not know and cannot show.",
                         "Save it as standard Inventor in the program that made it, and import that file."},
                        "Paste Error Dialog");
        delete pathList;
        return false;
    }
    bool wasEmpty = selection->getNumChildren() == 0;
    // The manipulators are taken off by hand here because the callbacks that would do it are
    // removed for the length of the paste. Left in place, they would attach manipulators and
    // refresh the editors once for every object.
    detachManipFromAll();
    selection->removeSelectionCallback(selectionCallback, this);
    selection->removeDeselectionCallback(deselectionCallback, this);
    selection->deselectAll();
    // The objects are gathered first: a camera among them goes before it
    // is selected.
    SoGroup *pasted = new SoGroup;
    // The reference keeps the temporary group through the actions in takeInScene, which could
    // otherwise delete it when they release it.
    pasted->ref();
    for (int p = 0; p < pathList->getLength(); p++) {
        SoNode *head = (*pathList)[p]->getHead();
        // Copies carry the copying viewer's selection; read back, it may
        // come wrapped in the separator of the read.
        if (head->isOfType(SoSeparator::getClassTypeId()) && !head->isOfType(SoSelection::getClassTypeId()) &&
            static_cast<SoGroup *>(head)->getNumChildren() == 1 &&
            static_cast<SoGroup *>(head)->getChild(0)->isOfType(SoSelection::getClassTypeId()))
            head = static_cast<SoGroup *>(head)->getChild(0);
        // The objects are listed before any is moved: a selection node is opened up into its
        // children, any other head is taken whole.
        std::vector<SoNode *> objects;
        if (head->isOfType(SoSelection::getClassTypeId()))
            for (int i = 0; i < static_cast<SoGroup *>(head)->getNumChildren(); i++)
                objects.push_back(static_cast<SoGroup *>(head)->getChild(i));
        else
            objects.push_back(head);
        for (SoNode *object : objects)
            pasted->addChild(object);
    }
    // Pasted data may come from a file of another program; its view stays.
    if (SoCamera *sceneKitCamera = takeInScene(pasted))
        sceneKitCamera->unref();
    for (int i = 0; i < pasted->getNumChildren(); i++) {
        selection->addChild(pasted->getChild(i));
        // The path is built by the index of the child just added rather than by node, so it leads
        // to this very child even if the same node stands in the scene more than once.
        SoPath *path = new SoPath(selection);
        path->append(selection->getNumChildren() - 1);
        selection->select(path);
    }
    pasted->unref();
    // Makes up for the selection callbacks that did not run, now that all the new paths are
    // selected.
    attachManipToAll(manipMode);
    selection->addSelectionCallback(selectionCallback, this);
    selection->addDeselectionCallback(deselectionCallback, this);
    updateCommandAvailability();
    if (wasEmpty && currentViewer)
        currentViewer->viewAll();
    delete pathList;
    return true;
}

// Puts the selected objects on the clipboard. The scene is changed for the copy and changed back
// in reverse order: manipulators out, kit cameras restored, copy, kit cameras off, manipulators
// in. A return added between these steps would leave the scene half changed.
void SoPanoscope::copySelection(Time eventTime) {
    if (!clipboard)
        return;
    // A copy carries what a saved file would: no manipulator, and scene
    // kits with their own choice of camera.
    removeManips();
    sceneKitCameraNumbers->restore(selection);
    SoSelection *objects = selectedObjects(selection);
    // selectedObjects returns an unreferenced node; this pair of ref and unref frees it after the
    // copy unless the clipboard holds its own reference.
    objects->ref();
    clipboard->copy(objects, eventTime);
    objects->unref();
    sceneKitCameraNumbers->switchOff(selection);
    restoreManips();
}

// Returns an empty string that lives as long as the program when there is no clipboard, so the
// reference stays valid.
const std::string &SoPanoscope::clipboardContents() const {
    static const std::string none;
    return clipboard ? clipboard->contents() : none;
}

// Copies the view field by field into the viewer's camera instead of putting the other camera in
// its place. Cameras of different types are left alone, because a perspective heightAngle and an
// orthographic height do not measure the same thing.
void SoPanoscope::setCameraFields(SoCamera *camera) {
    SoCamera *viewerCamera = currentViewer ? currentViewer->getCamera() : nullptr;
    if (!viewerCamera || !camera || viewerCamera->getTypeId() != camera->getTypeId())
        return;
    viewerCamera->viewportMapping = camera->viewportMapping.getValue();
    viewerCamera->position = camera->position.getValue();
    viewerCamera->orientation = camera->orientation.getValue();
    viewerCamera->aspectRatio = camera->aspectRatio.getValue();
    viewerCamera->nearDistance = camera->nearDistance.getValue();
    viewerCamera->farDistance = camera->farDistance.getValue();
    viewerCamera->focalDistance = camera->focalDistance.getValue();
    if (viewerCamera->isOfType(SoPerspectiveCamera::getClassTypeId()))
        static_cast<SoPerspectiveCamera *>(viewerCamera)->heightAngle =
            static_cast<SoPerspectiveCamera *>(camera)->heightAngle.getValue();
    else if (viewerCamera->isOfType(SoOrthographicCamera::getClassTypeId()))
        static_cast<SoOrthographicCamera *>(viewerCamera)->height =
            static_cast<SoOrthographicCamera *>(camera)->height.getValue();
}

// A dropped file name is treated as an Import through doFileIO, which takes its command from
// fileMode.
int SoPanoscope::iconDropCB(void *userData, const char *fileName) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    // A drop must not change what a waiting file dialog will do.
    int pendingMode = self->fileMode;
    self->fileMode = PS_IMPORT;
    int ok = self->doFileIO(fileName);
    self->fileMode = pendingMode;
    return ok;
}

// Takes scene data dropped on the form. Returns FALSE for missing data or for a target that does
// not carry data, and otherwise whether anything was added.
int SoPanoscope::objDropCB(void *userData, Atom target, void *data, unsigned long numBytes) {
    if (!data)
        return FALSE;
    const Atom *imports = MyDropSite::importList;
    // The data targets of the import list, not its file-name targets.
    if (target != imports[1] && target != imports[3] && target != imports[5] && target != imports[7])
        return FALSE;
    return static_cast<SoPanoscope *>(userData)->pasteData(data, numBytes);
}

// The menus and their commands.

void SoPanoscope::buildAndLayoutMenu(Widget parent) {
    // The bar is built once; later calls from showMenu find it and reuse it.
    if (menuBar)
        return;
    platform::MenuBarOptions options;
    options.programName = "Panoscope";
    menuBar = platform::buildMenuBar(parent, panoscopeMenus, panoscopeMenuCount, numMenuItems, menuItems,
                                     processTopbarEvent, this, options);
    // Each menu brings its items up to date as it is mapped, so state such as toggles and labels
    // need not be tracked while the menu is closed.
    for (int m = 0; m < panoscopeMenuCount; m++) {
        SoPanoscopeData &record = menuItems[panoscopeMenus[m].id];
        if (record.widget)
            XtAddCallback(record.widget, XmNmapCallback, menuDisplay, &record);
    }
}

// Returns null for an id out of range or an item without a widget, as when no menu was built,
// which lets setSensitive and setToggle be called at any time.
Widget SoPanoscope::menuWidget(int id) const {
    return id >= 0 && id < int(menuItems.size()) ? menuItems[id].widget : nullptr;
}

void SoPanoscope::setSensitive(int id, bool sensitive) {
    if (Widget w = menuWidget(id))
        XtSetSensitive(w, sensitive);
}

// The final False keeps Motif from calling the item's callback, which would run the command again
// just because its mark was redrawn.
void SoPanoscope::setToggle(int id, bool on) {
    if (Widget w = menuWidget(id))
        XmToggleButtonGadgetSetState(w, on, False);
}

// Updates items at once instead of waiting for their menu to open. Motif accelerators work without
// the menu being mapped and are refused only for insensitive items, so call this after whatever
// changes the scene's children or the selection.
void SoPanoscope::updateCommandAvailability() {
    PsMenuFacts facts;
    facts.sceneHasChildren = selection->getNumChildren() > 0;
    facts.pathSelected = selection->getNumSelected() > 0;
    for (int id : {PS_SAVE, PS_SAVE_AS, PS_PICK_ALL, PS_PICK_PARENT, PS_CUT, PS_COPY, PS_DELETE, PS_VIEW_SELECTION,
                   PS_TRANSFORM_SLIDERS, PS_MATERIAL_EDITOR, PS_COLOR_EDITOR})
        setSensitive(id, psItemSensitive(id, facts));
}

void SoPanoscope::menuDisplay(Widget, XtPointer menuRecord, XtPointer) {
    SoPanoscopeData *record = static_cast<SoPanoscopeData *>(menuRecord);
    static_cast<SoPanoscope *>(record->owner)->updateMenu(record->id);
}

// Brings one menu in line with the present state just before it appears. The state is read from
// the viewer, selection and lights themselves where they hold it, so a change made outside the
// menus shows here too.
void SoPanoscope::updateMenu(int menuId) {
    PsMenuFacts facts;
    facts.sceneHasChildren = selection->getNumChildren() > 0;
    facts.pathSelected = selection->getNumSelected() > 0;
    facts.numLights = lightList.getLength();
    auto sensitiveByRule = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            setSensitive(id, psItemSensitive(id, facts));
    };
    switch (menuId) {
    case PS_FILE: {
        sensitiveByRule({PS_SAVE, PS_SAVE_AS});
        if (Widget save = menuWidget(PS_SAVE)) {
            // The widget copies the label, so the string can be freed right after it is set.
            XmString label = XmStringCreateLocalized(const_cast<char *>(psSaveLabel(fileName).c_str()));
            XtVaSetValues(save, XmNlabelString, label, NULL);
            XmStringFree(label);
        }
        break;
    }
    case PS_EDIT:
        sensitiveByRule({PS_PICK_PARENT, PS_CUT, PS_COPY, PS_DELETE, PS_PICK_ALL, PS_PASTE});
        break;
    case PS_VIEWING: {
        setToggle(PS_PICK_EDIT, currentViewer && !currentViewer->isViewing());
        // The viewer items must have consecutive ids in the order of the viewer kinds; runCommand
        // relies on the same when it subtracts PS_EXAMINER_VIEWER.
        for (int kind = PS_EXAMINER; kind <= PS_PLANE; kind++)
            setToggle(PS_EXAMINER_VIEWER + kind, kind == currentViewerKind);
        SoGLRenderAction::TransparencyType type =
            currentViewer ? currentViewer->getTransparencyType() : SoGLRenderAction::SCREEN_DOOR;
        setToggle(PS_SCREEN_DOOR, type == SoGLRenderAction::SCREEN_DOOR);
        setToggle(PS_BLEND, type == SoGLRenderAction::BLEND);
        setToggle(PS_DELAYED_BLEND, type == SoGLRenderAction::DELAYED_BLEND);
        setToggle(PS_SORTED_BLEND, type == SoGLRenderAction::SORTED_OBJECT_BLEND);
        sensitiveByRule({PS_VIEW_SELECTION});
        setToggle(PS_FOG, fogOn);
        setToggle(PS_ANTIALIASING, antialiasingOn);
        break;
    }
    case PS_EDITORS:
        sensitiveByRule({PS_TRANSFORM_SLIDERS, PS_MATERIAL_EDITOR, PS_COLOR_EDITOR});
        break;
    case PS_MANIPS: {
        // The position in this table is the manipulator's mode: PS_TRACKBALL stands at 2, which is
        // what runCommand passes to chooseManip and newManip expects.
        static const int items[] = {PS_NO_MANIP,   PS_TRANSFORMER,     PS_TRACKBALL, PS_HANDLE_BOX,
                                    PS_JACK,       PS_CENTERBALL,      PS_TRANSFORM_BOX, PS_TAB_BOX};
        for (int mode = 0; mode < 8; mode++)
            setToggle(items[mode], mode == manipMode);
        setToggle(PS_REPLACE, replaceFlag);
        break;
    }
    case PS_LIGHTS: {
        sensitiveByRule({PS_DIR_LIGHT, PS_POINT_LIGHT, PS_SPOT_LIGHT});
        // Each light's entry tells whether it is on, before its name.
        auto label = [](PsLightData *d, bool on) {
            if (!d || !d->cascadeButton)
                return;
            XmString text = XmStringCreateLocalized(const_cast<char *>(psLightLabel(d->lightName, on).c_str()));
            XtVaSetValues(d->cascadeButton, XmNlabelString, text, NULL);
            XmStringFree(text);
        };
        for (int i = 0; i < lightList.getLength(); i++) {
            PsLightData *d = static_cast<PsLightData *>(lightList[i]);
            // A light counts as on when its switch shows all its children.
            label(d, d->lightSwitch && d->lightSwitch->whichChild.getValue() == SO_SWITCH_ALL);
        }
        // The headlight belongs to the viewer and has no switch here, so the current viewer is
        // asked.
        label(headlightData, currentViewer && currentViewer->isHeadlight());
        break;
    }
    case PS_SELECTION: {
        SoSelection::Policy policy = SoSelection::Policy(selection->policy.getValue());
        if (policy != SoSelection::SINGLE && policy != SoSelection::TOGGLE && policy != SoSelection::SHIFT)
            fprintf(stderr, "INTERNAL ERROR, unknown selection policy\n");
        setToggle(PS_SINGLE_SELECTION, policy == SoSelection::SINGLE);
        setToggle(PS_TOGGLE_SELECTION, policy == SoSelection::TOGGLE);
        setToggle(PS_SHIFT_SELECTION, policy == SoSelection::SHIFT);
        break;
    }
    default:
        break;
    }
}

// The event time goes on to the clipboard commands, where X uses it to settle who owns the
// selection. Key and button events hold their time at the same place in Xlib, so the button form
// serves an accelerator as well; with no event it is CurrentTime.
void SoPanoscope::processTopbarEvent(Widget, XtPointer itemRecord, XtPointer callData) {
    SoPanoscopeData *record = static_cast<SoPanoscopeData *>(itemRecord);
    XmAnyCallbackStruct *cb = static_cast<XmAnyCallbackStruct *>(callData);
    // Accelerators and tests may call without an event.
    Time eventTime = cb && cb->event ? cb->event->xbutton.time : CurrentTime;
    static_cast<SoPanoscope *>(record->owner)->runCommand(record->id, eventTime);
}

// The manipulator kinds in the order of their modes (none first).
void SoPanoscope::chooseManip(int mode) {
    // Chosen a second time, a mode is switched off: with manipMode at 3, choosing 3 gives 0, for
    // which newManip makes nothing. Unless the replace option is on, objects already selected keep
    // what they have and the mode applies to later selections through selectionCallback.
    setHighlightVisible(FALSE);
    manipMode = mode == manipMode ? 0 : mode;
    if (replaceFlag)
        replaceAllManips(manipMode);
}

// Carries out one menu command. The file commands only note themselves in fileMode and open a
// dialog; the work follows in doFileIO once a name is chosen.
void SoPanoscope::runCommand(int id, Time eventTime) {
    switch (id) {
    case PS_OPEN:
    case PS_IMPORT:
    case PS_SAVE_AS:
    case PS_SAVE_ENV:
    case PS_READ_ENV:
        fileMode = id;
        showFileDialog();
        break;
    case PS_NEW:
        deleteScene();
        // The name was made by strdup and is freed to match. Without a name the next Save asks for
        // one, so the new scene cannot overwrite the old file.
        free(fileName);
        fileName = nullptr;
        foreignFileName.clear();
        updateCommandAvailability();
        break;
    case PS_SAVE:
        save();
        break;
    case PS_QUIT:
        // The destructor runs before the program ends; no member may be touched after it, and exit
        // does not return.
        delete this;
        exit(0);
    case PS_PICK_PARENT:
        pickParent(selection);
        break;
    case PS_PICK_ALL:
        pickAll(selection);
        break;
    case PS_CUT:
        // The copy has to come before the objects are destroyed, as it is made from the selected
        // paths.
        detachManipFromAll();
        copySelection(eventTime);
        destroySelectedObjects(selection);
        updateCommandAvailability();
        break;
    case PS_COPY:
        copySelection(eventTime);
        break;
    case PS_PASTE:
        if (form)
            platform::pasteScene(form, eventTime, pasteDoneCB, this, &pendingPaste);
        break;
    case PS_DELETE:
        destroySelectedObjects(selection);
        updateCommandAvailability();
        break;
    case PS_PICK_EDIT:
        if (currentViewer)
            currentViewer->setViewing(!currentViewer->isViewing());
        break;
    case PS_ABOUT:
        showAboutDialog();
        break;
    case PS_PRINT:
        print();
        break;
    case PS_EXAMINER_VIEWER:
    case PS_FLY_VIEWER:
    case PS_WALK_VIEWER:
    case PS_PLANE_VIEWER:
        // The difference of the ids is the viewer kind: PS_EXAMINER_VIEWER itself gives 0.
        switchToViewer(PsEViewer(id - PS_EXAMINER_VIEWER));
        break;
    case PS_VIEW_SELECTION:
        viewSelection();
        break;
    case PS_FOG:
        setFog(!fogOn);
        break;
    case PS_ANTIALIASING:
        setAntialiasing(!antialiasingOn);
        break;
    case PS_BACKGROUND_COLOR:
        editBackgroundColor();
        break;
    case PS_SCREEN_DOOR:
    case PS_BLEND:
    case PS_DELAYED_BLEND:
    case PS_SORTED_BLEND: {
        // In the order of the four menu ids, since the difference from PS_SCREEN_DOOR is the
        // index.
        static const SoGLRenderAction::TransparencyType types[] = {
            SoGLRenderAction::SCREEN_DOOR, SoGLRenderAction::BLEND, SoGLRenderAction::DELAYED_BLEND,
            SoGLRenderAction::SORTED_OBJECT_BLEND};
        if (currentViewer)
            currentViewer->setTransparencyType(types[id - PS_SCREEN_DOOR]);
        break;
    }
    case PS_TRANSFORMER: chooseManip(1); break;
    case PS_TRACKBALL: chooseManip(2); break;
    case PS_HANDLE_BOX: chooseManip(3); break;
    case PS_JACK: chooseManip(4); break;
    case PS_CENTERBALL: chooseManip(5); break;
    case PS_TRANSFORM_BOX: chooseManip(6); break;
    case PS_TAB_BOX: chooseManip(7); break;
    case PS_NO_MANIP:
        setHighlightVisible(TRUE);
        manipMode = 0;
        // With the replace option off, manipulators already in the scene stay until their objects
        // are deselected.
        if (replaceFlag)
            detachManipFromAll();
        break;
    case PS_REPLACE:
        replaceFlag = !replaceFlag;
        // Switching the option on brings the objects already selected to the present mode at once.
        if (replaceFlag)
            replaceAllManips(manipMode);
        break;
    case PS_TRANSFORM_SLIDERS:
        createTransformSliderSet();
        break;
    case PS_MATERIAL_EDITOR:
        createMaterialEditor();
        break;
    case PS_COLOR_EDITOR:
        createColorEditor();
        break;
    case PS_DIR_LIGHT:
    case PS_POINT_LIGHT:
    case PS_SPOT_LIGHT:
    case PS_AMBIENT:
    case PS_LIGHTS_ON:
    case PS_LIGHTS_OFF:
    case PS_SHOW_ICONS:
    case PS_HIDE_ICONS:
        runLightCommand(id);
        break;
    case PS_SINGLE_SELECTION:
        selection->policy = SoSelection::SINGLE;
        break;
    case PS_TOGGLE_SELECTION:
        selection->policy = SoSelection::TOGGLE;
        break;
    case PS_SHIFT_SELECTION:
        selection->policy = SoSelection::SHIFT;
        break;
    default:
        break;
    }
}

// Scene files.

void SoPanoscope::showFileDialog() {
    // The choice comes back later through fileChosen, so fileMode must still name the pending
    // command then; iconDropCB and the confirmation in fileChosen therefore restore it after
    // borrowing it.
    if (!dialogs)
        return;
    auto chosen = [this](const std::string &name) { fileChosen(name); };
    // Titled after the pending command; a Save without a name is a Save As.
    const std::string title = platform::menuItemLabel(panoscopeMenus, panoscopeMenuCount, fileMode);
    // Only Save As offers a name. The commands that write use the dialog for saving, the others
    // the one for opening.
    if (fileMode == PS_SAVE_AS)
        dialogs->chooseFileToSave(title, saveAsOffer(), chosen);
    else if (fileMode == PS_SAVE_ENV)
        dialogs->chooseFileToSave(title, "", chosen);
    else
        dialogs->chooseFile(title, chosen);
}

std::string SoPanoscope::saveAsOffer() const {
    if (fileName)
        return fileName;
    // Beside the foreign file, under a name of the scene's own kind.
    return foreignFileName.empty() ? std::string() : inventorNameFor(foreignFileName);
}

// Reading goes straight on to doFileIO, and so does writing where no file stands yet. A write onto
// an existing file waits for the user's consent.
void SoPanoscope::fileChosen(const std::string &name) {
    struct stat st;
    const bool writes = fileMode == PS_SAVE_AS || fileMode == PS_SAVE_ENV;
    if (!writes || name.empty() || stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        doFileIO(name.c_str());
        return;
    }
    // The dialog may still show a file that was only read; nothing is
    // written over a file that the user has not agreed to replace.
    const int mode = fileMode;
    dialogs->showConfirm("File Exists Dialog", "The file \"" + name + "\" already exists.",
                         "Hit OK to replace it, CANCEL to keep it.", [this, mode, name] {
                             const int pending = fileMode;
                             fileMode = mode;
                             doFileIO(name.c_str());
                             fileMode = pending;
                         });
}

// Open: replaces the scene and the current file name. Returns false with the reason in error when
// the file cannot be read. The name must not be fileName itself, because that string is freed
// before name is copied.
bool SoPanoscope::openSceneFile(const char *name, SbString &error, const char *envFileName) {
    // The file is read before the scene goes, so a failed Open leaves
    // both the scene and the current file as they were.
    bool converted = false;
    SoSeparator *root = readSceneFile(name, error, converted);
    if (!root)
        return false;
    // The new root is held while the old scene goes and the new one is put in place; afterwards
    // the selection's own reference keeps it.
    root->ref();
    deleteScene();
    addToScene(root, envFileName);
    root->unref();
    // The size was worked out for the previous scene and is calculated again for this one.
    if (lightManipSizeKnown)
        calculateLightManipSize();
    free(fileName);
    // A converted scene has no Inventor file yet: Save asks for a name
    // rather than writing Inventor data over the foreign file.
    fileName = converted ? nullptr : strdup(name);
    // Assigned in both cases, so a name from an earlier converted scene does not linger as the
    // offer for Save As.
    foreignFileName = converted ? name : "";
    return true;
}

// Puts off the first read until the window is on the screen, so the user sees it and a long
// conversion can show the busy cursor and take Escape. The names are copied, as the caller's
// strings may be gone by then. Needs a built form.
void SoPanoscope::openWhenMapped(const std::string &sceneName, const std::string &envFileName) {
    startSceneName = sceneName;
    startEnvFileName = envFileName;
    XtAddEventHandler(SoXt::getShellWidget(form), StructureNotifyMask, False, openOnMapCB, this);
}

void SoPanoscope::openOnMapCB(Widget shell, XtPointer data, XEvent *event, Boolean *) {
    if (event->type != MapNotify)
        return;
    // Removed at the first map, so that restoring an iconified window does not read the file again
    // and throw away the user's changes.
    XtRemoveEventHandler(shell, StructureNotifyMask, False, openOnMapCB, data);
    SoPanoscope *self = static_cast<SoPanoscope *>(data);
    const char *env = self->startEnvFileName.empty() ? nullptr : self->startEnvFileName.c_str();
    fprintf(stderr, "Reading input file...");
    SbString error;
    if (self->openSceneFile(self->startSceneName.c_str(), error, env)) {
        fprintf(stderr, "done.\n");
    } else {
        fprintf(stderr, "%s\nNo data read; creating empty scene.\n", error.getString());
        // openSceneFile reads the environment only after a good scene, so on failure it is read
        // here and the empty scene still gets it.
        if (env)
            self->readEnvFile(env);
        self->showErrorDialog({error.getString()});
    }
    self->updateCommandAvailability();
}

// Carries out the command pending in fileMode on the named file and refreshes the menu items
// afterwards. Returns FALSE when there is no name, the mode is not a file command, or the file
// could not be read or written.
SbBool SoPanoscope::doFileIO(const char *name) {
    if (!name || !*name) // a dialog that hands back no name chose nothing
        return FALSE;
    SbBool ok = FALSE;
    switch (fileMode) {
    case PS_OPEN: {
        SbString error;
        ok = openSceneFile(name, error);
        if (!ok)
            showErrorDialog({error.getString()});
        break;
    }
    case PS_IMPORT:
        ok = readFile(name);
        if (ok && lightManipSizeKnown)
            calculateLightManipSize();
        break;
    case PS_SAVE_AS:
        // A failed write drops the current name, so the next Save opens the dialog instead of
        // trying the same file again.
        ok = writeFile(name);
        free(fileName);
        fileName = ok ? strdup(name) : nullptr;
        break;
    case PS_SAVE_ENV:
        // A directional light's place is in its icon until moved into its
        // switch, and only the switch is written.
        for (int i = 0; i < lightList.getLength(); i++)
            transferDirectionalLightLocation(getLight(i));
        ok = writeEnvFile(name);
        break;
    case PS_READ_ENV:
        readEnvFile(name);
        ok = TRUE;
        break;
    default:
        fprintf(stderr, "Wrong file mode %d passed!\n", fileMode);
        return FALSE;
    }
    updateCommandAvailability();
    return ok;
}

// Writes the selection's children, not the selection node itself, so a reopened file does not
// bring in a second selection. Returns FALSE after telling the user when the file cannot be
// created or completed.
SbBool SoPanoscope::writeFile(const char *name) {
    platform::OutputFile file;
    std::string reason;
    if (!file.open(name, reason)) {
        fprintf(stderr, "%s\n", platform::failedSaveText(name, reason).c_str());
        showErrorDialog({std::string("Error creating file: ") + name});
        return FALSE;
    }
    // No manipulator goes into the file; scene kits show their own cameras
    // in it, the last one the view on screen, so it reopens as it was seen.
    removeManips();
    sceneKitCameraNumbers->restore(selection);
    // The camera is copied without a reference and handed over to the kit. It goes in after
    // restore and before the write, so that it is what the file holds.
    if (currentViewer && currentViewer->getCamera())
        setLastSceneKitCamera(selection, static_cast<SoCamera *>(currentViewer->getCamera()->copy(FALSE)));
    SoWriteAction write;
    write.getOutput()->setFilePointer(file.file());
    for (int i = 0; i < selection->getNumChildren(); i++)
        write.apply(selection->getChild(i));
    // The scene is put back before the commit is checked, so a failed write leaves the screen the
    // same as a good one.
    sceneKitCameraNumbers->switchOff(selection);
    restoreManips();
    if (!file.commit(reason)) {
        fprintf(stderr, "Error writing file %s: %s\n", name, reason.c_str());
        showErrorDialog({std::string("Error writing file: ") + name});
        return FALSE;
    }
    return TRUE;
}

// Writes to the current file, or turns into Save As when there is none. After a failed write the
// name is dropped, and the next Save asks for another.
void SoPanoscope::save() {
    if (fileName) {
        if (!writeFile(fileName)) {
            free(fileName);
            fileName = nullptr;
        }
        return;
    }
    fileMode = PS_SAVE_AS;
    showFileDialog();
}

// The viewers and the rendering options.

namespace {

// Indexed by viewer kind, so the order must follow PsEViewer.
const char *const viewerTitles[] = {"Panoscope (Examiner)", "Panoscope (Fly)", "Panoscope (Walk)", "Panoscope (Plane)"};

} // namespace

// Shows the scene in another kind of viewer, building it the first time and keeping it for later.
// Settings are copied from the old viewer on every switch, since a viewer that was hidden still
// has those from its last use.
void SoPanoscope::switchToViewer(PsEViewer kind) {
    if (kind == currentViewerKind || !form)
        return;
    SoXtFullViewer *old = currentViewer;
    old->setAutoRedraw(FALSE);
    // The old viewer gives up the scene before the new one takes it, so just one viewer holds it
    // at a time.
    old->setSceneGraph(nullptr);

    SoXtFullViewer *viewer = viewers[kind];
    if (!viewer) {
        switch (kind) {
        case PS_FLY:
            viewer = new SoXtFlyViewer(form, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
            break;
        case PS_WALK:
            viewer = new SoXtWalkViewer(form, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
            break;
        case PS_PLANE:
            viewer = new SoXtPlaneViewer(form, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
            break;
        default:
            viewer = new SoXtExaminerViewer(form, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
            break;
        }
        viewers[kind] = viewer;
        setUpViewerRendering(kind, viewer);
    }
    setTitle(viewerTitles[kind]);

    viewer->setAutoRedraw(TRUE);
    viewer->setSceneGraph(sceneRoot);
    // Makes the action set up its state afresh for the scene it has just been given, rather than
    // go on with that of its last use.
    viewer->getGLRenderAction()->invalidateState();
    viewer->setBackgroundColor(environment->fogColor.getValue());

    // The new viewer carries on as the old one was set.
    viewer->setHeadlight(old->isHeadlight());
    // Its headlight as well, as an environment file or the editor set it:
    // the next save writes the headlight of the viewer in use.
    if (SoDirectionalLight *from = old->getHeadlight(), *to = viewer->getHeadlight(); from && to && from != to) {
        to->intensity = from->intensity.getValue();
        to->color = from->color.getValue();
        to->direction = from->direction.getValue();
    }
    viewer->setDrawStyle(SoXtViewer::STILL, old->getDrawStyle(SoXtViewer::STILL));
    viewer->setDrawStyle(SoXtViewer::INTERACTIVE, old->getDrawStyle(SoXtViewer::INTERACTIVE));
    viewer->setBufferingType(old->getBufferingType());
    viewer->setViewing(old->isViewing());
    viewer->setAutoClipping(old->isAutoClipping());
    viewer->setDecoration(old->isDecoration());
    viewer->setClearBeforeRender(old->isClearBeforeRender());
    viewer->setStereoOffset(old->getStereoOffset());
    // What the render actions hold: each viewer has its own.
    viewer->setTransparencyType(old->getTransparencyType());
    SbBool smoothing = FALSE;
    int passes = 1;
    old->getAntialiasing(smoothing, passes);
    viewer->setAntialiasing(smoothing, passes);

    // Tab boxes fit their tabs when the viewer in use finishes; the old one
    // must not keep them, or it calls on draggers detached in the new one.
    for (int i = 0; i < manipList->getLength(); i++) {
        SoTransformManip *manip = manipList->getManip(i);
        // A manipulator shared by several selected paths appears in the list more than once; only
        // its first entry counts, so its callback is moved once.
        if (!manip->isOfType(SoTabBoxManip::getClassTypeId()) || !manipList->isFirstUse(i))
            continue;
        // A callback is removed by the pair of function and dragger, so both must be the same as
        // when attachManip added it.
        old->removeFinishCallback(adjustScaleTabSizeCB, manip->getDragger());
        viewer->addFinishCallback(adjustScaleTabSizeCB, manip->getDragger());
    }

    buildAndLayoutViewer(viewer);
    viewer->show();
    old->hide();
    // The old viewer stays current until the new one is complete, and this changes together with
    // the kind, on which the casts in the print callbacks rely.
    currentViewer = viewer;
    currentViewerKind = kind;
    setupOverlayLogo(viewer);
    followHeadlight();
}

// Frames the first selected path; other selected objects are not taken into account. With nothing
// selected the whole scene is framed.
void SoPanoscope::viewSelection() {
    if (!currentViewer)
        return;
    SoPath *path = selection->getNumSelected() > 0 ? selection->getPath(0) : nullptr;
    if (path && currentViewer->getCamera())
        currentViewer->getCamera()->viewAll(path, currentViewer->getViewportRegion(), 1.0f);
    else
        currentViewer->viewAll();
}

void SoPanoscope::setFog(SbBool on) {
    fogOn = on;
    environment->fogType = on ? SoEnvironment::HAZE : SoEnvironment::NONE;
}

void SoPanoscope::setAntialiasing(SbBool on) {
    antialiasingOn = on;
    // One pass means no smoothing over several renderings, three is what the option uses. The
    // setting belongs to the viewer's action, so switchToViewer carries it over.
    if (currentViewer)
        currentViewer->setAntialiasing(on, on ? 3 : 1);
}

void SoPanoscope::editBackgroundColor() {
    if (!backgroundEditor) {
        backgroundEditor = new MyColorEditor(nullptr, nullptr, FALSE);
        backgroundEditor->setTitle("Background Color");
        backgroundEditor->addColorChangedCallback(backgroundColorCallback, this);
    }
    // Setting the editor's colour can call backgroundColorCallback; the flag keeps that from being
    // taken for a choice of the user.
    ignoreColorCallback = TRUE;
    if (currentViewer)
        backgroundEditor->setColor(currentViewer->getBackgroundColor());
    ignoreColorCallback = FALSE;
    backgroundEditor->show();
}

void SoPanoscope::backgroundColorCallback(void *userData, const SbColor *color) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    if (self->ignoreColorCallback || !color)
        return;
    if (self->currentViewer)
        self->currentViewer->getSceneManager()->setBackgroundColor(*color);
    // Kept in the environment too, so that fog fades to the new colour and a viewer switched to
    // later starts with it.
    self->environment->fogColor = *color;
}

void SoPanoscope::print() {
    if (!printDialog) {
        printDialog = new SoXtPrintDialog(nullptr, nullptr, FALSE);
        printDialog->setTitle("Panoscope Printing");
        printDialog->setBeforePrintCallback(beforePrintCallback, this);
        printDialog->setAfterPrintCallback(afterPrintCallback, this);
    }
    // The print size follows the viewer's present drawing area each time the dialog is opened.
    if (currentViewer && currentViewer->getRenderAreaWidget()) {
        Dimension width = 0, height = 0;
        XtVaGetValues(currentViewer->getRenderAreaWidget(), XmNwidth, &width, XmNheight, &height, NULL);
        printDialog->setPrintSize(SbVec2s(short(width), short(height)));
    }
    printDialog->show();
}

// Readies the scene for the page: manipulators, light geometry and the examiner's feedback are
// taken out, and afterPrintCallback puts them back. The entries of manipList must stay the same in
// between, as restoreManips works from them.
void SoPanoscope::beforePrintCallback(void *userData, SoXtPrintDialog *dialog) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    // The offscreen rendering may ask the X server for what it refuses (an
    // indirect GL context, a pixmap too large); that must not end the
    // program with the user's scene unsaved.
    self->printErrors.reset(); // a print that never ended; traps end in order
    self->printErrors.reset(new platform::XErrorTrap(SoXt::getDisplay()));
    self->removeManips();
    self->removeAttachedLightManipGeometry();
    if (self->currentViewerKind == PS_EXAMINER) {
        SoXtExaminerViewer *examiner = static_cast<SoXtExaminerViewer *>(self->currentViewer);
        // Saved because the user may have had the feedback off already; only the examiner viewer
        // has it.
        self->savedFeedback = examiner->isFeedbackVisible();
        examiner->setFeedbackVisibility(FALSE);
    }
    dialog->setSceneGraph(self->sceneRoot);
}

void SoPanoscope::afterPrintCallback(void *userData, SoXtPrintDialog *) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    self->restoreManips();
    self->addAttachedLightManipGeometry();
    if (self->currentViewerKind == PS_EXAMINER)
        static_cast<SoXtExaminerViewer *>(self->currentViewer)->setFeedbackVisibility(self->savedFeedback);
    self->reportPrintErrors();
}

// Ends the error trap and tells what it caught. Every message goes to standard error, while the
// dialog quotes the first. Does nothing when no trap is set.
void SoPanoscope::reportPrintErrors() {
    if (!printErrors)
        return;
    // Copied out first, since the reset deletes the trap that holds them.
    std::vector<std::string> errors = printErrors->errors();
    printErrors.reset();
    if (errors.empty())
        return;
    for (const std::string &error : errors)
        fprintf(stderr, "Panoscope: the X server refused a request while printing: %s\n", error.c_str());
    dialogs->showError("Print Error Dialog", {"The X server refused a request while printing:", errors[0],
                                              "The print may be incomplete."});
}

void SoPanoscope::showAboutDialog() {
    // The about document stands in the program's data folder, where it runs.
    platform::showHelpDocument("Panoscope.about");
}

// Editors and transform manipulators.

namespace {

// Makes the manipulator for a mode, unreferenced. Mode 0 and unknown modes give null, which
// attachManip takes to mean that none is wanted.
SoTransformManip *newManip(int mode) {
    switch (mode) {
    case 1: return new SoTransformerManip;
    case 2: return new SoTrackballManip;
    case 3: return new SoHandleBoxManip;
    case 4: return new SoJackManip;
    case 5: return new SoCenterballManip;
    case 6: return new SoTransformBoxManip;
    case 7: return new SoTabBoxManip;
    default: return nullptr;
    }
}

// New paths are added at the end of the selection's list, so the last one is the newest. The
// length is asked through SoFullPath, which also counts nodes hidden inside node kits.
SoPath *lastSelectedPath(SoSelection *selection) {
    int n = selection->getNumSelected();
    SoPath *path = n > 0 ? selection->getPath(n - 1) : nullptr;
    if (!path || static_cast<SoFullPath *>(path)->getLength() == 0) {
        fprintf(stderr, "No objects currently selected...\n");
        return nullptr;
    }
    return path;
}

} // namespace

SoMaterial *SoPanoscope::lastSelectedMaterial() {
    SoPath *path = lastSelectedPath(selection);
    return path ? findMaterialForAttach(path) : nullptr;
}

// Opens the sliders on the transform of the last selected object. Without a selection or a viewer
// nothing opens.
void SoPanoscope::createTransformSliderSet() {
    SoPath *path = lastSelectedPath(selection);
    SoPath *xf = path && currentViewer ? findTransformForAttach(path, currentViewer->getViewportRegion()) : nullptr;
    if (!xf)
        return;
    xf->ref();
    if (!transformSliders)
        transformSliders = new SoXtTransformSliderSet;
    // SoFullPath gives the true tail even inside a node kit; a plain SoPath stops at the kit, as
    // its parts are hidden.
    transformSliders->setNode(static_cast<SoFullPath *>(xf)->getTail());
    transformSliders->show();
    xf->unref();
}

// Opens even with nothing selected; selectionCallback then attaches it to the next object selected
// while it is visible.
void SoPanoscope::createMaterialEditor() {
    if (!materialEditor)
        materialEditor = new SoXtMaterialEditor;
    materialEditor->show();
    if (SoMaterial *material = lastSelectedMaterial())
        materialEditor->attach(material, 0);
}

void SoPanoscope::createColorEditor() {
    if (!colorEditor) {
        colorEditor = new MyColorEditor(nullptr, nullptr, FALSE);
        colorEditor->setWYSIWYG(TRUE);
        colorEditor->setTitle("Diffuse Color");
    }
    if (SoMaterial *material = lastSelectedMaterial())
        colorEditor->attach(&material->diffuseColor, 0, material);
    colorEditor->show();
}

// Runs for each path added to the selection. It attaches a manipulator of the current mode and
// moves the visible editors to this object; hidden editors are left alone and catch up when opened
// from the menu.
void SoPanoscope::selectionCallback(void *userData, SoPath *path) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    self->attachManip(self->manipMode, path);
    bool materialShown = self->materialEditor && self->materialEditor->isVisible();
    bool colourShown = self->colorEditor && self->colorEditor->isVisible();
    if (materialShown || colourShown) {
        SoMaterial *material = findMaterialForAttach(path);
        if (material && materialShown)
            self->materialEditor->attach(material, 0);
        if (material && colourShown)
            self->colorEditor->attach(&material->diffuseColor, 0, material);
    }
    if (self->transformSliders && self->transformSliders->isVisible() && self->currentViewer) {
        SoPath *xf = findTransformForAttach(path, self->currentViewer->getViewportRegion());
        if (xf)
            xf->ref();
        // The sliders are emptied when the object has no transform to offer, so they do not go on
        // moving the previous object.
        self->transformSliders->setNode(xf ? static_cast<SoFullPath *>(xf)->getTail() : nullptr);
        if (xf)
            xf->unref();
    }
    self->updateCommandAvailability();
}

// Empties the editors on any deselection, even when other objects stay selected or the editor was
// on another one; a later selection attaches them again.
void SoPanoscope::deselectionCallback(void *userData, SoPath *path) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    self->detachManip(path);
    if (self->materialEditor)
        self->materialEditor->detach();
    if (self->colorEditor)
        self->colorEditor->detach();
    if (self->transformSliders)
        self->transformSliders->setNode(nullptr);
    self->updateCommandAvailability();
}

void SoPanoscope::adjustScaleTabSizeCB(void *dragger, SoXtViewer *) {
    static_cast<SoTabBoxDragger *>(dragger)->adjustScaleTabSize();
}

// Puts a manipulator in place of the transform that moves the selected object, and records the
// pair in manipList so that detachManip can undo it. Nothing happens for mode 0, without a viewer,
// or when no transform is found.
void SoPanoscope::attachManip(int mode, SoPath *path) {
    SoTransformManip *manip = newManip(mode);
    if (!manip || !currentViewer)
        return;
    // With this reference, the unref at the end frees a manipulator that was not used, because a
    // shared one was there or the replacement failed, and leaves one that the scene holds.
    manip->ref();
    SoPath *xf = findTransformForAttach(path, currentViewer->getViewportRegion());
    if (!xf) {
        manip->unref();
        return;
    }
    xf->ref();
    // Noted before replaceNode puts the manipulator in its place, so the sliders can still be
    // recognised as working on the old node.
    SoNode *transform = static_cast<SoFullPath *>(xf)->getTail();
    // A group and an object inside it can lead to one transform: the
    // manipulator standing there already serves both, and stays.
    int shared = transform->isOfType(SoTransformManip::getClassTypeId())
                     ? manipList->find(static_cast<SoTransformManip *>(transform))
                     : -1;
    if (shared >= 0)
        manipList->append(path, manipList->getManip(shared), xf);
    else if (manip->replaceNode(xf)) {
        if (transformSliders && transformSliders->isVisible() && transformSliders->getNode() == transform)
            transformSliders->setNode(manip);
        manipList->append(path, manip, xf);
        if (mode == 7)
            currentViewer->addFinishCallback(adjustScaleTabSizeCB, manip->getDragger());
        if (mode == 4) {
            // Dragging the object itself moves the jack.
            SoFullPath *surrogate = static_cast<SoFullPath *>(path->copy());
            surrogate->ref();
            // Cuts the copy after the deepest node kit, so that dragging any part of a kit moves
            // the whole. With nodes selection, separator, kit and part, the kit is at index 2 and
            // truncate(3) drops the part. Without a kit the path stays whole.
            for (int i = surrogate->getLength() - 1; i >= 0; i--)
                if (surrogate->getNode(i)->isOfType(SoBaseKit::getClassTypeId())) {
                    surrogate->truncate(i + 1);
                    break;
                }
            SoDragger *jack = manip->getDragger();
            for (const char *part :
                 {"translator.yzTranslator.translator", "translator.xzTranslator.translator",
                  "translator.xyTranslator.translator", "translator.yzTranslator.translatorActive",
                  "translator.xzTranslator.translatorActive", "translator.xyTranslator.translatorActive"})
                jack->setPartAsPath(part, surrogate);
            surrogate->unref();
        }
    }
    xf->unref();
    manip->unref();
}

SoPath *SoPanoscope::pickFilterCB(void *userData, const SoPickedPoint *pick) {
    return static_cast<SoPanoscope *>(userData)->filterPick(pick);
}

// Turns a click on a manipulator's own geometry into the selected path it serves, so that using it
// does not select the dragger or drop the object. Manipulators not in manipList, such as those of
// the scene's own, are picked like other nodes.
SoPath *SoPanoscope::filterPick(const SoPickedPoint *pick) {
    SoFullPath *picked = static_cast<SoFullPath *>(pick->getPath());
    for (int i = 0; i < picked->getLength(); i++) {
        SoNode *node = picked->getNode(i);
        if (!node->isOfType(SoTransformManip::getClassTypeId()))
            continue;
        int entry = manipList->find(static_cast<SoTransformManip *>(node));
        // A copy: the entry's own path goes when the manipulator is detached.
        if (entry >= 0)
            return manipList->getSelectionPath(entry)->copy();
    }
    return pick->getPath();
}

void SoPanoscope::attachManipToAll(int mode) {
    for (int i = 0; i < selection->getNumSelected(); i++)
        attachManip(mode, selection->getPath(i));
}

// Undoes attachManip for one selected path. A path without an entry is ignored, so it may be
// called for objects that never got a manipulator.
void SoPanoscope::detachManip(SoPath *path) {
    int i = manipList->find(path);
    if (i < 0)
        return;
    SoTransformManip *manip = manipList->getManip(i);
    SoPath *xf = manipList->getXfPath(i);
    // The list may hold the last references to both, so they are held here until the scene has
    // been put right.
    manip->ref();
    xf->ref();
    manipList->remove(i);
    // A manipulator shared with another selected path stays for that one.
    if (manipList->find(manip) < 0) {
        if (manip->isOfType(SoTabBoxManip::getClassTypeId()) && currentViewer)
            currentViewer->removeFinishCallback(adjustScaleTabSizeCB, manip->getDragger());
        // Given null, replaceManip puts a plain transform with the manipulator's values in its
        // place, so the object stays where it was moved. The tail of xf is then that new
        // transform, to which the sliders are passed on.
        manip->replaceManip(xf, nullptr);
        if (transformSliders && transformSliders->isVisible() && transformSliders->getNode() == manip)
            transformSliders->setNode(static_cast<SoFullPath *>(xf)->getTail());
    }
    xf->unref();
    manip->unref();
}

// Clears the manipulators of all selected paths but leaves the paths selected.
void SoPanoscope::detachManipFromAll() {
    for (int i = selection->getNumSelected() - 1; i >= 0; i--)
        detachManip(selection->getPath(i));
}

void SoPanoscope::replaceAllManips(int mode) {
    detachManipFromAll();
    attachManipToAll(mode);
}

// Takes the manipulators out of the scene for a moment and leaves manipList as it is, unlike
// detachManipFromAll, so restoreManips can put the same ones back. A shared manipulator stands in
// the scene once and is replaced at its first entry only.
void SoPanoscope::removeManips() {
    for (int i = 0; i < manipList->getLength(); i++)
        if (manipList->isFirstUse(i))
            manipList->getManip(i)->replaceManip(manipList->getXfPath(i), nullptr);
}

// Puts back what removeManips took out, at the same paths. The selection and the list must not
// have changed since then.
void SoPanoscope::restoreManips() {
    for (int i = 0; i < manipList->getLength(); i++)
        if (manipList->isFirstUse(i))
            manipList->getManip(i)->replaceNode(manipList->getXfPath(i));
}
