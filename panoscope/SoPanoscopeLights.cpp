// The viewer's lights, the ambient colour and the environment file.

#include "panoscope/SoPanoscope.h"

#include "colour/MyColorEditor.h"
#include "panoscope/EnvironmentFile.h"
#include "panoscope/LightPlacement.h"
#include "panoscope/PanoscopeMenus.h"
#include "panoscope/PsLightData.h"
#include "platform/OutputFile.h"
#include "platform/SceneReader.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtDirectionalLightEditor.h>
#include <Inventor/Xt/viewers/SoXtFullViewer.h>
#include <Inventor/draggers/SoDragPointDragger.h>
#include <Inventor/manips/SoDirectionalLightManip.h>
#include <Inventor/manips/SoPointLightManip.h>
#include <Inventor/manips/SoSpotLightManip.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <Xm/CascadeBG.h>
#include <Xm/LabelG.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleBG.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Adds, edits, lists and removes the scene's lights, gives the headlight a menu entry of its own,
// edits the ambient colour, and saves or loads all this with the camera as an environment file. A
// PsLightData record ties a light node, its switch and the nodes that place and size its icon to a
// submenu and a colour editor; menu callbacks receive that record and reach the viewer through its
// owner. A light shows its icon while its node is a manipulator, so showing or hiding it swaps the
// node in the scene and the record must follow. Scene lights sit in lightList and share
// lightManipSize, which must be known before their icons are scaled. The headlight's record is
// kept apart, as its node belongs to the current viewer.
bool PsLightData::isManip() const {
    return lightNode && (lightNode->isOfType(SoDirectionalLightManip::getClassTypeId()) ||
                         lightNode->isOfType(SoPointLightManip::getClassTypeId()) ||
                         lightNode->isOfType(SoSpotLightManip::getClassTypeId()));
}

namespace {

PsLightNodes nodesOf(const PsLightData *d) {
    PsLightNodes n;
    n.translation = d->translationNode;
    n.scale = d->scaleNode;
    n.inverseScale = d->inverseScaleNode;
    n.inverseTranslation = d->inverseTranslationNode;
    return n;
}

const char *nameByType(SoLight *light) {
    if (light->isOfType(SoDirectionalLight::getClassTypeId()))
        return "Directional ";
    if (light->isOfType(SoSpotLight::getClassTypeId())) // before point lights: no spot light is one
        return "Spot ";
    if (light->isOfType(SoPointLight::getClassTypeId()))
        return "Point ";
    return "??? ";
}

// The path from `root` to `node`, referenced, or null.
SoPath *findNode(SoNode *root, SoNode *node) {
    // The search covers switched-off children too. Without that, a light whose switch is
    // SO_SWITCH_NONE would not be found, and its icon could not be shown or hidden while it is
    // off.
    SoSearchAction search;
    search.setNode(node);
    search.setSearchingAll(TRUE);
    search.apply(root);
    SoPath *path = search.getPath();
    // The path belongs to the action, which is destroyed on return, so it needs a reference of its
    // own to outlive this function. The caller must unref it.
    if (path)
        path->ref();
    return path;
}

} // namespace

// Takes a new light, puts it in a switch of its own under the light group, and places it by the
// current camera. With no viewer or camera the light keeps the position it came with.
void SoPanoscope::addLight(SoLight *light) {
    // A node fresh from new has a count of zero; this reference keeps it alive until the end of
    // the method, whatever happens to the switch meanwhile.
    light->ref();
    // Measured before the light joins the scene, so that its own icon does not add to the bounding
    // box the size is taken from.
    if (!lightManipSizeKnown)
        calculateLightManipSize();
    SoSwitch *sw = new SoSwitch;
    lightGroup->addChild(sw);
    sw->addChild(light);
    sw->whichChild = SO_SWITCH_ALL;
    PsLightData *data = addLightEntry(light, sw);
    SoCamera *camera = currentViewer ? currentViewer->getCamera() : nullptr;
    if (camera && data) {
        PsLightPlacement p = placeNewLight(camera->getViewVolume(0), camera->position.getValue(),
                                           camera->nearDistance.getValue(), camera->farDistance.getValue());
        placeLight(light, nodesOf(data), p);
    }
    light->unref();
}

