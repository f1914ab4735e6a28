// cogbench: build planar mechanisms on a table top.

#include "main/OverlayLogo.h"
#include "main/Startup.h"
#include "workspace/Sound.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Xm/Form.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Program-wide state of the application.
static int soundRequested = 1;
static int fileCount = 0;
static std::vector<char *> fileNames;
static Widget mainForm = nullptr;
static SoXtExaminerViewer *examinerViewer = nullptr;
static WorldInfo *worldInfo = nullptr;
static SoSeparator *resourceRoot = nullptr;

static void parseArgs(int argc, char **argv) {
    CommandLine line = parseCommandLine(argc, argv);
    if (line.usageRequested)
        printUsage(argv[0]);
    soundRequested = line.soundRequested;
    fileCount = int(line.files.size());
    fileNames.assign(std::max(fileCount, 1), nullptr);
    for (int i = 0; i < fileCount; i++)
        fileNames[i] = strdup(line.files[i].c_str());
}

// Attaches a widget in the form: below `above` (or the form's top), and to
// the form's other sides.
static void attachBelow(Widget w, Widget above) {
    if (above)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, NULL);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, NULL);
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, NULL);
}

static SoXtExaminerViewer *buildViewer(Widget parent, Widget above) {
    SoXtExaminerViewer *viewer =
        new SoXtExaminerViewer(parent, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
    attachBelow(viewer->getWidget(), above);
    return viewer;
}

int main(int argc, char **argv) {
    parseArgs(argc, argv);

    Widget topLevel = SoXt::init(argv[0], "Inventor");
    SoDB::setRealTimeInterval(SbTime(0.03));

    registerClasses();
    resourceRoot = readResources();

    mainForm = XtVaCreateWidget("Form", xmFormWidgetClass, topLevel, XmNwidth, 520, XmNheight, 510, NULL);

    examinerViewer = buildViewer(mainForm, nullptr);
    examinerViewer->setHeadlight(FALSE);

    worldInfo = new WorldInfo;
    worldInfo->defaultBounds.setBounds(-2, 0, -2, 2, 4, 2);
    worldInfo->setScene(readSceneFiles(fileCount, fileNames.data()));
    worldInfo->setShadowOn(FALSE);

    setupOverlayLogo(examinerViewer);

    examinerViewer->setSceneGraph(worldInfo->worldRoot);
    examinerViewer->show();

    Sound::init();
    Sound::doAudio = soundRequested;
    XtManageChild(mainForm);
    SoXt::show(topLevel);
    SoXt::mainLoop();
    return 0;
}
