#include "ziruru/PanelValues.h"

#include "platform/NumberText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

float SliderModel::toFloat(int scale) const {
    float v = float(scale);
    for (int i = 0; i < decimals; i++)
        v = float(double(v) / 10);
    return v;
}

namespace {
// Motif's scale takes no range wider than INT_MAX / 2 (it resets both ends
// past that), so a slider goes no further than a quarter of an int from 0.
constexpr int SCALE_REACH = INT_MAX / 4;
} // namespace

int SliderModel::toScale(float v) const {
    for (int i = 0; i < decimals; i++)
        v = float(double(v) * 10);
    if (!(v > -float(SCALE_REACH)))
        return -SCALE_REACH;
    if (!(v < float(SCALE_REACH)))
        return SCALE_REACH;
    return int(v);
}

void SliderModel::setValue(float v) {
    if (!std::isfinite(v))
        return;
    const int scale = toScale(v);
    if (scale < min)
        min = scale;
    if (scale > max)
        max = scale;
    value = scale;
    // At the end of its reach the slider shows the value it gives.
    shown = scale == SCALE_REACH || scale == -SCALE_REACH ? toFloat(scale) : v;
}

void SliderModel::setMin(float v) {
    const int scale = toScale(v);
    if (std::isfinite(v) && scale <= value && scale < max)
        min = scale;
}

void SliderModel::setMax(float v) {
    const int scale = toScale(v);
    if (std::isfinite(v) && scale >= value && scale > min)
        max = scale;
}

std::string SliderModel::text() const {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.*f", decimals, double(shown));
    return buffer;
}

bool readNumber(const char *text, float &value) {
    double v = 0;
    if (platform::readDecimalNumber(text, -FLT_MAX, FLT_MAX, v) != platform::NumberRead::number)
        return false;
    value = float(v);
    return true;
}

int minNumFromNumber(float value) {
    if (!(value >= 1))
        return 1;
    if (value >= float(SHRT_MAX))
        return SHRT_MAX;
    return int(value);
}

float degreesToRadians(float degrees) { return float(degrees * 3.141592653589793 / 180); }

float radiansToDegrees(float radians) { return float(radians * 57.29577951308232); }
