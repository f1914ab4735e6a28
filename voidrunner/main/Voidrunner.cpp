// Voidrunner: a flight through a tunnel, level after level. main parses
// the options, starts the toolkit, shows the window and waits for its
// first frame; the speed test and the start screen follow from there.

#include "game/Game.h"
#include "game/Options.h"
#include "game/Setup.h"
#include "main/RenderAreaView.h"
#include "main/VRRenderArea.h"
#include "main/XStuff.h"

#include "platform/FirstRender.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/nodes/SoCallback.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        printUsage(stderr, argv[0]);
        return 1;
    }
    Widget mainWindow = SoXt::init(argv[0], "Inventor");
    if (mainWindow == nullptr)
        return 1;
    SoDB::setRealTimeInterval(SbTime::zero());
    srand48(options.gameSeed);
    if (options.printSeed) {
        printf("Random seed is %ld\n", options.gameSeed);
        fflush(stdout);
    }
    Setup::init();

    VRRenderArea *renderArea = new VRRenderArea(mainWindow);
    RenderAreaView *view = new RenderAreaView(renderArea);
    Game::setUp(options, view);
    renderArea->setSize(SbVec2s(900, 720));
    renderArea->setTitle("Voidrunner");
    renderArea->setBackgroundColor(SbColor(0, 0, 0));
    renderArea->setTransparencyType(SoGLRenderAction::BLEND);

    // Scheduled once, by the first frame drawn.
    platform::FirstRender *firstRender = new platform::FirstRender(Game::textureTimeCB, nullptr);
    renderArea->setSceneGraph(firstRender->node());
    renderArea->setAutoRedraw(FALSE);
    renderArea->show();
    SoXt::show(mainWindow);
    XStuff::setComponent(renderArea);
    SoXt::mainLoop();
    return 0;
}
