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

void TrackSegment::getNewPosition(const TrackPosition &position, const TrackPosition &rate, const SbTime &elapsed,
                                  TrackPosition &newPosition, float &speedLimit) {
    // A loop rather than each segment calling the next: a long step over
    // short segments goes through many. It ends where the distance no longer
    // moves (so far out that a float cannot tell a segment's end from its
    // start) and after more crossings than any step the track allows.
    constexpr int mostCrossings = 1 << 17;
    TrackSegment *segment = this;
    TrackPosition at = position;
    // In seconds rather than SbTime, whose microseconds would round every
    // share of a long step.
    double left = elapsed.getValue();
    for (int crossings = 0; crossings < mostCrossings; crossings++) {
        const float e = segment->advance(at, rate, left, speedLimit);
        const float f = fraction(at.distance);
        const float m = float(rate.lane * left);
        float g;
        TrackPosition handOver;
        if (f + e > 1) {
            g = (1 - f) / e;
            // Exactly the segment's end: a sum that rounds short would leave
            // the distance naming this segment while the next one moves it.
            handOver = TrackPosition(std::floor(at.distance) + 1, at.lane + m * g);
            segment = segment->nextSegment;
        } else if (f + e < 0) {
            // Backwards over the start: land a little inside the previous segment.
            g = f / -e;
            handOver = TrackPosition(std::floor(at.distance) - 0.01f, at.lane + m * g);
            segment = segment->previousSegment;
        } else {
            newPosition = TrackPosition(at.distance + e, at.lane + m);
            return;
        }
        newPosition = handOver;
        if (segment == nullptr || handOver.distance == at.distance)
            return;
        at = handOver;
        left *= double(1 - g);
    }
}
