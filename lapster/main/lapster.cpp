// lapster: a slot-car race for one player per workstation and robot cars,
// five laps on a short or a long track; copies on other workstations race
// together over IP multicast.

#include "game/Curve.h"
#include "game/GameState.h"
#include "game/LODD.h"
#include "game/Network.h"
#include "game/Options.h"
#include "game/Setup.h"
#include "game/Sky.h"
#include "game/Sound.h"
#include "game/StartFinish.h"
#include "game/Straight.h"
#include "platform/FirstRender.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <X11/Intrinsic.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

GameState *gameState = nullptr;
SoXtRenderArea *renderArea = nullptr;
Options options;
platform::FirstRender *firstRender = nullptr;

// Status 0 when asked for with -h, 1 for a usage error.
[[noreturn]] void usage(int status) {
    fputs(usageText, stderr);
    exit(status);
}

// Scales the test scene to the window, so the area drawn does not depend on it.
bool scaleTestScene(float s) {
    SoNode *node = SoNode::getByName("PolygonTimeScale");
    SoFieldList fields;
    if (node == nullptr || node->getFields(fields) == 0 || !fields[0]->isOfType(SoSFVec3f::getClassTypeId()))
        return false;
    static_cast<SoSFVec3f *>(fields[0])->setValue(s, s, s);
    return true;
}

// Seconds for three redraws of a test scene, after two to warm up; negative
// after a message when the scene cannot be used.
double timeTestScene(const char *fileName, float s) {
    std::string error;
    SoSeparator *scene = platform::readSceneFile(fileName, error);
    if (scene == nullptr) {
        platform::printReadReason(error);
        fprintf(stderr, "The speed test cannot use %s; the normal track is drawn.\n", fileName);
        return -1;
    }
    scene->ref();
    renderArea->setSceneGraph(scene);
    if (!scaleTestScene(s)) {
        fprintf(stderr, "%s has no \"PolygonTimeScale\" scale; the normal track is drawn.\n", fileName);
        renderArea->setSceneGraph(nullptr);
        scene->unref();
        return -1;
    }
    renderArea->render();
    renderArea->render();
    const SbTime t0 = SbTime::getTimeOfDay();
    for (int i = 0; i < 3; i++)
        renderArea->render();
    const SbTime t1 = SbTime::getTimeOfDay();
    renderArea->setSceneGraph(nullptr);
    scene->unref();
    return (t1 - t0).getValue();
}

void exitCB(void *data, SoXtComponent *) {
    sendExits(static_cast<GameState *>(data));
    exit(0);
}

void buildAndShowGame() {
    SoSeparator *headsUp = nullptr;
    SoSeparator *root = buildGame(gameState, options, headsUp);
    if (root == nullptr)
        exit(1);
    renderArea->setAutoRedraw(TRUE);
    if (!options.noOverlay) {
        if (renderArea->getOverlayWindow() != 0) {
            renderArea->setOverlaySceneGraph(headsUp);
        } else {
            // Without overlay planes the heads-up display is drawn in the
            // normal planes over the game, or nobody would see a place.
            SoCallback *clearDepth = new SoCallback;
            clearDepth->setCallback(clearDepthCB);
            root->addChild(clearDepth);
            root->addChild(headsUp);
        }
    }
    renderArea->setSceneGraph(root);
    renderArea->setBackgroundColor(SbColor(0.25f, 0.45f, 0.25f));
    SoDB::setDelaySensorTimeout(SbTime(0.03));
    if (gameState->network->socketFd >= 0)
        XtAppAddInput(SoXt::getAppContext(), gameState->network->socketFd, XtPointer(XtInputReadMask),
                      reinterpret_cast<XtInputCallbackProc>(Network::packetCB), gameState);
}

void textureTimeCB(void *, SoSensor *) {
    const float s = 200.0f / float(renderArea->getSize()[1]);
    const double plain = timeTestScene("PolygonTime.iv", s);
    SoSFInt32 *trackType = static_cast<SoSFInt32 *>(SoDB::createGlobalField("trackType", SoSFInt32::getClassTypeId()));
    if (trackType == nullptr) {
        fprintf(stderr, "Couldn't initialize trackType global field\n");
        exit(1);
    }
    SoTexture2 *off = new SoTexture2;
    off->setName("OffTexture");
    off->ref();
    int type = 1;
    if (plain >= 0) {
        double textured = 0;
        if (plain <= slowPlainSeconds)
            textured = timeTestScene("TexturePolygonTime.iv", s);
        // A textured scene the guarded reader refused names a texture the
        // track would then read unguarded, even with -t: the normal track.
        if (textured >= 0) {
            const char *message;
            type = chooseTrackType(plain, textured, options.forceTexture, options.noTexture, message);
            if (message != nullptr)
                fputs(message, stderr);
        }
    }
    trackType->setValue(type);
    buildAndShowGame();
}

} // namespace

int main(int argc, char **argv) {
    Widget topLevel = SoXt::init(argv[0], "Inventor");
    if (topLevel == nullptr)
        exit(1);
    initGameClasses();
    if (!parseOptions(argc, argv, loginName(), options))
        usage(1);
    if (options.helpRequested)
        usage(0);

    srand48(getpid());
    Sound::init();
    gameState = new GameState;
    gameState->quiet = options.quiet;
    gameState->playerName = options.playerName.c_str();
    gameState->carNumber = options.carNumber;
    gameState->countdownLength = options.gameNumber % 2 ? 15 : 45;

    renderArea = new SoXtRenderArea(topLevel, nullptr, TRUE, TRUE, TRUE);
    renderArea->setSize(SbVec2s(650, 400));
    renderArea->setTitle("Lapster Race");
    renderArea->setWindowCloseCallback(exitCB, gameState);
    firstRender = new platform::FirstRender(textureTimeCB, nullptr);
    renderArea->setSceneGraph(firstRender->node());
    renderArea->setAutoRedraw(FALSE);
    const SbColor overlayColours[3] = {SbColor(0, 0, 0.25f), SbColor(0.9f, 0, 0), SbColor(0.9f, 0, 0)};
    renderArea->setOverlayColorMap(1, 3, overlayColours);
    renderArea->show();
    SoXt::show(topLevel);
    SoXt::mainLoop();
    return 0;
}
