#include "panoscope/SoPanoscope.h"

#include "panoscope/MyDropSite.h"
#include "panoscope/MyFileRead.h"
#include "panoscope/OverlayLogo.h"
#include "platform/SceneReader.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtClipboard.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/actions/SoBoxHighlightRenderAction.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSelection.h>

#include <Xm/Form.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

SoPanoscope::SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                         const char *envFileName)
    : SoXtComponent(parent, name, buildInsideParent) {
    constructorCommon(selection, envFileName, TRUE);
}

SoPanoscope::SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                         const char *envFileName, SbBool buildNow)
    : SoXtComponent(parent, name, buildInsideParent) {
    constructorCommon(selection, envFileName, buildNow);
}

void SoPanoscope::constructorCommon(SoSelection *sel, const char *envFileName, SbBool buildNow) {
    setClassName("SoPanoscope");
    setSize(SbVec2s(520, 510));

    selection = sel;
    createLightsCameraEnvironment();
    sceneRoot = new SoSeparator;
    sceneRoot->ref();
    sceneRoot->addChild(envGroup);
    sceneRoot->addChild(selection);

    sceneKitCameraNumbers = new SceneKitCameraNumbers;
    SoCamera *sceneKitCamera = getLastSceneKitCamera(selection);
    if (sceneKitCamera)
        sceneKitCamera->ref(); // it leaves the scene when the kits are switched off
    sceneKitCameraNumbers->switchOff(selection);
    removeCameras(selection);

    menuItems = new SoPanoscopeData[numMenuItems];
    for (int i = 0; i < numMenuItems; i++) {
        menuItems[i].id = i;
        menuItems[i].classPt = this;
    }
    environment->fogType = SoEnvironment::NONE;
    highlightAction = new SoBoxHighlightRenderAction;

    if (buildNow)
        setBaseWidget(buildWidget(getParentWidget()));
    if (envFileName)
        fprintf(stderr, "Panoscope: environment files are not read yet; ignoring %s\n", envFileName);
    if (sceneKitCamera) {
        setCameraFields(sceneKitCamera);
        sceneKitCamera->unref();
    }
}

SoPanoscope::~SoPanoscope() {
    delete sceneKitCameraNumbers;
    if (currentViewer)
        currentViewer->setSceneGraph(nullptr);
    for (SoXtFullViewer *viewer : viewers)
        delete static_cast<SoXtComponent *>(viewer); // the viewer classes hide their destructors
    delete[] menuItems;
    delete clipboard;
    delete highlightAction;
    free(fileName);
    sceneRoot->unref();
}

const char *SoPanoscope::getDefaultWidgetName() const { return "SoPanoscope"; }
const char *SoPanoscope::getDefaultTitle() const { return "Panoscope"; }
const char *SoPanoscope::getDefaultIconTitle() const { return "Panoscope"; }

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

Widget SoPanoscope::buildWidget(Widget parent) {
    Arg args[2];
    int n = 0;
    SbVec2s size = getSize();
    if (size[0] != 0 && size[1] != 0) {
        XtSetArg(args[n], XmNwidth, size[0]); n++;
        XtSetArg(args[n], XmNheight, size[1]); n++;
    }
    form = XtCreateWidget(getWidgetName(), xmFormWidgetClass, parent, args, n);
    registerWidget(form);

    currentViewerKind = PS_EXAMINER;
    setTitle("Panoscope (Examiner)");
    SoXtExaminerViewer *examiner = new SoXtExaminerViewer(form, nullptr, TRUE, SoXtFullViewer::BUILD_ALL,
                                                          SoXtViewer::BROWSER);
    viewers[PS_EXAMINER] = currentViewer = examiner;
    currentViewer->setSceneGraph(sceneRoot);
    currentViewer->setGLRenderAction(highlightAction);
    currentViewer->redrawOnSelectionChange(selection);
    setupOverlayLogo(currentViewer);
    currentViewer->setBackgroundColor(environment->fogColor.getValue());
    currentViewer->viewAll();
    currentViewer->saveHomePosition();
    buildAndLayoutViewer(currentViewer);
    if (menuBar && showMenuFlag)
        XtManageChild(menuBar);
    currentViewer->show();

    clipboard = new SoXtClipboard(form);
    MyDropSite::registerCallback(form, iconDropCB, objDropCB, this);
    return form;
}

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