// Makes the record for a light already inside its switch, whether new or from a file. Null means
// the switch could not be completed with the translation and scale nodes, and then nothing is
// listed.
PsLightData *SoPanoscope::addLightEntry(SoLight *light, SoSwitch *sw) {
    PsLightNodes nodes;
    if (!completeLightSwitch(sw, light, nodes))
        return nullptr;
    PsLightData *data = new PsLightData;
    data->owner = this;
    data->lightSwitch = sw;
    data->translationNode = nodes.translation;
    data->scaleNode = nodes.scale;
    data->inverseScaleNode = nodes.inverseScale;
    data->inverseTranslationNode = nodes.inverseTranslation;
    data->lightNode = light;
    // The record's own reference, given back by deleteLightData or when takeLightNode swaps the
    // node.
    light->ref();
    // A file's scale that cannot be undone after the light is no icon size.
    if (!lightManipSizeKnown && nodes.scale->scaleFactor.getValue() != SbVec3f(1, 1, 1) &&
        usableLightSize(nodes.scale->scaleFactor.getValue()[0])) {
        // The first usable scale found sets the size for all icons: if usableLightSize accepts a
        // file light scaled (2, 2, 2), the size becomes 2 and the scene is not measured.
        lightManipSize = nodes.scale->scaleFactor.getValue()[0];
        lightManipSizeKnown = TRUE;
    }
    data->lightType = light->getTypeId();
    // A copy on the C heap, since deleteLightData releases the name with free().
    data->lightName = strdup(nameByType(light));
    lightList.append(data);
    if (!lightManipSizeKnown)
        calculateLightManipSize();
    setLightScale(nodes, lightManipSize);
    updateLightEntries();
    return data;
}

// A menu taller than the screen cannot be used: it lists as many lights as
// fit below its fixed items, and a last entry counts the others.
void SoPanoscope::updateLightEntries() {
    Widget lights = menuWidget(PS_LIGHTS);
    if (!lights)
        return;
    const int count = lightList.getLength();
    // The first lights in the list get the entries. With 30 lights and room for 20, lights 0 to 19
    // are listed and the label counts the other 10.
    const int shown = std::min(count, lightEntriesShown());
    bool added = false;
    for (int i = 0; i < shown; i++)
        if (!getLight(i)->cascadeButton) {
            addLightMenuEntry(getLight(i));
            added = true;
        }
    // The count stays the last entry.
    if (moreLightsLabel && (added || shown == count)) {
        XtDestroyWidget(moreLightsLabel);
        moreLightsLabel = nullptr;
    }
    if (shown == count)
        return;
    if (!moreLightsLabel) {
        moreLightsLabel = XtCreateWidget("moreLights", xmLabelGadgetClass, lights, nullptr, 0);
        XtManageChild(moreLightsLabel);
    }
    XmString text = XmStringCreateLocalized(const_cast<char *>(psMoreLightsLabel(count - shown).c_str()));
    XtVaSetValues(moreLightsLabel, XmNlabelString, text, NULL);
    XmStringFree(text);
}

// Works out how many light entries fit on the screen and keeps the answer in lightRowsShown. Until
// the headlight's entry exists there is nothing to measure, so it answers 1 without storing it.
int SoPanoscope::lightEntriesShown() {
    if (lightRowsShown > 0)
        return lightRowsShown;
    Widget lights = menuWidget(PS_LIGHTS);
    if (!lights || !headlightData || !headlightData->cascadeButton)
        return 1;
    // Measured once, while the menu holds only its fixed items and the
    // headlight's entry, whose height every light's entry shares.
    WidgetList children = nullptr;
    Cardinal numChildren = 0;
    XtVaGetValues(lights, XmNchildren, &children, XmNnumChildren, &numChildren, NULL);
    auto height = [](Widget w) {
        Dimension h = 0;
        XtVaGetValues(w, XmNheight, &h, NULL);
        return int(h);
    };
    // Unmanaged children take no room in the menu and are left out. The headlight's entry is
    // managed, so it counts as part of the fixed height.
    int fixedHeight = 0;
    for (Cardinal i = 0; i < numChildren; i++)
        if (XtIsManaged(children[i]))
            fixedHeight += height(children[i]);
    // At least 1, so the division below cannot be by zero.
    const int row = std::max(height(headlightData->cascadeButton), 1);
    // Room is kept for the menu's margins and the entry that counts the rest.
    const int room = HeightOfScreen(XtScreen(lights)) - fixedHeight - 3 * row;
    // On a screen 1080 high with 200 of fixed items and rows of 20, room is 1080 - 200 - 60 = 820,
    // which gives 41 entries. Where room is smaller than a row, or negative, one light is still
    // listed.
    lightRowsShown = std::max(1, room / row);
    return lightRowsShown;
}

