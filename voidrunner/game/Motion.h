#ifndef VOIDRUNNER_MOTION_H
#define VOIDRUNNER_MOTION_H

// Motion: one step of the ship or of a blast, and what the tunnel, its
// mines and its rings report about it. The step's owner fills from, to,
// forward, up and dt; the tunnel sets endReached, hit, safePosition and
// axisDirection; mines and rings add their effects for the ship to apply.

#include <Inventor/SbLinear.h>

struct Motion {
    SbVec3f from{0, 0, 0};
    SbVec3f to{0, 0, 0};
    SbVec3f forward{0, 0, -1};
    SbVec3f up{0, 1, 0};
    float dt = 0;
    int endReached = 0;
    int hit = 0;
    float damage = 0;
    float energyBonus = 0;
    float warpLeft = 0;
    float stealthLeft = 0;
    SbVec3f safePosition{0, 0, 0};
    SbVec3f axisDirection{0, 0, -1};
};

#endif
