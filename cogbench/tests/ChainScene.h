#ifndef COGBENCH_TESTS_CHAIN_SCENE_H
#define COGBENCH_TESTS_CHAIN_SCENE_H

// A long mechanism in a scene file: a running motor at the origin with the
// wheel's centre axle on its axle, the rim axle at (1, 0, 0), then n rigid
// struts along +x, each one's origin axle led by the end axle before it. The
// motor turns at `speed` radians a second (its own default is 1).

#include <cstdio>
#include <string>

const float CHAIN_LINK_LENGTH = 0.5f;
const float CHAIN_WHEEL_RADIUS = 1;

inline std::string chainScene(int n, float speed = 1) {
    std::string s = "#Inventor V2.1 ascii\n\nSeparator {\n  RotorMotor { on TRUE";
    char buffer[320];
    if (speed != 1) {
        snprintf(buffer, sizeof buffer, " speedStick RotateDiscDragger { rotation 0 0 1 %g }", speed);
        s += buffer;
    }
    s += " axle DEF motor Axle { origin 0 0 0 } }\n"
         "  Wheel { radius 1\n"
         "    originAxle Axle { origin 0 0 0 leadingAxle USE motor }\n"
         "    inertAxle DEF link0 Axle { origin 1 0 0 } }\n";
    for (int i = 0; i < n; i++) {
        const float x = CHAIN_WHEEL_RADIUS + CHAIN_LINK_LENGTH * i;
        snprintf(buffer, sizeof buffer,
                 "  RigidStrut { origin %g 0 0\n"
                 "    originAxle Axle { origin %g 0 0 leadingAxle USE link%d }\n"
                 "    endPointAxle DEF link%d Axle { origin %g 0 0 pinActivationDist -1 } }\n",
                 x, x, i, i + 1, x + CHAIN_LINK_LENGTH);
        s += buffer;
    }
    return s + "}\n";
}

#endif
