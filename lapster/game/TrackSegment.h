#ifndef LAPSTER_TRACK_SEGMENT_H
#define LAPSTER_TRACK_SEGMENT_H

// One piece of a race track: a separator node whose subclasses know their
// shape. Segments are linked into a loop once the track is read; each
// moves positions through itself and hands them over to its neighbours.
// Inside a segment travel is along local -Z, +X is right, +Y up; one track
// unit is 100 world units.

#include "game/TrackPosition.h"

#include <Inventor/SbTime.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cmath>

class SoTransform;

class TrackSegment : public SoSeparator {
    SO_NODE_ABSTRACT_HEADER(TrackSegment);

  public:
    static void initClass();

    // Records the neighbours and the segment's start, then advances the
    // running position and heading to its end.
    virtual void link(SbVec3f &position, SbRotation &heading, TrackSegment *next, TrackSegment *previous,
                      int index) = 0;
    // The position after `elapsed` at `rate`, handed over across segment
    // ends; speedLimit is lowered to the limit of every curve entered.
    void getNewPosition(const TrackPosition &position, const TrackPosition &rate, const SbTime &elapsed,
                        TrackPosition &newPosition, float &speedLimit);
    virtual void getWorldPosition(const TrackPosition &position, WorldPosition &result) = 0;
    // Signed radius in world units at the position's lane; 1000 on straights.
    virtual float getCurvature(const TrackPosition &position) = 0;
    // Length in track units at the position's lane.
    virtual float getLength(const TrackPosition &position) = 0;

    // Builds the segment's look from its fields; run after reading.
    virtual void constructSceneGraph() {}

    // The name of the children a segment builds itself. A segment written
    // out and read again (as the guarded reader does with some files) drops
    // them before building them anew.
    static const char *const generatedName;

    int segmentIndex = -1;
    TrackSegment *nextSegment = nullptr;
    TrackSegment *previousSegment = nullptr;
    SbVec3f startPosition{0, 0, 0};
    SbRotation startOrientation = SbRotation::identity();
    SoTransform *placement = nullptr; // carries the start position and orientation

    // Progress through the segment, in [0, 1).
    static float fraction(float distance) { return distance - std::floor(distance); }

  protected:
    TrackSegment();
    ~TrackSegment() override;
    SbBool readInstance(SoInput *in, unsigned short flags) override;
    // The bookkeeping every segment's link starts with.
    void storeLink(const SbVec3f &position, const SbRotation &heading, TrackSegment *next, TrackSegment *previous,
                   int index);

    // The fraction of this segment that `seconds` at `rate` cover from the
    // position (negative backwards); a curve lowers speedLimit to its own.
    virtual float advance(const TrackPosition &position, const TrackPosition &rate, double seconds,
                          float &speedLimit) = 0;
};

#endif
