/*
 * Computes the colours and points of a channel slider's ramp. One colour array is used without
 * WYSIWYG and one with it, the latter built from the current base colour; S, V and INTENSITY keep
 * both in one array. changeBaseColor() and changeWYSIWYG() store the new state first and then
 * refill the colours where the ramp depends on it, while makeRampGeometry() places the points on
 * the track.
 */
#include "colour/ColorRamp.h"

namespace {

SbColor hsvColor(float h, float s, float v) {
    SbColor c;
    c.setHSVValue(h, s, v);
    return c;
}

// The hue stops from red round to red again, with full and empty
// components written as `on` and `off`.
void hueStops(SbColor *colors, float on, float off) {
    colors[0].setValue(on, off, off);
    colors[1].setValue(on, on, off);
    colors[2].setValue(off, on, off);
    colors[3].setValue(off, on, on);
    colors[4].setValue(off, off, on);
    colors[5].setValue(on, off, on);
    colors[6].setValue(on, off, off);
}

} // namespace

ColorRamp::ColorRamp(Type type) : wysiwyg(FALSE), type(type) {
    baseColor[0] = baseColor[1] = baseColor[2] = 0;
    int numColors = getNumRampColors();
    defaultColors = new SbColor[numColors];
    wysiwygColors = (type == S || type == V || type == INTENSITY) ? defaultColors : new SbColor[numColors];
    for (int i = 0; i < numColors; i++) {
        defaultColors[i].setValue(0, 0, 0);
        wysiwygColors[i].setValue(0, 0, 0);
    }
    geometry = new SbVec2f[getNumRampPoints()];
    for (int i = 0; i < getNumRampPoints(); i++)
        geometry[i].setValue(0, 0);
    makeDefaultColors();
}

ColorRamp::~ColorRamp() {
    // The types that share hold one array under both names, and it must be deleted once.
    if (wysiwygColors != defaultColors)
        delete[] wysiwygColors;
    delete[] defaultColors;
    delete[] geometry;
}

int ColorRamp::channelComponent(Type type) {
    switch (type) {
    case R:
    case H:
        return 0;
    case G:
    case S:
        return 1;
    case B:
    case V:
        return 2;
    default:
        return -1;
    }
}

void ColorRamp::makeDefaultColors() {
    switch (type) {
    case R:
    case G:
    case B:
        defaultColors[0].setValue(0, 0, 0);
        defaultColors[1].setValue(0, 0, 0);
        defaultColors[1][channelComponent(type)] = 1;
        break;
    case H:
        hueStops(defaultColors, 1, 0);
        break;
    default:
        // These ramps depend on the base colour even without WYSIWYG; they
        // share their array with the WYSIWYG ramp, so it fills them.
        makeWYSIWYGcolors();
        break;
    }
}

void ColorRamp::makeWYSIWYGcolors() {
    const float c0 = baseColor[0], c1 = baseColor[1], c2 = baseColor[2];
    switch (type) {
    // Each end of an RGB ramp is the base colour with the edited component at 0 or 1.
    case R:
        wysiwygColors[0].setValue(0, c1, c2);
        wysiwygColors[1].setValue(1, c1, c2);
        break;
    case G:
        wysiwygColors[0].setValue(c0, 0, c2);
        wysiwygColors[1].setValue(c0, 1, c2);
        break;
    case B:
        wysiwygColors[0].setValue(c0, c1, 0);
        wysiwygColors[1].setValue(c0, c1, 1);
        break;
    case H: {
        // The lowest component of the base colour becomes the empty level and its value the full
        // one. HSV (0, 0.5, 0.8) is RGB (0.8, 0.4, 0.4), so the stops run between 0.4 and 0.8.
        SbColor rgb = hsvColor(c0, c1, c2);
        float m = rgb[0];
        if (rgb[1] < m)
            m = rgb[1];
        if (rgb[2] < m)
            m = rgb[2];
        hueStops(wysiwygColors, c2, m);
        break;
    }
    case S: {
        float w = wysiwyg ? c2 : 1;
        wysiwygColors[0].setValue(w, w, w);
        wysiwygColors[1] = hsvColor(c0, 1, w);
        break;
    }
    case V:
        wysiwygColors[0].setValue(0, 0, 0);
        // A grey has no hue of its own, so without this case the ramp outside WYSIWYG would end in
        // the full colour of a meaningless hue.
        if (c1 == 0)
            wysiwygColors[1].setValue(1, 1, 1);
        else
            wysiwygColors[1] = hsvColor(c0, wysiwyg ? c1 : 1, 1);
        break;
    case INTENSITY:
        wysiwygColors[0].setValue(0, 0, 0);
        wysiwygColors[1].setValue(c0, c1, c2);
        break;
    }
}

