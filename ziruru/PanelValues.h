#ifndef ZIRURU_PANEL_VALUES_H
#define ZIRURU_PANEL_VALUES_H

// What the panels' fields and sliders mean, apart from their widgets.

#include <string>

// A slider's state as its scale holds it: integers of value times ten to
// the power of the decimals, truncated towards zero.
class SliderModel {
  public:
    // The scale starts at 0, or the end of its range nearer 0, as Motif's does.
    SliderModel(int scaleMin, int scaleMax, int decimals)
        : min(scaleMin), max(scaleMax), value(scaleMin > 0 ? scaleMin : scaleMax < 0 ? scaleMax : 0),
          decimals(decimals), shown(toFloat(value)) {}

    float getValue() const { return toFloat(value); }
    float getMin() const { return toFloat(min); }
    float getMax() const { return toFloat(max); }
    int getNumDecimals() const { return decimals; }
    int scaleValue() const { return value; }
    int scaleMin() const { return min; }
    int scaleMax() const { return max; }

    // A value outside the range widens it.
    void setValue(float v);
    // Accepted only when at most the value and below the maximum.
    void setMin(float v);
    // Accepted only when at least the value and above the minimum.
    void setMax(float v);
    // The scale moved by the user.
    void setScaleValue(int v) {
        value = v;
        shown = toFloat(v);
    }

    float toFloat(int scale) const;
    int toScale(float v) const;
    // The text field's "%.*f" of the value last set, which the scale may
    // hold only truncated.
    std::string text() const;

  private:
    int min, max, value, decimals;
    float shown;
};

// The finite float a field's text holds; false for text that is no number
// (trailing junk, NaN) or beyond a float, and value is then left alone.
bool readNumber(const char *text, float &value);
// The rows or columns a number field asks for: truncated, at least 1, and
// at most what the kit's short fields hold.
int minNumFromNumber(float value);

float degreesToRadians(float degrees);
float radiansToDegrees(float radians);

#endif
