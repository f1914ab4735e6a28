// Datagrams from the network into a headless game, as a fuzz target: an
// input is a run of datagrams, each [length][source][bytes], dispatched in
// turn with a frame of the race after each. Whatever arrives, the game
// drops it or takes it, and goes on without a fault.

#include "game/Curve.h"
#include "game/GameState.h"
#include "game/LODD.h"
#include "game/Network.h"
#include "game/RobotCar.h"
#include "game/Setup.h"
#include "game/Simulation.h"
#include "game/Sky.h"
#include "game/StartFinish.h"
#include "game/Track.h"
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class SilentTransport : public NetworkTransport {
  public:
    bool send(const unsigned char *, size_t) override { return true; }
    int receive(unsigned char *, size_t, uint32_t &) override { return -1; }
};

Track *track = nullptr;

void initOnce() {
    if (track != nullptr)
        return;
    suitetest::initToolkit();
    initGameClasses();
    CarPlayer::hostAddr = 0x0a000001;
    // The cars' geometry comes from the working folder.
    static suitetest::TempDir folder;
    const std::string car = "#Inventor V2.0 ascii\nSeparator { Cube { } }\n";
    for (int i = 1; i <= 8; i++)
        folder.write("car" + std::to_string(i) + ".iv", car);
    folder.write("robotCar.iv", car);
    if (chdir(folder.path().c_str()) != 0)
        abort();
    SoDB::createGlobalField("trackType", SoSFInt32::getClassTypeId());
    SoSeparator *root = suitetest::readScene("Separator { StartFinish { length 1 } Curve { radius 1 angle 0.5 }"
                                             " Straight { length 1 } Curve { radius 1 angle 0.5 } }");
    root->ref();
    track = new Track;
    std::string error;
    if (track->setUpTrack(root, error) == nullptr)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    GameState game;
    Network network(7, std::make_unique<SilentTransport>());
    game.network = &network;
    game.track = track;
    double now = 1000;
    game.clock = [&now] { return SbTime(now); };
    game.clockBase = SbTime::zero();
    game.gameMode = static_cast<SoSFInt32 *>(SoDB::createGlobalField("GameMode", SoSFInt32::getClassTypeId()));
    game.gameMode->setValue(freeDriving);
    RobotCar::roboList.truncate(0);
    RobotCar::robotCarNum = 16;
    RobotCar *robot = new RobotCar;
    game.addCar(robot, 1);
    track->addCar(robot);

    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = data[at];
        // Four peers and, now and then, a datagram posing as this host.
        const uint32_t source = data[at + 1] % 8 == 7 ? CarPlayer::hostAddr : 0x0a000002u + data[at + 1] % 4;
        at += 2;
        const size_t take = std::min(length, size - at);
        dispatchDatagram(data + at, take, source, &game);
        at += take;
        now += 0.02;
        simulateFrame(&game);
    }
    while (game.carCount() > 0) {
        Car *car = game.car(0);
        game.removeCar(car);
        track->removeCar(car);
        delete car;
    }
    return 0;
}
