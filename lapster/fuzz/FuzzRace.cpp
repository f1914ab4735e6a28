/*
 * Sets up the process once and then gives each input a small race of its own. enterFuzzFolder has
 * to run before a FuzzRace is made, since it initialises the classes and writes the car files. The
 * race's clock reads a counter that only frame() advances, so timing does not depend on the
 * machine.
 */
#include "fuzz/FuzzRace.h"

#include "game/CarPlayer.h"
#include "game/RobotCar.h"
#include "game/Setup.h"
#include "game/Simulation.h"
#include "game/Track.h"
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

void enterFuzzFolder() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    initGameClasses();
    CarPlayer::hostAddr = 0x0a000001;
    static suitetest::TempDir folder;
    const std::string car = "#Inventor V2.0 ascii\nSeparator { Cube { } }\n";
    for (int i = 1; i <= 8; i++)
        folder.write("car" + std::to_string(i) + ".iv", car);
    folder.write("robotCar.iv", car);
    if (chdir(folder.path().c_str()) != 0)
        abort();
    SoDB::createGlobalField("trackType", SoSFInt32::getClassTypeId());
}

FuzzRace::FuzzRace(Track *track, Network *network) {
    game.network = network;
    game.track = track;
    game.clock = [this] { return SbTime(now); };
    game.clockBase = SbTime::zero();
    game.gameMode = static_cast<SoSFInt32 *>(SoDB::createGlobalField("GameMode", SoSFInt32::getClassTypeId()));
    game.gameMode->setValue(freeDriving);
    // The list is static and outlives a race; it is emptied before this race's robot is made.
    RobotCar::roboList.truncate(0);
    RobotCar::robotCarNum = 16;
    RobotCar *robot = new RobotCar;
    game.addCar(robot, 1);
    track->addCar(robot);
}

FuzzRace::~FuzzRace() {
    while (game.carCount() > 0) {
        Car *car = game.car(0);
        // Taken out of both game and track before deletion, so neither is left holding a deleted
        // car.
        game.removeCar(car);
        game.track->removeCar(car);
        delete car;
    }
}

void FuzzRace::frame() {
    now += 0.02;
    simulateFrame(&game);
}
