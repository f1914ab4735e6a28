// One input as one of Voidrunner's scene files, as a fuzz target: the first
// byte picks the file (the chamber, the blaster, a meter, the panel, the
// tunnel or the start screen), the rest stands in for it beside the shipped others, and the
// part of the game built from it goes through what a level does with it,
// its graph then traversed, without a fault. Seeds: the shipped files.

#include "game/Blaster.h"
#include "game/Chamber.h"
#include "game/HighScore.h"
#include "game/Meter.h"
#include "game/Panel.h"
#include "game/Setup.h"
#include "game/Tunnel.h"

#include "fuzz/ScratchScenes.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <cstdlib>

namespace {

const char *const files[] = {"Chamber.iv", "Blaster.iv", "Meter.iv", "Panel.iv", "Tunnel.iv", "Setup.iv"};
constexpr int fileCount = int(sizeof files / sizeof files[0]);

void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    voidrunnerfuzz::scratchFolder();
}

void traverse(SoNode *graph) { suitetest::applyActions(graph); }

void chamber() {
    Chamber::init(3);
    Chamber::animateMain(3);
    for (int i = 0; i < Chamber::numDoors; i++)
        Chamber::doorNumber(i);
    Chamber::animateMain(Chamber::doorNumber((Chamber::chosenDoor + 1) % Chamber::numDoors));
    Chamber::animateDoor();
    Chamber::getMainAnimationTime();
    Chamber::getDoorAnimationTime();
    traverse(Chamber::root);
    Chamber::cleanUp();
}

void blaster() {
    Blaster gun;
    gun.setTunnel(nullptr);
    Motion ship;
    ship.dt = 0.3f;
    gun.setFiring(1);
    for (int i = 0; i < 12; i++) {
        ship.to += SbVec3f(0, 0, -1);
        gun.update(&ship);
    }
    traverse(gun.getGraph());
    gun.setTunnel(nullptr);
}

void meter() {
    Meter gauge(0.5f, 0.2f, 0.8f);
    for (float v : {0.0f, 0.1f, 0.5f, 0.9f, 2.0f, -1.0f})
        gauge.setValue(v);
    traverse(gauge.getGraph());
}

void panel() {
    Panel::init();
    Panel::reset();
    Panel::setLevel(4);
    Panel::setScore(1234);
    Panel::addScore(10);
    Panel::setElapsedTime(SbTime(75.0));
    Panel::setEnergy(0.1f);
    Panel::setDistance(0.5f);
    Panel::setSpeed(0.7f);
    Panel::setCentering(0.3f);
    Panel::display(1);
    Panel::displayEndLevel(1);
    Panel::displayEnd();
    Panel::displayNothing();
    traverse(Panel::root);
    Panel::cleanUp();
}

void setup() {
    // The table as a finished game enters it, kept in the scratch folder.
    HighScore::init(voidrunnerfuzz::scratchFolder().file("scores").c_str());
    Setup::playerName = "a player with a rather long name";
    Setup::init();
    Setup::getGraph();
    Panel::level = 7;
    Panel::score = 4321;
    Setup::displayHighScores();
    Setup::restart();
    traverse(Setup::root);
    Setup::cleanUp();
}

void tunnel(int level) {
    srand48(level);
    Tunnel t(level);
    Motion ship;
    ship.dt = 0.05f;
    for (int i = 0; i < 40; i++) {
        ship.from = ship.to;
        ship.to += SbVec3f(0, 0, -2);
        t.updateShip(&ship);
    }
    traverse(t.getGraph());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    const voidrunnerfuzz::SceneInPlace scene(files, fileCount, data, size);
    switch (scene.which) {
    case -1: break;
    case 0: chamber(); break;
    case 1: blaster(); break;
    case 2: meter(); break;
    case 3: panel(); break;
    case 4: tunnel(1 + data[0] / fileCount % 5); break;
    default: setup(); break;
    }
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() { return voidrunnerfuzz::shippedSeeds(files, fileCount); }
