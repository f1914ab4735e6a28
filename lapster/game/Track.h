#ifndef LAPSTER_TRACK_H
#define LAPSTER_TRACK_H

// The race track: the segments of a track file in driving order, linked
// into a loop. It answers every question about positions along it (where
// a motion step ends, where that is in the world, how sharp the bend is,
// whether a car stands at its lane's finish window) and hands out the
// start-grid slots of a count-down.

#include "game/TrackPosition.h"

#include <Inventor/SbPList.h>
#include <Inventor/SbTime.h>
#include <Inventor/SoLists.h>

#include <string>

class Car;
class SoSeparator;
class TrackSegment;

class Track : public SoNodeList {
  public:
    Track();
    virtual ~Track();

    // Reads "ShortTrack.iv" (non-zero) or "LongTrack.iv" from the working
    // folder, links it and returns its root (unreferenced; the caller adds
    // it to its scene). A second call returns the same root. Null, with a
    // message on standard error, when the file does not give a usable loop.
    virtual SoSeparator *getTrack(int shortTrack);
    // The same for a scene already read; used by getTrack and by tests.
    SoSeparator *setUpTrack(SoSeparator *root, std::string &error);

    int segmentCount() const { return getLength(); }
    // The segment that holds a distance: its whole part modulo the count,
    // never negative; null for a distance that is not a finite number or
    // on a track without segments.
    TrackSegment *segmentAt(float distance) const;

    void getNewPosition(const TrackPosition &position, const TrackPosition &rate, const SbTime &elapsed,
                        TrackPosition &newPosition, float &speedLimit) const;
    void getWorldPosition(const TrackPosition &position, WorldPosition &result) const;
    float getCurvature(const TrackPosition &position) const;
    float getSegmentLength(const TrackPosition &position) const;

    SbBool atFinishLine(const TrackPosition &position) const;
    void assignStartingPosition(const TrackPosition &requested, TrackPosition &gridSlot);
    void clearStartingPositions();
    int gridCount(int lane) const { return laneGridCounts[lane]; }

    void addCar(Car *car);
    void removeCar(Car *car);

    SoSeparator *trackRoot = nullptr;
    SoSeparator *carsSeparator = nullptr;

  private:
    int laneGridCounts[6] = {0, 0, 0, 0, 0, 0};
};

#endif
