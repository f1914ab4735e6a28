#include "game/TrackSegment.h"

#include <Inventor/nodes/SoTransform.h>

#include <cmath>

SO_NODE_ABSTRACT_SOURCE(TrackSegment);

void TrackSegment::initClass() {
    if (classTypeId == SoType::badType())
        SO_NODE_INIT_ABSTRACT_CLASS(TrackSegment, SoSeparator, "Separator");
}

TrackSegment::TrackSegment() {
    SO_NODE_CONSTRUCTOR(TrackSegment);
    renderCaching = OFF;
}

TrackSegment::~TrackSegment() {}

const char *const TrackSegment::generatedName = "TrackSegmentGenerated";

SbBool TrackSegment::readInstance(SoInput *in, unsigned short flags) {
    SbBool ok = SoSeparator::readInstance(in, flags);
    for (int i = getNumChildren() - 1; i >= 0; i--)
        if (getChild(i)->getName() == generatedName)
            removeChild(i);
    constructSceneGraph();
    return ok;
}

void TrackSegment::storeLink(const SbVec3f &position, const SbRotation &heading, TrackSegment *next,
                             TrackSegment *previous, int index) {
    nextSegment = next;
    previousSegment = previous;
    segmentIndex = index;
    startPosition = position;
    startOrientation = heading;
    if (placement != nullptr) {
        placement->translation = startPosition;
        placement->rotation = startOrientation;
    }
}

void TrackSegment::moveThrough(TrackSegment *next, TrackSegment *previous, const TrackPosition &position,
                               const TrackPosition &rate, const SbTime &elapsed, float e, TrackPosition &newPosition,
                               float &speedLimit) {
    const float f = fraction(position.distance);
    const float m = float(rate.lane * elapsed.getValue());
    if (f + e > 1) {
        const float g = (1 - f) / e;
        // Exactly the segment's end: a sum that rounds short would leave the
        // distance naming this segment while the next one moves it.
        TrackPosition handOver(std::floor(position.distance) + 1, position.lane + m * g);
        newPosition = handOver;
        next->getNewPosition(handOver, rate, elapsed * double(1 - g), newPosition, speedLimit);
    } else if (f + e < 0) {
        // Backwards over the start: land a little inside the previous segment.
        const float g = f / -e;
        TrackPosition handOver(std::floor(position.distance) - 0.01f, position.lane + m * g);
        newPosition = handOver;
        previous->getNewPosition(handOver, rate, elapsed * double(1 - g), newPosition, speedLimit);
    } else {
        newPosition = TrackPosition(position.distance + e, position.lane + m);
    }
}
