/*
 * Works out where a new light goes and how large its icon is, and keeps the nodes around the light
 * that apply this. Inside the switch the order is translation, scale, light, inverse scale,
 * inverse translation, so the second pair cancels the first and nodes after it are unaffected.
 * Call completeLightSwitch first, then setLightScale, then placeLight, which reads the scale back.
 */
#include "panoscope/LightPlacement.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cmath>

PsLightPlacement placeNewLight(const SbViewVolume &volume, const SbVec3f &cameraPosition, float nearDistance,
                               float farDistance) {
    // The volume's z axis points back at the viewer, so its negative is the line of sight. With
    // near 1 and far 9 the centre lies 5 ahead of the camera; a volume 8 deep puts the corner 2
    // behind the near plane's upper-left corner.
    SbVec3f d = -volume.zVector();
    PsLightPlacement p;
    p.centre = cameraPosition + d * ((nearDistance + farDistance) * 0.5f);
    p.corner = volume.ulf + d * (volume.nearToFar * 0.25f);
    return p;
}

float lightManipSizeFor(const SbBox3f &worldBox) {
    // About 0.087. A box of 3 by 4 by 0 has the diagonal 5 and gives 0.125 instead.
    const float emptySize = 0.025f * SbVec3f(2, 2, 2).length();
    if (worldBox.isEmpty())
        return emptySize;
    float s = 0.025f * (worldBox.getMax() - worldBox.getMin()).length();
    return usableLightSize(s) ? s : emptySize;
}

// Both finite tests are needed: an infinite s has the finite inverse 0, while s = 1e-39 is finite
// but its inverse overflows a float.
bool usableLightSize(float s) { return s != 0.0f && std::isfinite(s) && std::isfinite(1.0f / s); }

float inverseLightScale(float s) { return s == 0.0f ? 1.0f : 1.0f / s; }

bool completeLightSwitch(SoSwitch *sw, SoLight *light, PsLightNodes &nodes) {
    int at = sw->findChild(light);
    if (at < 0)
        return false;
    nodes = PsLightNodes();
    for (int i = 0; i < sw->getNumChildren(); i++) {
        SoNode *child = sw->getChild(i);
        bool before = i < at;
        if (child->isOfType(SoScale::getClassTypeId())) {
            SoScale *&slot = before ? nodes.scale : nodes.inverseScale;
            if (!slot && i != at)
                slot = static_cast<SoScale *>(child);
        } else if (child->isOfType(SoTranslation::getClassTypeId())) {
            SoTranslation *&slot = before ? nodes.translation : nodes.inverseTranslation;
            if (!slot && i != at)
                slot = static_cast<SoTranslation *>(child);
        }
    }
    // Each insertion shifts the children, so positions are looked up again and `at` is no longer
    // used. The scales go in first because the translations are placed around them.
    if (!nodes.scale) {
        nodes.scale = new SoScale;
        sw->insertChild(nodes.scale, sw->findChild(light));
    }
    if (!nodes.inverseScale) {
        nodes.inverseScale = new SoScale;
        sw->insertChild(nodes.inverseScale, sw->findChild(light) + 1);
    }
    if (!nodes.translation) {
        nodes.translation = new SoTranslation;
        sw->insertChild(nodes.translation, sw->findChild(nodes.scale));
    }
    if (!nodes.inverseTranslation) {
        nodes.inverseTranslation = new SoTranslation;
        sw->insertChild(nodes.inverseTranslation, sw->findChild(nodes.inverseScale) + 1);
    }
    return true;
}

void setLightScale(const PsLightNodes &nodes, float s) {
    float inv = inverseLightScale(s);
    nodes.scale->scaleFactor.setValue(s, s, s);
    nodes.inverseScale->scaleFactor.setValue(inv, inv, inv);
}

void placeLight(SoLight *light, const PsLightNodes &nodes, const PsLightPlacement &p) {
    SbVec3f aim = p.centre - p.corner;
    // Only the scale should act on this location, so it is divided by s beforehand: with s = 0.125
    // a corner at x = 1 is stored as 8 and scaled back to 1. Changing the scale later moves a
    // point or spot light unless it is placed again.
    SbVec3f inside = p.corner * nodes.inverseScale->scaleFactor.getValue()[0];
    if (light->isOfType(SoDirectionalLight::getClassTypeId())) {
        nodes.translation->translation = p.corner;
        nodes.inverseTranslation->translation = -p.corner;
        static_cast<SoDirectionalLight *>(light)->direction = aim;
    } else if (light->isOfType(SoSpotLight::getClassTypeId())) {
        static_cast<SoSpotLight *>(light)->location = inside;
        static_cast<SoSpotLight *>(light)->direction = aim;
    } else if (light->isOfType(SoPointLight::getClassTypeId())) {
        static_cast<SoPointLight *>(light)->location = inside;
    }
}
