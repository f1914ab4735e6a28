/*
 * Steers the ship in tests by working out where a player would hold the cursor: it aims at a point
 * on the axis 12 units ahead and turns the roll and pitch needed into an offset from the centre.
 */
#include "tests/Autopilot.h"

#include "game/Ship.h"
#include "game/Tunnel.h"

#include <algorithm>
#include <cmath>

namespace {

// The point `ahead` units down the axis from the point of it nearest to p.
SbVec3f axisAhead(const Tunnel &tunnel, const SbVec3f &p, float ahead) {
    // After the last section currentSection equals numSections, so the index is limited.
    int i = std::min(tunnel.currentSection, tunnel.numSections - 1);
    const TunnelSection *s = &tunnel.sections[size_t(i)];
    SbVec3f a = s->end - s->start;
    float along = (p - s->start).dot(a) / a.dot(a) * std::sqrt(a.dot(a)) + ahead;
    // Distance beyond a section's end carries over into the next; past the last one the axis is
    // simply extended.
    while (along > s->length && i + 1 < tunnel.numSections) {
        along -= s->length;
        s = &tunnel.sections[size_t(++i)];
    }
    a = s->end - s->start;
    a.normalize();
    return s->start + a * along;
}

short clampTo(float v, float limit) { return short(std::max(-limit, std::min(limit, v))); }

} // namespace

SbVec2s autopilotCursor(const SbVec2s &centre) {
    if (Ship::tunnel == nullptr)
        return centre;
    const Motion &m = Ship::motion;
    const SbVec3f right = m.forward.cross(m.up);
    const SbVec3f v = axisAhead(*Ship::tunnel, Ship::position, 12) - Ship::position;
    float x = v.dot(right), y = v.dot(m.up);
    const float z = v.dot(m.forward);
    float sign = 1;
    if (y < 0) { // pitch down rather than roll over
        x = -x;
        y = -y;
        sign = -1;
    }
    const float lateral = std::sqrt(x * x + y * y);
    // Close to the target line the roll angle would jump about, so small offsets give none.
    const float roll = lateral < 0.02f ? 0 : std::atan2(x, y);
    const float pitch = sign * std::atan2(lateral, std::max(z, 1.0f));
    // With a centre of 450 the offset stays within 449, keeping the cursor between 1 and 899.
    return SbVec2s(short(centre[0] + clampTo(0.3f * roll / 0.001f, centre[0] - 1)),
                   short(centre[1] + clampTo(0.3f * pitch / 2.5e-5f, centre[1] - 1)));
}
