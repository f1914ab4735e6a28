/*
 * Sets up a switch holding a projection followed by a separator with an unlit light model, a dark
 * material and the stuff to draw. The constructor fills in the defaults and ends by showing the
 * kit; afterwards show, hide and isShown work only through the switch, which keeps the state.
 */
#include "workspace/ShadowKit.h"

#include "workspace/Shadow.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

SO_KIT_SOURCE(ShadowKit);

void ShadowKit::initClass() {
    SO_KIT_INIT_CLASS(ShadowKit, SoBaseKit, "BaseKit");
}

ShadowKit::ShadowKit() {
    SO_KIT_CONSTRUCTOR(ShadowKit);

    SO_KIT_ADD_CATALOG_ENTRY(topSwitch, SoSwitch, FALSE, this, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(shadow, Shadow, FALSE, topSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(separator, SoSeparator, TRUE, topSwitch, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lightModel, SoLightModel, FALSE, separator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(material, SoMaterial, FALSE, separator, , TRUE);
    SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(stuff, SoNode, SoGroup, FALSE, separator, , TRUE);
    SO_KIT_INIT_INSTANCE();

    Shadow *projection = static_cast<Shadow *>(getPart("shadow", TRUE));
    // By default the light falls diagonally onto the plane y = 0.
    projection->direction.setValue(-1, -1, -1);
    projection->projectionPlane.setValue(SbPlane(SbVec3f(0, 1, 0), 0));

    SoMaterial *grey = static_cast<SoMaterial *>(getPart("material", TRUE));
    grey->diffuseColor.setValue(0.1f, 0.1f, 0.1f);
    grey->transparency.setValue(0);
    // Without the override, materials inside the stuff would replace the grey.
    grey->setOverride(TRUE);

    SoLightModel *unlit = static_cast<SoLightModel *>(getAnyPart("lightModel", TRUE, FALSE, FALSE));
    unlit->model = SoLightModel::BASE_COLOR;
    unlit->setOverride(TRUE);

    show();
}

ShadowKit::~ShadowKit() {}

void ShadowKit::show() {
    SoSwitch *sw = static_cast<SoSwitch *>(getAnyPart("topSwitch", TRUE, FALSE, FALSE));
    if (sw->whichChild.getValue() != SO_SWITCH_ALL)
        sw->whichChild = SO_SWITCH_ALL;
}

// Unlike show, this does not create a missing switch: without one there is nothing to hide.
void ShadowKit::hide() {
    SoSwitch *sw = static_cast<SoSwitch *>(getAnyPart("topSwitch", FALSE, FALSE, FALSE));
    if (sw && sw->whichChild.getValue() != SO_SWITCH_NONE)
        sw->whichChild = SO_SWITCH_NONE;
}

// Only the show-all setting counts: a switch set to a single child, or no switch, gives FALSE.
SbBool ShadowKit::isShown() {
    SoSwitch *sw = static_cast<SoSwitch *>(getAnyPart("topSwitch", FALSE, FALSE, FALSE));
    return sw && sw->whichChild.getValue() == SO_SWITCH_ALL;
}
