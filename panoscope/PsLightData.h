#ifndef PANOSCOPE_PS_LIGHT_DATA_H
#define PANOSCOPE_PS_LIGHT_DATA_H

// The record of one of the viewer's lights (or of the headlight): its
// nodes in the light group, its editor and its Lights menu entry.

#include <Inventor/SoType.h>

#include <X11/Intrinsic.h>

class MyColorEditor;
class SoLight;
class SoPanoscope;
class SoScale;
class SoSwitch;
class SoTranslation;

struct PsLightData {
    SoPanoscope *owner = nullptr;
    SoSwitch *lightSwitch = nullptr; // none for the headlight
    SoTranslation *translationNode = nullptr;
    SoScale *scaleNode = nullptr;
    SoLight *lightNode = nullptr; // the light or its manipulator; referenced
    SoScale *inverseScaleNode = nullptr;
    SoTranslation *inverseTranslationNode = nullptr;
    SoType lightType;
    char *lightName = nullptr; // owned
    MyColorEditor *colorEditor = nullptr;
    int wasManip = 0;
    Widget cascadeButton = nullptr;
    Widget subMenu = nullptr;
    Widget onOffToggle = nullptr;
    Widget iconToggle = nullptr;
    Widget editColorButton = nullptr;
    Widget removeButton = nullptr;

    // Whether the light is shown as its icon.
    bool isManip() const;
};

#endif
