#ifndef LAPSTER_STRAIGHT_H
#define LAPSTER_STRAIGHT_H

// A straight piece of track, `length` track units long, drawn with the
// geometry of one track unit read once from "Straight.iv" and scaled.

#include "game/TrackSegment.h"

#include <Inventor/fields/SoSFFloat.h>

class SoTransform;

class Straight : public TrackSegment {
    SO_NODE_HEADER(Straight);

  public:
    SoSFFloat length;

    static void initClass();
    Straight();
    explicit Straight(float length);

    void link(SbVec3f &position, SbRotation &heading, TrackSegment *next, TrackSegment *previous,
              int index) override;
    void getWorldPosition(const TrackPosition &position, WorldPosition &result) override;
    float getCurvature(const TrackPosition &position) override;
    float getLength(const TrackPosition &position) override;

    void constructSceneGraph() override;

    static SoSeparator *sharedStuff;

  protected:
    float advance(const TrackPosition &position, const TrackPosition &rate, double seconds,
                  float &speedLimit) override;
    ~Straight() override;
    // The shared one-unit geometry of a class, read on first use; an empty
    // separator, after a message, when the file does not read.
    static SoSeparator *readSharedGeometry(const char *fileName);
};

#endif
