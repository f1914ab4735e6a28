#ifndef PANOSCOPE_LIGHT_PLACEMENT_H
#define PANOSCOPE_LIGHT_PLACEMENT_H

// The geometry of the viewer's own lights, free of any window: where a new
// light goes, how big the light icons are, and the nodes that carry a
// light's icon position and size inside its switch.

#include <Inventor/SbBox.h>
#include <Inventor/SbLinear.h>

class SoLight;
class SoScale;
class SoSwitch;
class SoTranslation;

// A new light sits at `corner`, near the upper-left front of the view, and
// looks at `centre`, halfway along the line of sight.
struct PsLightPlacement {
    SbVec3f corner;
    SbVec3f centre;
};

PsLightPlacement placeNewLight(const SbViewVolume &volume, const SbVec3f &cameraPosition, float nearDistance,
                               float farDistance);

// Icon size for a scene of this world box: 0.025 of its diagonal, the
// diagonal of an empty box taken as (2, 2, 2); so also for a box of no
// size or without finite bounds, which would give no usable size.
float lightManipSizeFor(const SbBox3f &worldBox);

// Whether an icon scale of s can be undone after the light: a scale of 0
// or one without a finite inverse would shrink or blow away the scene.
bool usableLightSize(float s);

// The factor that undoes an icon scale of s (1 for s = 0).
float inverseLightScale(float s);

// The translation and scale pair around a light in its switch.
struct PsLightNodes {
    SoTranslation *translation = nullptr;
    SoScale *scale = nullptr;
    SoScale *inverseScale = nullptr;
    SoTranslation *inverseTranslation = nullptr;
};

// Finds the pair around the light (the first of each kind on each side)
// and puts in the ones that are missing. False when the light is not a
// child of the switch.
bool completeLightSwitch(SoSwitch *lightSwitch, SoLight *light, PsLightNodes &nodes);

// Sets the scale pair to s and 1/s.
void setLightScale(const PsLightNodes &nodes, float s);

// Places and aims a directional, point or spot light (any other class is
// left alone); a directional light's place is held by the translations.
void placeLight(SoLight *light, const PsLightNodes &nodes, const PsLightPlacement &placement);

#endif