void SoPanoscope::showMenu(SbBool flag) {
    if (flag != showMenuFlag && form && menuBar && currentViewer) {
        Arg args[2];
        if (flag) {
            XtManageChild(menuBar);
            XtSetArg(args[0], XmNtopAttachment, XmATTACH_WIDGET);
            XtSetArg(args[1], XmNtopWidget, menuBar);
            XtSetValues(currentViewer->getWidget(), args, 2);
        } else {
            XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
            XtSetValues(currentViewer->getWidget(), args, 1);
            XtUnmanageChild(menuBar);
        }
    }
    showMenuFlag = flag;
}

void SoPanoscope::newData() { selection->deselectAll(); }

void SoPanoscope::deleteScene() {
    selection->deselectAll();
    for (int i = selection->getNumChildren() - 1; i >= 0; i--)
        selection->removeChild(i);
    sceneKitCameraNumbers->clear();
}

void SoPanoscope::showErrorDialog(const char *text) {
    if (form)
        SoXt::createSimpleErrorDialog(form, const_cast<char *>("File Error Dialog"), const_cast<char *>(text));
    else
        fprintf(stderr, "%s\n", text);
}

void SoPanoscope::addToScene(SoNode *node) {
    bool wasEmpty = selection->getNumChildren() == 0;
    selection->addChild(node);
    SoCamera *sceneKitCamera = getLastSceneKitCamera(selection);
    if (sceneKitCamera)
        sceneKitCamera->ref();
    sceneKitCameraNumbers->switchOff(selection);
    removeCameras(selection);
    if (wasEmpty && currentViewer) {
        currentViewer->viewAll();
        currentViewer->saveHomePosition();
    }
    if (sceneKitCamera) {
        setCameraFields(sceneKitCamera);
        sceneKitCamera->unref();
    }
}

SbBool SoPanoscope::readFile(const char *name) {
    SbString error;
    SoSeparator *root = MyFileRead(name, error);
    if (!root) {
        showErrorDialog(error.getString());
        return FALSE;
    }
    addToScene(root);
    return TRUE;
}

SbBool SoPanoscope::pasteData(const void *data, size_t numBytes) {
    std::string reason;
    SoSeparator *root = platform::readSceneBuffer(data, numBytes, "the dropped data", reason);
    if (!root) {
        fprintf(stderr, "%s\n", reason.c_str());
        return FALSE;
    }
    root->ref();
    // Data copied from another viewer holds that viewer's selection: its
    // children are the objects.
    SoGroup *objects = root;
    if (root->getNumChildren() == 1 && root->getChild(0)->isOfType(SoSelection::getClassTypeId()))
        objects = static_cast<SoGroup *>(root->getChild(0));
    bool any = objects->getNumChildren() > 0;
    for (int i = 0; i < objects->getNumChildren(); i++)
        addToScene(objects->getChild(i));
    root->unref();
    return any;
}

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

int SoPanoscope::iconDropCB(void *userData, const char *fileName) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    self->fileMode = 3; // Import
    return self->readFile(fileName);
}

int SoPanoscope::objDropCB(void *userData, Atom target, void *data, unsigned long numBytes) {
    if (!data)
        return FALSE;
    const Atom *imports = MyDropSite::importList;
    // The data targets of the import list, not its file-name targets.
    if (target != imports[1] && target != imports[3] && target != imports[5] && target != imports[7])
        return FALSE;
    return static_cast<SoPanoscope *>(userData)->pasteData(data, numBytes);
}
