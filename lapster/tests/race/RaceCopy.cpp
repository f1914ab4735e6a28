// One copy of the race without a window, for the tests that race copies
// against each other over real multicast: the game's own state, frames,
// network and protocol, with a scripted driver in place of the mouse.
//
//   lapster_race_copy CAR_NUMBER NAME SPEED LANE SECONDS
//
// Run in a folder with "ShortTrack.iv" and the car geometry. The driver
// stands in its lane's finish window, which starts a count-down (two
// seconds of game time), then drives the race at SPEED. The game clock runs
// eight times faster than the wall clock, so a race takes seconds. At race
// end, or after SECONDS, it prints every car in race order:
//   place <k> <address> <number> <points>

#include "game/Curve.h"
#include "game/GameState.h"
#include "game/LODD.h"
#include "game/Network.h"
#include "game/RaceCar.h"
#include "game/Setup.h"
#include "game/Simulation.h"
#include "game/Sky.h"
#include "game/StartFinish.h"
#include "game/Straight.h"
#include "game/Track.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoSeparator.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr double timeScale = 8;

SbTime scaledNow() {
    static const double start = SbTime::getTimeOfDay().getValue();
    return SbTime((SbTime::getTimeOfDay().getValue() - start) * timeScale + 1000);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s CAR_NUMBER NAME SPEED LANE SECONDS\n", argv[0]);
        return 2;
    }
    const int number = atoi(argv[1]);
    const float speed = float(atof(argv[3]));
    const float lane = float(atof(argv[4]));
    const double seconds = atof(argv[5]);
    SoDB::init();
    initGameClasses();
    SoDB::createGlobalField("trackType", SoSFInt32::getClassTypeId());

    GameState game;
    game.clock = scaledNow;
    game.clockBase = game.lastBroadcastTime = game.timeOfDay();
    game.countdownLength = 2;
    game.gameMode = static_cast<SoSFInt32 *>(SoDB::createGlobalField("GameMode", SoSFInt32::getClassTypeId()));
    game.track = new Track;
    SoSeparator *root = game.track->getTrack(1);
    if (root == nullptr)
        return 1;
    root->ref();
    game.network = new Network(3);
    const float n = float(game.track->segmentCount());

    RaceCar *player = new RaceCar(CarPlayer(0, uint8_t(number)), argv[2], 0);
    game.addCar(player, 1);
    game.track->addCar(player);
    player->packetUpdate(SbTime::zero(), 2 * n - 0.5f, lane, 0, 0, (signed char)lane, -40);
    player->lastUpdateTime = player->baseTime = game.gameTime();
    game.setMode(freeDriving);

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::chrono::steady_clock::time_point overAt{};
    while (std::chrono::steady_clock::now() < end) {
        game.network->readPending(&game);
        const int mode = game.mode();
        // Wait at the line for a peer, then for the start; then race.
        player->setSpeed(mode == freeDriving || mode == countDown ? 0 : speed);
        const int crashedBefore = player->crashing;
        simulateFrame(&game);
        if (game.mode() != mode)
            fprintf(stderr, "mode %d at %.2f, distance %.2f\n", game.mode(), game.gameTime().getValue(),
                    player->position.distance);
        if (player->crashing && !crashedBefore)
            fprintf(stderr, "crash at %.2f\n", player->position.distance);
        if (game.mode() == raceOver && overAt == std::chrono::steady_clock::time_point{})
            overAt = std::chrono::steady_clock::now();
        // A moment more for the others' point totals.
        if (overAt != std::chrono::steady_clock::time_point{} &&
            std::chrono::steady_clock::now() - overAt > std::chrono::milliseconds(400))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    game.sortCars();
    printf("mode %d\n", game.mode());
    for (int i = 0; i < game.carCount(); i++)
        printf("place %d %08x %d %d\n", i + 1, game.car(i)->player->address, game.car(i)->player->number,
               game.car(i)->points);
    return 0;
}
