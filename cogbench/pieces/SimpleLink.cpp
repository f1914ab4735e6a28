/*
 * Builds the nodekit parts that a bar-shaped link is drawn with and wires their transforms.
 * setUpConnections wires the base class first and then feeds origin into originTranslator;
 * undoConnections takes both off in the reverse order. The turn, end point and scales stay unwired
 * until a subclass hands its engine outputs to connectBarParts, as Strut does after calling the
 * set-up here. The inherited connectionsSetUp flag is shared with the subclass, so either level's
 * early return depends on what the other last set.
 */
#include "pieces/SimpleLink.h"

#include "pieces/ResourceLooks.h"

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <string>

SO_KIT_SOURCE(SimpleLink);

// LinkBase must be initialised before this runs, since the macro looks the parent type up by name.
void SimpleLink::initClass() {
    SO_KIT_INIT_CLASS(SimpleLink, LinkBase, "LinkBase");
}

SimpleLink::SimpleLink() {
    SO_KIT_CONSTRUCTOR(SimpleLink);
    isBuiltIn = TRUE;
    // Each entry goes in as the last child of its parent, so this order is the drawing order: what
    // follows originTranslator is moved, and what follows angleRotator is turned as well. With
    // origin (2, 0, 0), an angle of pi/2 and an end-point offset of (3, 0, 0),
    // endPointTranslateGeom lands at (2, 3, 0). The end point and each scale have their own
    // separator, so none of them affects the next.
    SO_KIT_ADD_CATALOG_ENTRY(originTranslator, SoTranslation, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(originTranslateGeom, SoSeparator, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(angleRotator, SoRotationXYZ, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(angleRotateGeom, SoSeparator, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(endPointTranslateSeparator, SoSeparator, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(endPointTranslator, SoTranslation, TRUE, endPointTranslateSeparator, ,
                             FALSE);
    // An abstract entry accepts any SoNode; the cube is only what is built when the part has to be
    // made.
    SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(endPointTranslateGeom, SoNode, SoCube, TRUE,
                                      endPointTranslateSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(oneDScaleSeparator, SoSeparator, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(oneDScaler, SoScale, TRUE, oneDScaleSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(oneDScaleGeom, SoNode, SoCube, TRUE, oneDScaleSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(twoDScaleSeparator, SoSeparator, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(twoDScaler, SoScale, TRUE, twoDScaleSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(twoDScaleGeom, SoNode, SoCube, TRUE, twoDScaleSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(threeDScaleSeparator, SoSeparator, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(threeDScaler, SoScale, TRUE, threeDScaleSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(threeDScaleGeom, SoNode, SoCube, TRUE, threeDScaleSeparator, ,
                                      TRUE);
    SO_KIT_INIT_INSTANCE();

    // These separators move and stretch with every drag: caching would only cost.
    for (const char *name : {"endPointTranslateSeparator", "oneDScaleSeparator", "twoDScaleSeparator",
                             "threeDScaleSeparator"}) {
        // The separators are null by default, so linkPart also creates them here.
        SoSeparator *sep = static_cast<SoSeparator *>(linkPart(name));
        sep->renderCaching = SoSeparator::OFF;
        sep->boundingBoxCaching = SoSeparator::OFF;
        sep->renderCulling = SoSeparator::OFF;
        sep->pickCulling = SoSeparator::OFF;
    }

    SimpleLink::setUpConnections(TRUE, TRUE);
}

SimpleLink::~SimpleLink() {}

SbBool SimpleLink::setUpConnections(SbBool onOff, SbBool doItAlways) {
    // The result is no success flag: a call with nothing to do returns onOff, new wiring returns
    // FALSE and undoing returns TRUE.
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    LinkBase::setUpConnections(TRUE, FALSE);

    SoTranslation *toOrigin = static_cast<SoTranslation *>(linkPart("originTranslator"));
    if (toOrigin)
        connectFromField(&origin, &toOrigin->translation);

    // Values reach these transforms through their connections; the redraw
    // comes from the piece's own changes, not from each node.
    for (const char *name : {"originTranslator", "angleRotator", "oneDScaler", "twoDScaler",
                             "threeDScaler"}) {
        SoNode *node = getAnyPart(name, FALSE, FALSE, FALSE);
        if (node)
            node->enableNotify(FALSE);
    }
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool SimpleLink::undoConnections(int) {
    SoTranslation *toOrigin = static_cast<SoTranslation *>(linkPart("originTranslator"));
    disconnectField(toOrigin->translation);
    LinkBase::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void SimpleLink::setZPlane(float z) {
    MechPiece::setZPlane(z);
    SoTranslation *toOrigin = static_cast<SoTranslation *>(linkPart("originTranslator"));
    if (!toOrigin)
        return;
    // This compares the z the transform last received, not the one in origin. If it is out of
    // date, the whole origin is written by hand; the connection stays and brings later changes.
    if (toOrigin->translation.getValue()[2] == z)
        return;
    // origin changed silently, so its connection has not brought the new z.
    toOrigin->translation.setValue(origin.getValue());
}

// A part field flagged as default is left out when the kit is written.
void SimpleLink::setDefaultOnNonWritingFields() {
    // The transforms are rebuilt from the piece's fields and engine on reading.
    originTranslator.setDefault(TRUE);
    angleRotator.setDefault(TRUE);
    endPointTranslateSeparator.setDefault(TRUE);
    endPointTranslator.setDefault(TRUE);
    oneDScaleSeparator.setDefault(TRUE);
    oneDScaler.setDefault(TRUE);
    twoDScaleSeparator.setDefault(TRUE);
    twoDScaler.setDefault(TRUE);
    threeDScaleSeparator.setDefault(TRUE);
    threeDScaler.setDefault(TRUE);
    LinkBase::setDefaultOnNonWritingFields();
}

void SimpleLink::connectBarParts(SoEngineOutput *angle, SoEngineOutput *endPointOffset,
                                 SoEngineOutput *oneDScale, SoEngineOutput *twoDScale,
                                 SoEngineOutput *threeDScale) {
    SoRotationXYZ *rotator = static_cast<SoRotationXYZ *>(linkPart("angleRotator"));
    // SoRotationXYZ starts on the X axis, which would tip the bar out of the x-y plane. The axis
    // is written only if it differs, so wiring again sends no needless change.
    if (rotator->axis.getValue() != SoRotationXYZ::Z)
        rotator->axis = SoRotationXYZ::Z;
    connectFromEngine(angle, &rotator->angle);
    connectFromEngine(endPointOffset,
                      &static_cast<SoTranslation *>(linkPart("endPointTranslator"))->translation);
    connectFromEngine(oneDScale, &static_cast<SoScale *>(linkPart("oneDScaler"))->scaleFactor);
    connectFromEngine(twoDScale, &static_cast<SoScale *>(linkPart("twoDScaler"))->scaleFactor);
    connectFromEngine(threeDScale, &static_cast<SoScale *>(linkPart("threeDScaler"))->scaleFactor);
}

// Mirrors connectBarParts field by field: a transform wired there needs its line here, or it stays
// wired after an undo.
void SimpleLink::disconnectBarParts() {
    disconnectField(static_cast<SoRotationXYZ *>(linkPart("angleRotator"))->angle);
    disconnectField(static_cast<SoTranslation *>(linkPart("endPointTranslator"))->translation);
    disconnectField(static_cast<SoScale *>(linkPart("oneDScaler"))->scaleFactor);
    disconnectField(static_cast<SoScale *>(linkPart("twoDScaler"))->scaleFactor);
    disconnectField(static_cast<SoScale *>(linkPart("threeDScaler"))->scaleFactor);
}

void SimpleLink::setGeometryFromResources(SimpleLink *link, const char *prefix, SbBool missingEmpties) {
    // Each row pairs a catalog name with its suffix in resource names, capitalised to follow the
    // prefix: "strut" and "Material" give "strutMaterial", which fills the part "material".
    static const char *const parts[][2] = {
        {"originTranslateGeom", "OriginTranslateGeom"},
        {"angleRotateGeom", "AngleRotateGeom"},
        {"endPointTranslateGeom", "EndPointTranslateGeom"},
        {"oneDScaleGeom", "OneDScaleGeom"},
        {"twoDScaleGeom", "TwoDScaleGeom"},
        {"threeDScaleGeom", "ThreeDScaleGeom"},
        {"material", "Material"},
    };
    for (const auto &part : parts) {
        SoNode *node = SoNode::getByName((std::string(prefix) + part[1]).c_str());
        // In the emptying branch below node is NULL, and that NULL becomes the part's default.
        if (node)
            ResourceLooks::set(link, part[0], node);
        else if (missingEmpties)
            link->setPartAsDefault(part[0], node, TRUE);
    }
}
