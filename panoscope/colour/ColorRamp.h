#ifndef PANOSCOPE_COLOR_RAMP_H
#define PANOSCOPE_COLOR_RAMP_H

// The colour ramp a colour-channel slider shows along its track: which
// channel it edits, the base colour it edits it in, and the colours and
// points of the ramp. The slider widget draws what this computes.

#include "colour/SliderTrack.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>

class ColorRamp {
  public:
    // R, G and B edit an RGB base colour, H, S and V an HSV one; INTENSITY
    // shows black to the (RGB) base colour.
    enum Type { R = 0, G = 1, B = 2, H = 3, S = 4, V = 5, INTENSITY = 6 };

    explicit ColorRamp(Type type);
    ~ColorRamp();
    ColorRamp(const ColorRamp &) = delete;
    ColorRamp &operator=(const ColorRamp &) = delete;

    Type getType() const { return type; }
    const float *getBaseColor() const { return baseColor; }
    SbBool isWYSIWYG() const { return wysiwyg; }

    // The ramp as drawn now: 7 stops for H, 2 (left and right end) otherwise.
    const SbColor *getRampColors() const { return wysiwyg ? wysiwygColors : defaultColors; }
    int getNumRampColors() const { return type == H ? 7 : 2; }
    // 14 points (7 bottom/top pairs) for H, a quad of 4 otherwise.
    const SbVec2f *getRampGeometry() const { return geometry; }
    int getNumRampPoints() const { return type == H ? 14 : 4; }

    // The base colour component the channel edits (INTENSITY: -1).
    static int channelComponent(Type type);

  protected:
    // Stores the base colour and recomputes the ramp where it depends on
    // what changed; newValue is the value the slider should take. Returns
    // whether the ramp was recomputed.
    SbBool changeBaseColor(const float c[3], float currentValue, float &newValue);
    // Returns FALSE when the flag was already so.
    SbBool changeWYSIWYG(SbBool flag);
    void makeRampGeometry(const SliderTrack &track);
    void makeDefaultColors();
    void makeWYSIWYGcolors();

    SbBool wysiwyg;
    Type type;
    float baseColor[3];
    SbColor *defaultColors;
    // The same array as defaultColors for S, V and INTENSITY.
    SbColor *wysiwygColors;
    SbVec2f *geometry;
};

#endif
