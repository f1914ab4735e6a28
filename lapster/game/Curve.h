#ifndef LAPSTER_CURVE_H
#define LAPSTER_CURVE_H

// A curved piece of track: an arc of `angle` (a fraction of a full turn)
// about a centre `radius` track units to the left (positive) or right
// (negative, with a negative angle). Its road is built from the fields.

#include "game/TrackSegment.h"

#include <Inventor/fields/SoSFFloat.h>

class SoTransform;

class Curve : public TrackSegment {
    SO_NODE_HEADER(Curve);

  public:
    SoSFFloat radius;
    SoSFFloat angle;

    static void initClass();
    Curve();
    Curve(float radius, float angle);

    void link(SbVec3f &position, SbRotation &heading, TrackSegment *next, TrackSegment *previous,
              int index) override;
    void getWorldPosition(const TrackPosition &position, WorldPosition &result) override;
    float getCurvature(const TrackPosition &position) override;
    float getLength(const TrackPosition &position) override;

    void constructSceneGraph() override;

    // The most turns a bend may sweep: more is no track, and its road would
    // take millions of steps (and a step count beyond an int).
    static constexpr float MOST_TURNS = 16;
    // Arc steps of the road for a swept angle (fraction of a turn); none for
    // an angle beyond MOST_TURNS or not a number.
    static int arcSteps(float angle);
    // The speed limit (track units per second, against 40 x speed) at a lane.
    float speedLimit(float lane) const;

  protected:
    float advance(const TrackPosition &position, const TrackPosition &rate, double seconds,
                  float &speedLimit) override;
    ~Curve() override;
};

#endif
