#ifndef VOIDRUNNER_TESTS_AUTOPILOT_H
#define VOIDRUNNER_TESTS_AUTOPILOT_H

// A pilot for tests that fly whole tunnels: the pointer position (window
// pixels, y upwards) that turns the ship towards the tunnel's axis a few
// units ahead, found from the ship's and the tunnel's state.

#include <Inventor/SbLinear.h>

SbVec2s autopilotCursor(const SbVec2s &centre);

#endif