void ColorRamp::makeRampGeometry(const SliderTrack &track) {
    const float x0 = track.xMin, y0 = track.yMin;
    // The maxima are inclusive pixels, so the far edges lie one further on.
    const float x1 = track.xMax + 1, y1 = track.yMax + 1;
    if (type != H) {
        geometry[0].setValue(x0, y0);
        geometry[1].setValue(x0, y1);
        geometry[2].setValue(x1, y1);
        geometry[3].setValue(x1, y0);
        return;
    }
    const int width = track.xMax - track.xMin + 1;
    for (int k = 0; k < 7; k++) {
        // Integer arithmetic puts the stops on whole pixels. For a track from 10 to 109 the width
        // is 100 and the stops are at 10, 26, 43, 60, 76, 93 and 110.
        float x = k == 0 ? x0 : k == 6 ? x1 : float(track.xMin + k * width / 6);
        geometry[2 * k].setValue(x, y0);
        geometry[2 * k + 1].setValue(x, y1);
    }
}

SbBool ColorRamp::changeBaseColor(const float c[3], float currentValue, float &newValue) {
    // Compared before baseColor is overwritten below. A change of the edited component alone moves
    // the slider but leaves the ramp, since the ramp sets that component itself.
    const SbBool d0 = c[0] != baseColor[0], d1 = c[1] != baseColor[1], d2 = c[2] != baseColor[2];
    SbBool recompute = FALSE;
    newValue = currentValue;
    switch (type) {
    case R:
    case H:
        recompute = wysiwyg && (d1 || d2);
        newValue = c[0];
        break;
    case G:
        recompute = wysiwyg && (d0 || d2);
        newValue = c[1];
        break;
    case B:
        recompute = wysiwyg && (d0 || d1);
        newValue = c[2];
        break;
    case S:
        recompute = d0 || (wysiwyg && d2);
        newValue = c[1];
        break;
    case V:
        // Without WYSIWYG the right end is white only for a grey, so
        // leaving or reaching saturation 0 changes the ramp too.
        recompute = d0 || (wysiwyg && d1) || ((c[1] == 0) != (baseColor[1] == 0));
        newValue = c[2];
        break;
    case INTENSITY:
        recompute = d0 || d1 || d2;
        break;
    }
    baseColor[0] = c[0];
    baseColor[1] = c[1];
    baseColor[2] = c[2];
    // With the flag off, a skipped refill can leave a separate WYSIWYG array behind the base
    // colour; changeWYSIWYG() refills it when the flag goes on.
    if (recompute)
        makeWYSIWYGcolors();
    return recompute;
}

SbBool ColorRamp::changeWYSIWYG(SbBool flag) {
    flag = flag ? TRUE : FALSE;
    if (flag == wysiwyg)
        return FALSE;
    wysiwyg = flag;
    // S and V have one array for both modes, so they are refilled on switching off too. INTENSITY
    // looks the same either way.
    if (wysiwyg || type == S || type == V)
        makeWYSIWYGcolors();
    return TRUE;
}
