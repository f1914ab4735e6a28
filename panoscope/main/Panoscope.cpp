// Panoscope: a viewer for scene files of any format.

#include "panoscope/MyFileRead.h"
#include "panoscope/PanoscopeArgs.h"
#include "panoscope/SoPanoscope.h"
#include "platform/SceneReader.h"
#include "platform/StartFolder.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    const char *envFileName = nullptr, *sceneFileName = nullptr;
    if (!parseArgs(argc, argv, envFileName, sceneFileName)) {
        fprintf(stderr, "%s", panoscopeUsage);
        return 1;
    }
    static char checkWindowDestroy[] = "GL_CHECK_WINDOW_DESTROY=y";
    if (putenv(checkWindowDestroy) != 0)
        fprintf(stderr, "Could not set the GL_CHECK_WINDOW_DESTROY env.\n");

    Widget topLevel = SoXt::init(argv[0], "Inventor");
    SoSelection *selection = new SoSelection;
    selection->ref();

    // Names from the command line are the user's, relative to where they started.
    std::string envFile = envFileName ? platform::fromStartFolder(envFileName) : "";
    const bool fromStdin = sceneFileName && std::string(sceneFileName) == "-";
    std::string sceneFile = sceneFileName && !fromStdin ? platform::fromStartFolder(sceneFileName) : "";
    // A file for a converter is read once the window shows, where the
    // conversion can be watched and cancelled; other files are read now.
    const bool convertLater = sceneFileName && !fromStdin && needsConverter(sceneFile.c_str());
    if (sceneFileName && !convertLater) {
        fprintf(stderr, "Reading input file...");
        SoSeparator *root = nullptr;
        SbString error;
        if (fromStdin) {
            std::string reason;
            root = platform::readSceneStdin(reason);
        } else {
            root = MyFileRead(sceneFile.c_str(), error);
        }
        if (root)
            selection->addChild(root);
        if (selection->getNumChildren() > 0) {
            fprintf(stderr, "done.\n");
        } else {
            if (!fromStdin)
                fprintf(stderr, "%s\n", error.getString());
            fprintf(stderr, "No data read; creating empty scene.\n");
        }
    }

    SoPanoscope *panoscope = new SoPanoscope(topLevel, nullptr, TRUE, selection,
                                             envFileName && !convertLater ? envFile.c_str() : nullptr);
    selection->unref();
    if (convertLater)
        panoscope->openWhenMapped(sceneFile, envFile);
    panoscope->show();
    XtRealizeWidget(topLevel);
    SoXt::mainLoop();
    return 0;
}