// Builds the cascade button and submenu for one record. Without a lights menu the record's widgets
// are left as they were, which is why other methods test them before use.
void SoPanoscope::addLightMenuEntry(PsLightData *data) {
    Widget lights = menuWidget(PS_LIGHTS);
    if (!lights)
        return;
    Arg args[4];
    int n = 0;
    // Fills in the visual settings a popup needs to match the display, and counts them in n. The
    // array is reused for the submenu id once the pulldown has been created.
    SoXt::getPopupArgs(XtDisplay(lights), 0, args, &n);
    data->subMenu = XmCreatePulldownMenu(lights, const_cast<char *>("lightPulldown"), args, n);
    // The toggles get no state here; lightSubmenuDisplay sets them each time the submenu is
    // mapped.
    XtAddCallback(data->subMenu, XmNmapCallback, lightSubmenuDisplay, data);
    XtSetArg(args[0], XmNsubMenuId, data->subMenu);
    data->cascadeButton = XtCreateWidget(data->lightName, xmCascadeButtonGadgetClass, lights, args, 1);
    data->onOffToggle = XtCreateWidget("On/Off", xmToggleButtonGadgetClass, data->subMenu, nullptr, 0);
    XtAddCallback(data->onOffToggle, XmNvalueChangedCallback, lightToggleCB, data);
    data->iconToggle = XtCreateWidget("Icon", xmToggleButtonGadgetClass, data->subMenu, nullptr, 0);
    XtAddCallback(data->iconToggle, XmNvalueChangedCallback, editLightToggleCB, data);
    data->editColorButton = XtCreateWidget("Edit Color", xmPushButtonGadgetClass, data->subMenu, nullptr, 0);
    XtAddCallback(data->editColorButton, XmNactivateCallback, editLightColorCB, data);
    data->removeButton = XtCreateWidget("Remove", xmPushButtonGadgetClass, data->subMenu, nullptr, 0);
    XtAddCallback(data->removeButton, XmNactivateCallback, removeLightCB, data);
    Widget items[] = {data->onOffToggle, data->iconToggle, data->editColorButton, data->removeButton};
    XtManageChildren(items, 4);
    XtManageChild(data->cascadeButton);
}

// Makes the headlight's record once, when there is a viewer to take the node from. It has no
// switch and is not put in lightList, so code that walks the list does not meet it.
void SoPanoscope::createHeadlightEntry() {
    if (headlightData || !currentViewer)
        return;
    headlightData = new PsLightData;
    headlightData->owner = this;
    headlightData->lightName = strdup("Headlight");
    takeHeadlightNode(headlightData);
    headlightData->lightType = SoDirectionalLight::getClassTypeId();
    addLightMenuEntry(headlightData);
    // The toggle is null if there was no menu to build in. For the headlight it opens the
    // directional light editor instead of showing an icon, hence the other label and the two
    // buttons taken away.
    if (headlightData->iconToggle) {
        XtUnmanageChild(headlightData->editColorButton);
        XtUnmanageChild(headlightData->removeButton);
        XmString edit = XmStringCreateLocalized(const_cast<char *>("Edit"));
        XtVaSetValues(headlightData->iconToggle, XmNlabelString, edit, NULL);
        XmStringFree(edit);
    }
}

// Points the headlight editor at the node the viewer uses now. The path holds just that node, and
// the reference taken here is only for the length of the call.
void SoPanoscope::attachHeadlightEditor() {
    if (!headlightEditor || !headlightData)
        return;
    takeHeadlightNode(headlightData);
    if (!headlightData->lightNode)
        return;
    SoPath *path = new SoPath(headlightData->lightNode);
    path->ref();
    headlightEditor->attach(path);
    path->unref();
}

