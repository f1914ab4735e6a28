#ifndef LAPSTER_FUZZ_FUZZ_RACE_H
#define LAPSTER_FUZZ_FUZZ_RACE_H

// What lapster's fuzz targets share: the toolkit with the race's classes,
// run in a scratch folder that holds the cars' and segments' geometry, and
// a headless game in free driving with one robot car on a given track.

#include "game/GameState.h"

#include <memory>

class Network;
class Track;

// Once per process: initialises the toolkit and the game's classes and
// changes into the scratch folder, so give corpus folders as absolute paths.
void enterFuzzFolder();

class FuzzRace {
  public:
    // The game runs on `track`; with a network, messages go through it.
    explicit FuzzRace(Track *track, Network *network = nullptr);
    ~FuzzRace();
    FuzzRace(const FuzzRace &) = delete;
    FuzzRace &operator=(const FuzzRace &) = delete;

    // One frame of the race, 0.02 s after the last.
    void frame();

    GameState game;

  private:
    double now = 1000;
};

#endif
