// One input as one of Voidrunner's scene files, as a fuzz target for the
// game that joins them: the first byte picks the file (any of the shipped
// ones, the ship, the overlay, the game's own graph, mines and rings among
// them), the rest stands in for it beside the shipped others, and a whole
// headless game runs on them: the speed test, the chamber, two tunnels
// flown for a while, the end screen. Every graph the window would draw is
// traversed, and so is every part the game joins into them. Seeds: the shipped files.

#include "game/Blaster.h"
#include "game/Chamber.h"
#include "game/Game.h"
#include "game/Mine.h"
#include "game/Panel.h"
#include "game/Ring.h"
#include "game/Setup.h"
#include "game/Ship.h"
#include "game/Tunnel.h"

#include "tests/Autopilot.h"
#include "tests/HeadlessGame.h"
#include "fuzz/ScratchScenes.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const files[] = {"Ship.iv",  "Overlay.iv", "Voidrunner.iv", "Mine.iv",  "Ring.iv",    "TextureTime.iv",
                             "Tunnel.iv", "Chamber.iv", "Blaster.iv",    "Meter.iv", "Panel.iv",   "Setup.iv"};
constexpr int fileCount = int(sizeof files / sizeof files[0]);

// The window draws what it is given: here every action a drawing needs.
// The game's own graph, with its tunnel the largest by far, is drawn once
// a game, by play().
class DrawingView : public FakeView {
  public:
    void redrawNow() override {
        FakeView::redrawNow();
        for (SoNode *graph : {scene, overlay})
            if (graph && graph != Game::mainGraph)
                suitetest::applyActions(graph);
    }
};

void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    // The score table of the game's end goes to the scratch folder too.
    setenv("XDG_DATA_HOME", voidrunnerfuzz::scratchFolder().path().c_str(), 1);
}

// The level's alarms as the main loop would ring them: chamber, door, flight.
void ringAlarms() {
    for (int i = 0; i < 3 && Game::levelAlarm && Game::levelAlarm->isScheduled(); i++) {
        Game::levelAlarm->unschedule();
        Game::levelAlarmCB(Game::levelAlarm->getData(), Game::levelAlarm);
    }
}

void fly(int frames) {
    Ship::state = 0;
    SbTime now = Game::lastFrame;
    for (int i = 0; i < frames && Game::flying(); i++) {
        if (Game::currentTunnel)
            Ship::setCursor(autopilotCursor(SbVec2s(450, 360)));
        now += SbTime(1.0 / 30);
        Game::frame(now);
    }
    // The parts the game joins, each on its own: one added under a node it
    // holds would hold itself, whether or not the window draws it.
    for (SoNode *part : {static_cast<SoNode *>(Game::currentTunnel ? Game::currentTunnel->getGraph() : nullptr),
                         Ship::root, Chamber::root, Panel::root})
        if (part && suitetest::holdsItself(part)) {
            fprintf(stderr, "a part of the game holds itself\n");
            abort();
        }
}

void play(DrawingView &view, bool skipAnimation) {
    Options o;
    o.soundOn = 0;
    o.playerName = "fuzzer";
    o.gameSeed = 5;
    o.skipAnimation = skipAnimation;
    Game::setUp(o, &view);
    srand48(5);
    Setup::init();
    Game::textureTimeCB(nullptr, nullptr);
    Setup::texEnabled = 0;
    Game::startGame();
    ringAlarms();
    fly(40);
    if (Game::flying())
        Game::frameTimer->unschedule();
    Game::beginLevel(Game::currentLevel + 1, 1);
    ringAlarms();
    fly(20);
    suitetest::applyActions(Game::mainGraph);
    suitetest::applyActions(Game::overlayGraph);
    Game::endGame();
    view.redrawNow();
}

void cleanUp() {
    if (Game::frameTimer)
        Game::frameTimer->unschedule();
    if (Game::levelAlarm)
        Game::levelAlarm->unschedule();
    dropGameObjects();
    for (SoNode **graph : {&Mine::sceneRoot, &Ring::sceneRoot}) {
        if (*graph)
            (*graph)->unref();
        *graph = nullptr;
    }
    SoDB::setRealTimeInterval(SbTime(1.0 / 12));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    const voidrunnerfuzz::SceneInPlace scene(files, fileCount, data, size);
    if (scene.which < 0)
        return 0;
    DrawingView view;
    play(view, data[0] / fileCount % 2 != 0);
    cleanUp();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() { return voidrunnerfuzz::shippedSeeds(files, fileCount); }
