#ifndef LAPSTER_GAME_STATE_H
#define LAPSTER_GAME_STATE_H

// The one state of a running game, handed to every callback of it: the
// game clock, the cars, the track, the network and the heads-up display.
// Game time is the time of day minus clockBase; copies pull their clocks
// to the most advanced peer, so game times in messages compare.

#include <Inventor/SbLinear.h>
#include <Inventor/SbPList.h>
#include <Inventor/SbString.h>
#include <Inventor/SbTime.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

class Car;
class Network;
class SoIdleSensor;
class SoPerspectiveCamera;
class SoSFInt32;
class Track;
struct CarPlayer;

// The race modes, the values of the global field "GameMode".
enum GameMode {
    startScreens = 0,
    freeDriving = 1,
    countDown = 2,
    racing = 3,
    playerFinished = 4,
    raceOver = 5,
};

class GameState {
  public:
    GameState();

    Car *findCar(const CarPlayer &player) const;
    void addCar(Car *car, int isPlayer);
    void removeCar(Car *car);
    void sortCars();
    void displayPlaces();
    void displayPointTotals();

    // A global field of the data by name and type; null, warned about
    // once, when it is missing or of another type.
    template <class Field> static Field *globalField(const std::string &name);

    int carCount() const { return cars.getLength(); }
    Car *car(int i) const { return static_cast<Car *>(cars[i]); }
    int mode() const;
    void setMode(int mode);

    // The time of day; the frame, the handlers and the set-up all ask here,
    // so tests can run a game on a clock of their own.
    SbTime timeOfDay() const { return clock ? clock() : SbTime::getTimeOfDay(); }
    SbTime gameTime() const { return timeOfDay() - clockBase; }

    SbTime clockBase;
    SbTime lastFrameTime = SbTime::zero();
    SbTime lastBroadcastTime;
    SbTime raceStart = SbTime::zero();
    // The host whose player began the count-down this copy follows: this
    // host, or the peer whose start it took. Its cars take the grid first.
    uint32_t countDownHost = 0;
    float countdownLength = 45;
    int carNumber = -1;
    Network *network = nullptr;
    Track *track = nullptr;
    SoPerspectiveCamera *camera = nullptr;
    SbVec3f carBox[8];
    int finishedCount = 0;
    int quiet = 0;
    int showNames = 1;
    SbString playerName;
    Car *playerCar = nullptr;
    int cameraHeightStep = 10;
    int cameraDistanceStep = 10;
    SoSFInt32 *gameMode = nullptr;
    SoIdleSensor *simulationSensor = nullptr;
    SbPList cars;
    std::function<SbTime()> clock;

    // Remote cars this copy keeps at most; joins beyond are refused.
    static constexpr int maxRemoteCars = 64;
    // The faults of peers' messages told of, each once per sender and
    // field, so that a peer repeating one does not flood the terminal.
    std::set<std::string> toldPeerFaults;
    int lastShownPlace = -1;
    int pointTotalTick = 0;
};

#endif