// Brings the record up to date with the viewer's headlight. Without a viewer, or when the node is
// unchanged, the record keeps what it has.
void SoPanoscope::takeHeadlightNode(PsLightData *data) {
    SoLight *headlight = currentViewer ? currentViewer->getHeadlight() : nullptr;
    if (!headlight || headlight == data->lightNode)
        return;
    // The new node is referenced before the old one is released, so the record does not hold a
    // node it has no reference to.
    headlight->ref();
    if (data->lightNode)
        data->lightNode->unref();
    data->lightNode = headlight;
}

// Moves the headlight's open editors to the current viewer's headlight, as is needed once that
// node has changed. Editors that are not attached are left alone; they take the node afresh when
// next opened.
void SoPanoscope::followHeadlight() {
    if (!headlightData)
        return;
    if (headlightEditor && headlightEditor->isAttached())
        attachHeadlightEditor();
    MyColorEditor *colours = headlightData->colorEditor;
    if (colours && colours->isAttached()) {
        takeHeadlightNode(headlightData);
        if (SoLight *light = headlightData->lightNode)
            colours->attach(&light->color, light);
    }
}

// Releases what the record owns except its widgets and scene nodes, which removeLight takes away
// first. The colour editor goes before the light, since it may be attached to the light's colour
// field.
void SoPanoscope::deleteLightData(PsLightData *data) {
    delete data->colorEditor;
    if (data->lightNode)
        data->lightNode->unref();
    free(data->lightName);
    delete data;
}

void SoPanoscope::removeLight(PsLightData *data) {
    // The editor goes while its light is still in the scene. Clearing the pointer keeps
    // deleteLightData from deleting it a second time.
    delete data->colorEditor;
    data->colorEditor = nullptr;
    // The switch holds the light together with its placing and scaling nodes, so removing it takes
    // them all out of the scene.
    if (data->lightSwitch)
        lightGroup->removeChild(data->lightSwitch);
    // This can run from the Remove button's own callback. Xt puts off the final destruction of a
    // widget until the event being dispatched is done, so destroying the button's menu here is
    // allowed.
    if (data->cascadeButton)
        XtDestroyWidget(data->cascadeButton);
    if (data->subMenu)
        XtDestroyWidget(data->subMenu);
    lightList.remove(lightList.find(data));
    deleteLightData(data);
    updateLightEntries(); // a light not listed so far may move up into the menu
}

// The headlight is not under a switch and is turned on or off by the viewer. For other lights the
// switch hides the icon along with the light, as the manipulator is its child.
void SoPanoscope::turnLightOnOff(PsLightData *data, SbBool on) {
    if (data == headlightData) {
        if (currentViewer)
            currentViewer->setHeadlight(on);
    } else {
        data->lightSwitch->whichChild = on ? SO_SWITCH_ALL : SO_SWITCH_NONE;
    }
}

namespace {

// The record's light becomes `light` (referenced by the caller), as when its
// icon is shown or hidden; an open colour editor follows it, or its edits
// would go to a node that is no longer in the scene.
void takeLightNode(PsLightData *data, SoLight *light) {
    data->lightNode->unref();
    data->lightNode = light;
    if (data->colorEditor && data->colorEditor->isAttached())
        data->colorEditor->attach(&light->color, light);
}

} // namespace

