#ifndef PANOSCOPE_SLIDER_TRACK_H
#define PANOSCOPE_SLIDER_TRACK_H

// Where a GL slider's track and thumb lie, in the slider's pixel coordinates
// (origin bottom left), and which value a pointer position stands for.

#include <Inventor/SbLinear.h>

struct SliderTrack {
    // The coloured track: its lower left corner is fixed, its upper right
    // follows the window size.
    short xMin = 8, yMin = 8, xMax = 8, yMax = 8;
    // The thumb, 15 pixels wide around its centre.
    short thumbXMin = 1, thumbYMin = 1, thumbXMax = 15, thumbYMax = 13;
    short thumbCentre = 8;

    void resize(const SbVec2s &size);
    // Moves the thumb to the place of a value from 0 to 1.
    void placeThumb(float value);
    // Strictly inside the thumb rectangle.
    bool insideThumb(short x, short y) const;
    // False on a slider too narrow to have a track: no value can be read there.
    bool hasTrack() const { return xMax > xMin; }
    // The value under the pointer x, less a grab offset; not clamped.
    float valueAt(short x, short grabOffset) const;
};

#endif
