// cogbench: build planar mechanisms on a table top.

#include "main/OverlayLogo.h"
#include "main/Startup.h"
#include "workspace/ButtonStrip.h"
#include "workspace/Sound.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtRenderArea.h>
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
static ButtonStrip *buttonStrip = nullptr;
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

// The strip takes the band from `above` down to 20 % of the form's height.
static ButtonStrip *buildButtonStrip(Widget parent, Widget above) {
    ButtonStrip *strip = new ButtonStrip(parent, nullptr, TRUE);
    Widget w = strip->stripRenderArea->getWidget();
    attachBelow(w, above);
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 20, NULL);
    return strip;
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

    // Until the menu bar exists the strip starts at the form's top.
    buttonStrip = buildButtonStrip(mainForm, nullptr);
    examinerViewer = buildViewer(mainForm, buttonStrip->stripRenderArea->getWidget());
    examinerViewer->setHeadlight(FALSE);

    worldInfo = new WorldInfo;
    worldInfo->defaultBounds.setBounds(-2, 0, -2, 2, 4, 2);
    worldInfo->setScene(readSceneFiles(fileCount, fileNames.data()));

    setupOverlayLogo(examinerViewer);

    buttonStrip->stripRenderArea->show();
    examinerViewer->setSceneGraph(worldInfo->worldRoot);
    examinerViewer->show();

    Sound::init();
    Sound::doAudio = soundRequested;
    XtManageChild(mainForm);
    SoXt::show(topLevel);
    SoXt::mainLoop();
    return 0;
}