// Shows or hides a light's icon by exchanging the plain light with the manipulator of the same
// kind, in place in the scene. For the headlight it opens or closes the separate editor instead. A
// request for the state the light is already in changes nothing.
void SoPanoscope::editLight(PsLightData *data, SbBool on) {
    if (data == headlightData) {
        if (on) {
            if (!headlightEditor) {
                headlightEditor = new SoXtDirectionalLightEditor(nullptr, nullptr, FALSE);
                headlightEditor->setTitle("Headlight Editor");
            }
            attachHeadlightEditor();
            headlightEditor->show();
        } else if (headlightEditor) {
            headlightEditor->detach();
            headlightEditor->hide();
        }
        return;
    }
    SoNode *root = currentViewer ? currentViewer->getSceneGraph() : sceneRoot;
    if (on) {
        // Manipulators are subclasses of the lights they stand for, so the type tests below would
        // accept one too; this check has to come first.
        if (data->isManip())
            return;
        SoLight *manip;
        if (data->lightNode->isOfType(SoDirectionalLight::getClassTypeId())) {
            manip = new SoDirectionalLightManip;
        } else if (data->lightNode->isOfType(SoSpotLight::getClassTypeId())) {
            SoSpotLightManip *spot = new SoSpotLightManip;
            spot->dropOffRate = 0.01f;
            manip = spot;
        } else if (data->lightNode->isOfType(SoPointLight::getClassTypeId())) {
            manip = new SoPointLightManip;
        } else {
            return;
        }
        // This reference covers the exchange. The record needs a second one, taken below on
        // success; if the light is not found or not replaced, the final unref deletes the unused
        // manipulator.
        manip->ref();
        SoPath *path = findNode(root, data->lightNode);
        if (path) {
            if (!lightManipSizeKnown)
                calculateLightManipSize();
            // Scaled before the exchange, so that the icon appears at the shared size at once.
            setLightScale(nodesOf(data), lightManipSize);
            SbBool replaced = FALSE;
            if (manip->isOfType(SoDirectionalLightManip::getClassTypeId()))
                replaced = static_cast<SoDirectionalLightManip *>(manip)->replaceNode(path);
            else if (manip->isOfType(SoSpotLightManip::getClassTypeId()))
                replaced = static_cast<SoSpotLightManip *>(manip)->replaceNode(path);
            else
                replaced = static_cast<SoPointLightManip *>(manip)->replaceNode(path);
            path->unref();
            if (replaced) {
                manip->ref();
                takeLightNode(data, manip);
            }
        }
        manip->unref();
        return;
    }
    if (!data->isManip())
        return;
    SoPath *path = findNode(root, data->lightNode);
    if (!path)
        return;
    SoLight *plain;
    SbBool replaced;
    if (data->lightNode->isOfType(SoDirectionalLightManip::getClassTypeId())) {
        // Must happen while the manipulator is still there. A directional light has no location
        // field, so the place its icon was dragged to would be lost; point and spot lights carry
        // theirs in the node.
        transferDirectionalLightLocation(data);
        plain = new SoDirectionalLight;
        plain->ref();
        replaced = static_cast<SoDirectionalLightManip *>(data->lightNode)->replaceManip(path, static_cast<SoDirectionalLight *>(plain));
    } else if (data->lightNode->isOfType(SoSpotLightManip::getClassTypeId())) {
        plain = new SoSpotLight;
        plain->ref();
        replaced = static_cast<SoSpotLightManip *>(data->lightNode)->replaceManip(path, static_cast<SoSpotLight *>(plain));
    } else {
        plain = new SoPointLight;
        plain->ref();
        replaced = static_cast<SoPointLightManip *>(data->lightNode)->replaceManip(path, static_cast<SoPointLight *>(plain));
    }
    path->unref();
    if (replaced) {
        takeLightNode(data, plain); // keeps the reference taken above
    } else {
        // The exchange failed, so the record keeps its manipulator and this reference was the
        // plain light's last.
        plain->unref();
    }
}

// Moves the dragger's offset into the translation nodes around the light, so that the icon comes
// back in the same place when shown again.
void SoPanoscope::transferDirectionalLightLocation(PsLightData *data) {
    if (!data->lightNode || !data->lightNode->isOfType(SoDirectionalLightManip::getClassTypeId()))
        return;
    SoDragger *dragger = static_cast<SoDirectionalLightManip *>(data->lightNode)->getDragger();
    if (!dragger)
        return;
    SoSFVec3f *translation = static_cast<SoSFVec3f *>(dragger->getField("translation"));
    if (!translation)
        return;
    // The dragger's offset is in icon units, inside the scale. At scale 2, an offset of (1, 0, 0)
    // from a translation of (10, 0, 0) gives (12, 0, 0).
    SbVec3f t = translation->getValue() * data->scaleNode->scaleFactor.getValue()[0] +
                data->translationNode->translation.getValue();
    data->translationNode->translation = t;
    // The inverse must change with the translation, or nodes after the light would be shifted.
    // Zeroing the dragger keeps the same offset from being added again by a later call.
    data->inverseTranslationNode->translation = -t;
    translation->setValue(0, 0, 0);
}

