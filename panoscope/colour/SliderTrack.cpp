/*
 * Converts between values and pixels on a track set 8 pixels inside the window: width 110 gives
 * xMax 101, so value 0.5 centres the thumb at 54.
 */
#include "colour/SliderTrack.h"

void SliderTrack::resize(const SbVec2s &size) {
    xMax = size[0] - 9;
    yMax = size[1] - 9;
}

void SliderTrack::placeThumb(float value) {
    thumbCentre = short(xMin + int(value * (xMax - xMin)));
    thumbXMin = short(thumbCentre - 7);
    thumbXMax = short(thumbCentre + 7);
}

bool SliderTrack::insideThumb(short x, short y) const {
    return x > thumbXMin && x < thumbXMax && y > thumbYMin && y < thumbYMax;
}

float SliderTrack::valueAt(short x, short grabOffset) const {
    return float(x - xMin - grabOffset) / float(xMax - xMin);
}
