#ifndef COGBENCH_BAR_GEOMETRY_H
#define COGBENCH_BAR_GEOMETRY_H

// What the bar engines share: a direction in the table plane turned into the
// signed angle and the length that place and stretch a link's geometry.

#include <Inventor/SbLinear.h>

class SoEngineOutput;

namespace BarGeometry {

// The toolkit reports a rotation as a positive angle about an axis that may
// point down; this is the signed angle about +z.
float signedZAngle(const SbRotation &rotation);

// Sends, change-only, the angle from +x to d (its z ignored) and, with L the
// planar length of d, (L, 0, 0), (L, 1, 1), (L, L, 1) and (L, L, L).
void sendBar(SbVec3f d, SoEngineOutput &angle, SoEngineOutput &endPointOffset,
             SoEngineOutput &oneDScale, SoEngineOutput &twoDScale, SoEngineOutput &threeDScale);

} // namespace BarGeometry

#endif