// Takes the icon size from the bounding box of the scene and applies it to every listed light, so
// that icons made earlier change with it. Without a viewer the action is given a viewport of 100
// by 100.
void SoPanoscope::calculateLightManipSize() {
    SbBox3f box;
    if (currentViewer) {
        SoGetBoundingBoxAction bounds(currentViewer->getViewportRegion());
        bounds.apply(currentViewer->getSceneGraph());
        box = bounds.getBoundingBox();
    } else {
        SoGetBoundingBoxAction bounds(SbViewportRegion(100, 100));
        bounds.apply(sceneRoot);
        box = bounds.getBoundingBox();
    }
    lightManipSize = lightManipSizeFor(box);
    for (int i = 0; i < lightList.getLength(); i++)
        setLightScale(nodesOf(getLight(i)), lightManipSize);
    lightManipSizeKnown = TRUE;
}

// Turns the icons into plain lights and notes in wasManip which ones were shown.
// addAttachedLightManipGeometry is the other half and relies on these marks.
void SoPanoscope::removeAttachedLightManipGeometry() {
    for (int i = 0; i < lightList.getLength(); i++) {
        PsLightData *data = getLight(i);
        data->wasManip = data->isManip();
        if (data->wasManip)
            editLight(data, FALSE);
    }
}

void SoPanoscope::addAttachedLightManipGeometry() {
    for (int i = 0; i < lightList.getLength(); i++) {
        PsLightData *data = getLight(i);
        // Only lights whose state differs from the mark are touched: of two lights where one had
        // an icon, just that one gets it back.
        if (data->isManip() != bool(data->wasManip))
            editLight(data, data->wasManip);
    }
}

// Opens the light's colour editor, made on first use and owned by the record. If the editor is
// already attached it is simply shown, and the light's values are not touched.
void SoPanoscope::editLightColor(PsLightData *data) {
    if (!data->colorEditor) {
        data->colorEditor = new MyColorEditor(nullptr, nullptr, FALSE);
        data->colorEditor->setTitle((std::string(data->lightName) + " Light Color").c_str());
    }
    if (!data->colorEditor->isAttached()) {
        if (data == headlightData)
            takeHeadlightNode(data);
        SoLight *light = data->lightNode;
        if (!light)
            return;
        // The editor changes the colour alone, so the intensity is folded into it first: (1, 0.5,
        // 0) at 0.5 becomes (0.5, 0.25, 0) at 1, which lights the scene the same. The colour must
        // be computed before the intensity is reset.
        light->color = light->color.getValue() * light->intensity.getValue();
        light->intensity = 1.0f;
        data->colorEditor->attach(&light->color, light);
    }
    data->colorEditor->show();
}

// Folds the ambient intensity into the colour in the same way as editLightColor. This editor
// reports through a callback rather than being attached to a field, so it keeps working after
// readEnvFile has put in another environment node.
void SoPanoscope::editAmbientColor() {
    if (!ambientEditor) {
        ambientEditor = new MyColorEditor(nullptr, nullptr, FALSE);
        ambientEditor->setTitle("Ambient Lighting");
        ambientEditor->addColorChangedCallback(ambientColorCallback, this);
    }
    environment->ambientColor = environment->ambientColor.getValue() * environment->ambientIntensity.getValue();
    environment->ambientIntensity = 1.0f;
    // Setting the editor's colour may itself report a change; the flag makes ambientColorCallback
    // ignore it, so that only the user's edits are written to the environment.
    ignoreColorCallback = TRUE;
    ambientEditor->setColor(environment->ambientColor.getValue());
    ignoreColorCallback = FALSE;
    ambientEditor->show();
}

void SoPanoscope::ambientColorCallback(void *userData, const SbColor *color) {
    SoPanoscope *self = static_cast<SoPanoscope *>(userData);
    if (!self->ignoreColorCallback && color)
        self->environment->ambientColor = *color;
}

void SoPanoscope::lightToggleCB(Widget w, XtPointer data, XtPointer) {
    PsLightData *d = static_cast<PsLightData *>(data);
    d->owner->turnLightOnOff(d, XmToggleButtonGadgetGetState(w));
}

void SoPanoscope::editLightToggleCB(Widget w, XtPointer data, XtPointer) {
    PsLightData *d = static_cast<PsLightData *>(data);
    d->owner->editLight(d, XmToggleButtonGadgetGetState(w));
}

