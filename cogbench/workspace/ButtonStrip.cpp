/*
 * Builds a small scene of a camera, an unlit light model and a growing row of buttons, and shows
 * it in a render area when there is a parent widget. Icon nodes are first wrapped with a shared
 * backing and put into a new button, which then takes the same path as a ready-made one: it is
 * measured, listed, shifted into place and the camera recentred. The scene root, the button list
 * and the backings hold references that the destructor gives up.
 */
#include "workspace/ButtonStrip.h"

#include "pieces/Button.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

namespace {

// The backing lies 2 units behind the icon; null when the resource is missing.
SoGroup *makeBacking(const char *resourceName) {
    SoNode *node = SoNode::getByName(resourceName);
    if (!node)
        return nullptr;
    SoGroup *backing = new SoGroup;
    // Held for the strip's lifetime, since one backing is shared by all the looks and there may be
    // no button yet to keep it.
    backing->ref();
    SoTranslation *behind = new SoTranslation;
    behind->translation.setValue(0, 0, -2);
    backing->addChild(behind);
    backing->addChild(node);
    return backing;
}

// The look is returned with one reference, which the caller must drop. A null icon or backing is
// left out, so the separator may be empty.
SoSeparator *makeLook(SoNode *icon, SoGroup *backing) {
    SoSeparator *look = new SoSeparator;
    look->ref();
    if (icon)
        look->addChild(icon);
    if (backing)
        look->addChild(backing);
    return look;
}

} // namespace

ButtonStrip::ButtonStrip(Widget parent, const char *name, SbBool buildInsideParent)
    : stripRenderArea(nullptr) {
    if (parent)
        stripRenderArea = new SoXtRenderArea(parent, name, buildInsideParent, TRUE, TRUE);

    stripRoot = new SoSeparator;
    stripRoot->ref();

    stripCamera = new SoOrthographicCamera;
    stripRoot->addChild(stripCamera);
    stripCamera->position.setValue(0, 0, 10);
    stripCamera->nearDistance = 0.01f;
    stripCamera->farDistance = 20;
    stripCamera->height = 2;

    stripLightModel = new SoLightModel;
    stripRoot->addChild(stripLightModel);
    stripLightModel->model = SoLightModel::BASE_COLOR;
    // The override keeps light models inside the icons from switching lighting back on.
    stripLightModel->setOverride(TRUE);

    stripButtons = new SoNodeList;

    stripBacking = makeBacking("buttonStripBacking");
    stripBackingActive = makeBacking("buttonStripBackingActive");

    if (stripRenderArea)
        stripRenderArea->setSceneGraph(stripRoot);
}

ButtonStrip::~ButtonStrip() {
    delete stripRenderArea;
    delete stripButtons;
    stripRoot->unref();
    if (stripBacking)
        stripBacking->unref();
    if (stripBackingActive)
        stripBackingActive->unref();
}

void ButtonStrip::addButton(SoNode *normal, SoNode *active, SoDraggerCB *callback, void *userData) {
    if (normal)
        normal->ref();
    if (active)
        active->ref();

    Button *button = new Button;
    // Held here: a button the row drops is ours to free.
    button->ref();
    SoSeparator *normalLook = makeLook(normal, stripBacking);
    SoSeparator *activeLook = makeLook(active, stripBackingActive);
    button->setPart("buttonGeom", normalLook);
    button->setPart("buttonActiveGeom", activeLook);
    button->setPart("buttonText", nullptr);
    button->setPart("buttonActiveText", nullptr);
    if (callback)
        button->addStartCallback(callback, userData);
    addButton(button);
    button->unref();

    if (normal)
        normal->unref();
    if (active)
        active->unref();
    normalLook->unref();
    activeLook->unref();
}

void ButtonStrip::addButton(Button *button) {
    if (!button)
        return;
    button->ref();

    // Not yet in any scene: no viewport is needed, and the switch shows the
    // normal look.
    SoGetBoundingBoxAction boxAction(SbViewportRegion(0, 0));
    boxAction.apply(button);
    SbBox3f box = boxAction.getBoundingBox();
    if (box.getMax()[0] < box.getMin()[0]) {
        // Lowers the count without deleting, so a rejected button survives for the caller even
        // when it came in with no reference.
        button->unrefNoDelete();
        return;
    }

    stripButtons->append(button);
    if (stripButtons->getLength() > 1) {
        // Translations add up along the root, so 2 is the step from the previous button, not a
        // position.
        SoTranslation *spacing = new SoTranslation;
        spacing->translation.setValue(2, 0, 0);
        stripRoot->addChild(spacing);
    }
    stripRoot->addChild(button);
    // With three buttons at x 0, 2 and 4 the length is 3, so the camera moves to x 2.
    stripCamera->position.setValue(float(stripButtons->getLength() - 1), 0, 10);
    button->unref();
}
