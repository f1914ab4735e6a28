/*
 * Computes the colour wheel's vertices and colours and converts between pointer offsets and hue
 * and saturation. Geometry and colours share one index order, the centre and then ring by ring, so
 * they can be paired entry by entry; resize has to run before positions mean anything.
 */
#include "colour/WheelDisc.h"

#include <cmath>

namespace {
const float angleStep = 0.19634955f; // 2 pi / 32
} // namespace

WheelDisc::WheelDisc() : radius(0) {
    centre[0] = centre[1] = 0;
    for (int i = 0; i < NUM_VERTICES; i++)
        geometry[i].setValue(0, 0);
}

void WheelDisc::resize(const SbVec2s &size) {
    int m = size[0] < size[1] ? size[0] : size[1];
    // A 100 by 80 widget gets radius 31 and centre (50, 40); below 20 pixels no disc is left.
    radius = short(m / 2 - 9);
    centre[0] = short(size[0] / 2);
    centre[1] = short(size[1] / 2);

    geometry[0].setValue(centre[0], centre[1]);
    for (int i = 1; i <= RINGS; i++) {
        float r = float(i) * radius / RINGS;
        for (int k = 0; k < RING_ENTRIES; k++) {
            float angle = angleStep * k;
            geometry[1 + (i - 1) * RING_ENTRIES + k].setValue(centre[0] + r * cosf(angle),
                                                             centre[1] + r * sinf(angle));
        }
    }
}

void WheelDisc::makeWheelColors(SbColor *colors, float value) {
    colors[0].setValue(value, value, value);
    for (int i = 1; i <= RINGS; i++) {
        SbColor *ring = colors + 1 + (i - 1) * RING_ENTRIES;
        for (int k = 0; k < RING_ENTRIES - 1; k++)
            ring[k].setHSVValue(k * 0.03125f, 0.2f * i, value);
        // The last entry repeats the first, closing the ring without a hue seam.
        ring[RING_ENTRIES - 1] = ring[0];
    }
}

SbBool WheelDisc::acceptsPress(int dx, int dy) const {
    // Five pixels beyond the rim still count.
    int reach = radius + 5;
    return hasDisc() && dx * dx + dy * dy < reach * reach;
}

SbBool WheelDisc::moveMarker(int dx, int dy, float hsv[3]) const {
    if (!hasDisc())
        return FALSE;
    // With radius 20, offset (0, -10) gives saturation 0.5 and, after the negative angle is
    // wrapped, hue 0.75.
    float s = sqrtf(float(dx * dx + dy * dy)) / radius;
    if (s > 1)
        s = 1;
    float angle = atan2f(float(dy), float(dx));
    if (angle < 0)
        angle += 2 * float(M_PI);
    float h = angle / (2 * float(M_PI));
    if (h == hsv[0] && s == hsv[1])
        return FALSE;
    hsv[0] = h;
    hsv[1] = s;
    return TRUE;
}

void WheelDisc::markerPosition(const float hsv[3], short &x, short &y) const {
    float r = hsv[1] * radius;
    float angle = 2 * float(M_PI) * hsv[0];
    x = short(centre[0] + int(cosf(angle) * r));
    y = short(centre[1] + int(sinf(angle) * r));
}