void SoPanoscope::editLightColorCB(Widget, XtPointer data, XtPointer) {
    PsLightData *d = static_cast<PsLightData *>(data);
    d->owner->editLightColor(d);
}

void SoPanoscope::removeLightCB(Widget, XtPointer data, XtPointer) {
    PsLightData *d = static_cast<PsLightData *>(data);
    d->owner->removeLight(d);
}

// Sets both toggles from the actual state as the submenu opens, because lights also change through
// commands for all lights, not just through their own toggles.
void SoPanoscope::lightSubmenuDisplay(Widget, XtPointer data, XtPointer) {
    PsLightData *d = static_cast<PsLightData *>(data);
    SoPanoscope *self = d->owner;
    bool on, icon;
    if (d == self->headlightData) {
        on = self->currentViewer && self->currentViewer->isHeadlight();
        icon = self->headlightEditor && self->headlightEditor->isVisible();
    } else {
        // Only SO_SWITCH_ALL counts as on; a switch with another value is shown as off.
        on = d->lightSwitch->whichChild.getValue() == SO_SWITCH_ALL;
        icon = d->isManip();
    }
    // False keeps Motif from calling the toggles' callbacks, which would otherwise carry out the
    // change again.
    XmToggleButtonGadgetSetState(d->onOffToggle, on, False);
    XmToggleButtonGadgetSetState(d->iconToggle, icon, False);
}

// Carries out a command of the lights menu. New lights are made as manipulators, so their icons
// show from the start; ids not listed here are ignored.
void SoPanoscope::runLightCommand(int id) {
    switch (id) {
    case PS_DIR_LIGHT:
        addLight(new SoDirectionalLightManip);
        break;
    case PS_POINT_LIGHT:
        addLight(new SoPointLightManip);
        break;
    case PS_SPOT_LIGHT: {
        SoSpotLightManip *spot = new SoSpotLightManip;
        spot->dropOffRate = 0.01f;
        addLight(spot);
        break;
    }
    case PS_AMBIENT:
        editAmbientColor();
        break;
    case PS_LIGHTS_ON:
    case PS_LIGHTS_OFF:
        for (int i = 0; i < lightList.getLength(); i++)
            turnLightOnOff(getLight(i), id == PS_LIGHTS_ON);
        // The headlight is not in lightList and so is switched separately. The icon commands below
        // leave it out, as it has an editor and no icon.
        if (headlightData)
            turnLightOnOff(headlightData, id == PS_LIGHTS_ON);
        break;
    case PS_SHOW_ICONS:
    case PS_HIDE_ICONS:
        for (int i = 0; i < lightList.getLength(); i++)
            editLight(getLight(i), id == PS_SHOW_ICONS);
        break;
    default:
        break;
    }
}

// Puts the camera where the old one stands in the scene. If the viewer's camera cannot be found
// under sceneRoot, the first camera in envGroup is replaced instead; with none there, nothing
// changes.
void SoPanoscope::replaceCamera(SoCamera *camera) {
    SoCamera *old = currentViewer ? currentViewer->getCamera() : nullptr;
    SoPath *path = old ? findNode(sceneRoot, old) : nullptr;
    if (!path) {
        // No viewer: the camera of the environment group is the view's.
        for (int i = 0; i < envGroup->getNumChildren(); i++)
            if (envGroup->getChild(i)->isOfType(SoCamera::getClassTypeId())) {
                envGroup->replaceChild(i, camera);
                return;
            }
        return;
    }
    SoGroup *parent = static_cast<SoGroup *>(path->getNodeFromTail(1));
    // Keeps the old camera alive while it is looked up and removed. The new one goes in just
    // before it, so that it is already in the scene when the viewer is told to use it.
    old->ref();
    parent->insertChild(camera, parent->findChild(old));
    currentViewer->setCamera(camera);
    // Setting the camera may already have taken the old one out, so it is looked for again before
    // it is removed.
    if (parent->findChild(old) >= 0)
        parent->removeChild(old);
    old->unref();
    path->unref();
}

