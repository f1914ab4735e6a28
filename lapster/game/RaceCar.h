#ifndef LAPSTER_RACE_CAR_H
#define LAPSTER_RACE_CAR_H

// A human player's car, this host's or another's: one of the eight car
// geometries chosen by its number, a name label that can be shown above
// it, and a roll that shows screeching tyres and crashes.

#include "game/Car.h"

class SoNode;
class SoTransform;

class RaceCar : public Car {
  public:
    RaceCar(const CarPlayer &player, const SbString &name, int soundOn);
    ~RaceCar() override;

    SoSeparator *getCarRoot() override { return carRoot; }
    void setScreechAmount(float amount, float curvature) override;
    void addAnnotation() override;
    void removeAnnotation() override;
    void positionCar(const WorldPosition &position) override;

    void buildCar(SoSeparator *geometry);

    // Which of the eight geometries a car number uses: (number - 1) mod 8,
    // never out of range.
    static int geometryIndex(int number);
    // Reads "car1.iv" to "car8.iv" once; false, after a message, when one
    // of them gives nothing.
    static bool loadGeometries();

    SoSeparator *carRoot = nullptr;
    SoSeparator *carGeometry = nullptr;
    SoTransform *tiltTransform = nullptr;
    SoSeparator *annotation = nullptr;
};

// A car's root (referenced): its placement, its roll, its geometry.
SoSeparator *buildCarRoot(Car &car, SoTransform *&tiltTransform, SoNode *geometry);
// The screech and tilt rule that every car's look follows.
void showScreech(Car &car, SoTransform *tiltTransform, float amount, float curvature);
void placeCar(Car &car, SoTransform *tiltTransform, const WorldPosition &position);

#endif
