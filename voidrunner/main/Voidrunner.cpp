// Voidrunner: a flight through a tunnel, level after level. main parses
// the options, starts the toolkit, shows the window and waits for its
// first frame; the speed test and the start screen follow from there.

#include "game/Game.h"
#include "game/Options.h"
#include "game/Setup.h"
#include "main/RenderAreaView.h"
#include "main/VRRenderArea.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    Options options;
    // -h alone ends well; a usage error does not.
    const bool parsed = parseArgs(argc, argv, options);
    if (!parsed || options.helpRequested) {
        printUsage(stderr, argv[0]);
        return parsed ? 0 : 1;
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
    Game::setUp(options, new RenderAreaView(renderArea));
    renderArea->showGame(mainWindow);
    SoXt::mainLoop();
    return 0;
}
