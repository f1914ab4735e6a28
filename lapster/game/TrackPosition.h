#ifndef LAPSTER_TRACK_POSITION_H
#define LAPSTER_TRACK_POSITION_H

// Where a car is along the track, and where that is in the world.
//
// distance: its whole part, modulo the number of segments, is the segment,
// and its fraction the progress through it (0 at the start, 1 at the end,
// whatever the segment's length); it keeps growing over laps, so lap k
// covers k n to (k + 1) n. lane: 0 to 5 on the road, fractional while
// changing lanes; the cars also use -1, 6 and 7 off the road.
//
// As the rate of a motion step the same record holds the speed in track
// units per second (distance) and the lane speed in lanes per second (lane).

#include <Inventor/SbLinear.h>

struct TrackPosition {
    float distance = 0;
    float lane = 0;

    TrackPosition() = default;
    TrackPosition(float distance, float lane) : distance(distance), lane(lane) {}
};

struct WorldPosition {
    SbVec3f position{0, 0, 0};
    SbRotation orientation = SbRotation::identity(); // identity: travelling along -Z
};

// World units from a segment's centre line to the centre of a lane.
inline float laneOffset(float lane) { return 10 * lane - 25; }

#endif
