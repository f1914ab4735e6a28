#include "main/Startup.h"

#include "pieces/Arrow.h"
#include "platform/StartFolder.h"
#include "platform/FileNodeExpansion.h"
#include "pieces/ArrowEngine.h"
#include "pieces/Axle.h"
#include "pieces/AxleFollowEngine.h"
#include "pieces/AxleLeg.h"
#include "pieces/AxlePin.h"
#include "pieces/AxleShaft.h"
#include "pieces/ResourceLooks.h"
#include "pieces/Bell.h"
#include "pieces/BellEngine.h"
#include "pieces/Button.h"
#include "pieces/CheckingEngine.h"
#include "pieces/DoubleArrow.h"
#include "pieces/DoubleArrowEngine.h"
#include "pieces/DoubleStrut.h"
#include "pieces/DoubleStrutMoveEndEngine.h"
#include "pieces/DoubleStrutMoveMiddleEngine.h"
#include "pieces/EncloseEngine.h"
#include "pieces/LinkBase.h"
#include "pieces/MechPiece.h"
#include "pieces/MotorBase.h"
#include "pieces/RigidStrut.h"
#include "pieces/RigidStrutEngine.h"
#include "pieces/RotorMotor.h"
#include "pieces/SimpleLink.h"
#include "pieces/Strut.h"
#include "pieces/StrutEngine.h"
#include "pieces/ToggleButton.h"
#include "pieces/Wheel.h"
#include "pieces/WheelEngine.h"
#include "pieces/ZAngleFromRotationEngine.h"
#include "workspace/GraphPaper.h"
#include "workspace/Shadow.h"
#include "workspace/ShadowKit.h"
#include "workspace/TableTop.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

CommandLine parseCommandLine(int argc, char **argv) {
    CommandLine line;
    optind = 0; // full reset, so the parser can run more than once
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "+hq")) != -1) {
        if (c == 'q') {
            line.soundRequested = 0;
        } else {
            line.usageRequested = true;
            line.usageError = line.usageError || c != 'h';
        }
    }
    // Names mean files where the user started, not in the data folder.
    for (int i = optind; i < argc; i++)
        line.files.push_back(platform::fromStartFolder(argv[i]));
    return line;
}

void printUsage(const char *programName, int status) {
    fprintf(stderr, "Usage: %s [ -hq] [ infiles ]\n", programName);
    fprintf(stderr, "\t-h       Help (Print this message)\n"
                    "\t-q       Quiet mode (Disable audio effects)\n"
                    "\tinfiles  Inventor Files to read into Scene\n");
    exit(status);
}

void registerClasses() {
    // A second registration would corrupt the toolkit's type system; test
    // fixtures of both kinds call this.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    CheckingEngine::initClass();
    EncloseEngine::initClass();
    AxleFollowEngine::initClass();
    StrutEngine::initClass();
    RigidStrutEngine::initClass();
    DoubleStrutMoveEndEngine::initClass();
    DoubleStrutMoveMiddleEngine::initClass();
    WheelEngine::initClass();
    ArrowEngine::initClass();
    DoubleArrowEngine::initClass();
    BellEngine::initClass();
    ZAngleFromRotationEngine::initClass();
    Shadow::initClass();
    ShadowKit::initClass();
    GraphPaper::initClass();
    TableTop::initClass();
    MechPiece::initClass();
    AxleShaft::initClass();
    AxleLeg::initClass();
    AxlePin::initClass();
    Axle::initClass();
    Button::initClass();
    ToggleButton::initClass();
    LinkBase::initClass();
    SimpleLink::initClass();
    Strut::initClass();
    RigidStrut::initClass();
    DoubleStrut::initClass();
    Wheel::initClass();
    Arrow::initClass();
    DoubleArrow::initClass();
    Bell::initClass();
    MotorBase::initClass();
    RotorMotor::initClass();
}

void guardSceneReads() {
    platform::SceneReadPolicy policy = platform::sceneReadPolicy();
    policy.secondsPerMegabyte = sceneReadSecondsPerMegabyte;
    policy.nestingLevels = sceneNestingLevels;
    platform::setSceneReadPolicy(policy);
}

SoSeparator *readResources() {
    static SoSeparator *resourceRoot = nullptr;
    if (resourceRoot)
        return resourceRoot;
    // Found along the toolkit's search path, and read through the guarded
    // reader like every file that may come from outside.
    SoInput in;
    if (!in.openFile("cogbenchResourceFile.iv", TRUE)) {
        fprintf(stderr, "ERROR in readResources \n");
        fprintf(stderr, "      Can't read resources since the file cogbenchResourceFile.iv was not found\n");
        return nullptr;
    }
    const std::string path = in.getCurFileName();
    in.closeFile();
    std::string error;
    resourceRoot = platform::readSceneFile(path, error, platform::SceneTop::AsReadAll);
    if (!resourceRoot) {
        platform::printReadReason(error);
        fprintf(stderr, "ERROR in readResources \n");
        fprintf(stderr, "      Result of reading resources is NULL\n");
        return nullptr;
    }
    resourceRoot->ref();
    return resourceRoot;
}

SoSeparator *readSceneFiles(int count, const char *const *names, std::string *why) {
    if (count <= 0)
        return nullptr;
    fprintf(stderr, "Reading file(s)...\n");
    // The pieces' shared looks go in once the files are read.
    ResourceLooks::ReadingScene reading;

    // Through the guarded reader: a file it refuses gets a line naming it
    // and what is wrong after the usual message (a toolkit read error is on
    // standard error already, where it occurred), and the scene read so
    // far is dropped. One file gives what the toolkit's read-everything call
    // would; several give their top-level nodes in order.
    SoSeparator *scene = nullptr;
    for (int i = 0; i < count; i++) {
        std::string reason;
        bool couldNotOpen = false;
        SoSeparator *read = platform::readSceneFile(
            names[i], reason, count == 1 ? platform::SceneTop::AsReadAll : platform::SceneTop::EveryNode, &couldNotOpen);
        if (read != nullptr)
            platform::takeInIncludedFiles(read, "cogbench");
        if (read == nullptr) {
            if (why)
                *why = reason;
            if (couldNotOpen) {
                fprintf(stderr, "Error opening file %s\n", names[i]);
            } else {
                fprintf(stderr, "Error reading file %s\n", names[i]);
                platform::printReadReason(reason);
            }
            if (scene)
                scene->unref();
            return nullptr;
        }
        if (count == 1)
            return read;
        if (scene == nullptr) {
            scene = new SoSeparator;
            scene->ref();
        }
        read->ref();
        for (int child = 0; child < read->getNumChildren(); child++)
            scene->addChild(read->getChild(child));
        read->unref();
    }
    // The caller takes the scene over: hand it back without our reference.
    scene->unrefNoDelete();
    return scene;
}
