#ifndef COGBENCH_TESTS_BELL_SCENE_H
#define COGBENCH_TESTS_BELL_SCENE_H

// A wheel that drives a strut and a bell: the strut's start and the bell's
// first end both ride on the wheel's rim axle, the bell's other end stands
// above the wheel. Turning the rim up past about 36 degrees brings the
// bell's arrows into overlap; on past 144 degrees they part again. Shared
// by the headless test and the window test, which turns the wheel for real.

#include <Inventor/SbLinear.h>

#include <cmath>

#include <string>

namespace bellscene {

const SbVec3f wheelCentre(-1.5f, 1, 0);
const float wheelRadius = 1;
const SbVec3f strutEnd(1.5f, 1, 0);
const SbVec3f bellTop(-1.5f, 3.2f, 0);
const float arrowLength = 0.9f;

// The rim at a turn of angle radians.
inline SbVec3f rimAt(float angle) {
    return wheelCentre + SbVec3f(wheelRadius * std::cos(angle), wheelRadius * std::sin(angle), 0);
}

inline std::string text(const std::string &bellSound = "sounds/bell.aiff") {
    return "#Inventor V2.0 ascii\n"
           "Separator {\n"
           "  Wheel { origin -1.5 1 0 radius 1\n"
           "    originAxle Axle { origin -1.5 1 0 }\n"
           "    inertAxle DEF rim Axle { origin -0.5 1 0 pinActivationDist -1 } }\n"
           "  Strut { origin -0.5 1 0 endPoint 1.5 1 0\n"
           "    originAxle Axle { origin -0.5 1 0 leadingAxle USE rim }\n"
           "    endPointAxle Axle { origin 1.5 1 0 } }\n"
           "  Bell { origin -0.5 1 0 endPoint -1.5 3.2 0 soundFileName \"" +
           bellSound +
           "\"\n"
           "    arrow1 Arrow { length 0.9 originAxle Axle { origin -0.5 1 0 leadingAxle USE rim } }\n"
           "    arrow2 Arrow { length 0.9 originAxle Axle { origin -1.5 3.2 0 } } }\n"
           "}\n";
}

} // namespace bellscene

#endif