// Saves the viewer's camera, or else the first one in envGroup, with the environment and lights. A
// failure is told both on the terminal and in a dialog, and returns FALSE.
SbBool SoPanoscope::writeEnvFile(const char *name) {
    std::string error;
    SoCamera *camera = currentViewer ? currentViewer->getCamera() : nullptr;
    if (!camera)
        for (int i = 0; i < envGroup->getNumChildren() && !camera; i++)
            if (envGroup->getChild(i)->isOfType(SoCamera::getClassTypeId()))
                camera = static_cast<SoCamera *>(envGroup->getChild(i));
    // A headlight that is off is passed as null. readEnvFile takes a file without a headlight to
    // mean off, so the state survives saving and loading.
    SoDirectionalLight *headlight =
        currentViewer && currentViewer->isHeadlight() ? currentViewer->getHeadlight() : nullptr;
    if (!writeEnvironmentFile(name, envLabel, camera, environment, lightGroup, headlight, error)) {
        fprintf(stderr, "%s\n", platform::failedSaveText(name, error).c_str());
        showErrorDialog({std::string("Error creating file: ") + name});
        return FALSE;
    }
    return TRUE;
}

// Replaces the parts of the view that the file holds and leaves the others as they are. Nothing is
// changed until the whole file has been read, and a file that is not formatted correctly gives a
// message and TRUE.
SbBool SoPanoscope::readEnvFile(const char *name) {
    PsEnvironmentContents contents;
    std::string error;
    switch (readEnvironmentFile(name, contents, error)) {
    case PsEnvironmentRead::CouldNotOpen:
        // The terminal says why too: at start-up ("-e") the dialog comes up
        // before, and so under, the main window.
        platform::printReadReason(error);
        showErrorDialog({std::string("Error opening file: ") + name});
        return FALSE;
    case PsEnvironmentRead::Unreadable:
        platform::printReadReason(error);
        showErrorDialog({std::string("Error reading file: ") + name});
        return FALSE;
    case PsEnvironmentRead::NotFormatted:
        fprintf(stderr, "Sorry, file is not formatted correctly\n");
        return TRUE;
    case PsEnvironmentRead::Refused:
        fprintf(stderr, "Panoscope: %s is refused: %s\n", name, error.c_str());
        showErrorDialog({std::string("Error reading file: ") + name, error});
        return FALSE;
    case PsEnvironmentRead::Read:
        break;
    }
    if (contents.camera)
        replaceCamera(contents.camera);
    if (contents.environment) {
        // The old pointer is needed to find the node to replace, so the member is updated only
        // afterwards.
        envGroup->replaceChild(environment, contents.environment);
        environment = contents.environment;
        // The background colour is kept as the fog colour.
        if (currentViewer)
            currentViewer->setBackgroundColor(environment->fogColor.getValue());
    }
    if (contents.lightGroup) {
        // The old lights go while lightGroup is still their group, since removeLight takes their
        // switches out of it. This also clears their menu entries and editors.
        while (lightList.getLength() > 0)
            removeLight(getLight(lightList.getLength() - 1));
        envGroup->replaceChild(lightGroup, contents.lightGroup);
        lightGroup = contents.lightGroup;
        for (int i = 0; i < lightGroup->getNumChildren(); i++) {
            SoNode *child = lightGroup->getChild(i);
            // Children that are not switches stay in the scene but get no record, and so no menu
            // entry.
            if (!child->isOfType(SoSwitch::getClassTypeId()))
                continue;
            SoSwitch *sw = static_cast<SoSwitch *>(child);
            for (int j = 0; j < sw->getNumChildren(); j++)
                if (sw->getChild(j)->isOfType(SoLight::getClassTypeId())) {
                    addLightEntry(static_cast<SoLight *>(sw->getChild(j)), sw);
                    // One record per switch, for the first light in it. The loop ends here also
                    // because addLightEntry may have added children to the switch.
                    break;
                }
        }
    }
    if (currentViewer) {
        if (contents.headlight) {
            SoDirectionalLight *headlight = currentViewer->getHeadlight();
            // The values are copied into the viewer's own headlight, as the viewer goes on using
            // that node and not the file's.
            headlight->intensity = contents.headlight->intensity.getValue();
            headlight->color = contents.headlight->color.getValue();
            headlight->direction = contents.headlight->direction.getValue();
            currentViewer->setHeadlight(TRUE);
        } else {
            currentViewer->setHeadlight(FALSE);
        }
    }
    // Drops the reference to the file's scene. The nodes taken over live on, because their new
    // parents hold references to them.
    contents.root->unref();
    return TRUE;
}
