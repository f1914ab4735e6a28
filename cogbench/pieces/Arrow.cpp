/*
 * Keeps three axles and a sizing handle working around one engine. The origin and direction-point
 * axles drive origin and dirPoint; these two and length feed the engine, whose outputs place the
 * bar, the tip axle and the handle. Dragging the handle closes the circle by writing length, so
 * its connection from the engine is switched off from the drag's start to its finish. The parts
 * and the engine must exist before the connections are made.
 */
#include "pieces/Arrow.h"

#include "pieces/ArrowEngine.h"
#include "pieces/Axle.h"
#include "pieces/TickSchedule.h"
#include "platform/SceneReader.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>

#include <string>

SO_KIT_SOURCE(Arrow);

void Arrow::initClass() {
    SO_KIT_INIT_CLASS(Arrow, SimpleLink, "SimpleLink");
}

Arrow::Arrow() {
    SO_KIT_CONSTRUCTOR(Arrow);
    isBuiltIn = TRUE;
    SO_KIT_ADD_FIELD(dirPoint, (1, 0, 0));
    // The aim gives only a direction. From an origin of (0, 0, 0) these defaults put the tip at
    // (1.5, 0, 0), beyond the aim at (1, 0, 0).
    SO_KIT_ADD_FIELD(length, (1.5f));
    SO_KIT_ADD_CATALOG_ENTRY(originAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(dirPointAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(inertAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(sizingDragger, SoTranslate1Dragger, TRUE, topSeparator, endPointTranslateSeparator,
                             TRUE);
    SO_KIT_INIT_INSTANCE();

    // The catalog leaves these parts null, and the set-up below skips a missing part, so they are
    // built first.
    for (const char *name : {"originAxle", "dirPointAxle", "inertAxle", "sizingDragger"})
        getAnyPart(name, TRUE, FALSE, FALSE);
    setGeometryFromResources(this, "arrow");

    arrowEngine = new ArrowEngine;
    // The arrow's own reference keeps the engine alive while connections come and go; the
    // destructor gives it back.
    arrowEngine->ref();

    Arrow::setUpConnections(TRUE, TRUE);
}

Arrow::~Arrow() {
    arrowEngine->unref();
}

SbBool Arrow::readInstance(SoInput *in, unsigned short flags) {
    // The read makes the connections again at its end.
    readingCopy = platform::readingHandedBackScene();
    const SbBool ok = SimpleLink::readInstance(in, flags);
    // Cleared after a failed read too, so that later set-ups again place the aim's axle from
    // dirPoint.
    readingCopy = false;
    return ok;
}

SbBool Arrow::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    SimpleLink::setUpConnections(TRUE, FALSE);

    connectFromField(&origin, &arrowEngine->origin);
    connectFromField(&dirPoint, &arrowEngine->dirPoint);
    connectFromField(&length, &arrowEngine->length);
    connectBarParts(&arrowEngine->angle, &arrowEngine->endPointOffset, &arrowEngine->oneDScale,
                    &arrowEngine->twoDScale, &arrowEngine->threeDScale);

    if (Axle *tip = axlePart(this, "inertAxle")) {
        // This may take down and remake the axle's own wiring, which disconnects its origin and
        // zRotation, so it must come before the engine is connected to them.
        tip->setWithLegs(FALSE);
        // With a reach of zero or less the axle looks for no leader, yet other axles can still
        // find it, even when its parts are hidden.
        tip->pinActivationDist = -1;
        tip->setDraggable(FALSE);
        connectFromEngine(&arrowEngine->endPointLoc, &tip->origin);
        connectFromEngine(&arrowEngine->angle, &tip->zRotation);
    }
    // The axles take over the arrow's stored place, then lead it.
    if (Axle *start = axlePart(this, "originAxle")) {
        start->origin = origin.getValue();
        connectFromField(&start->origin, &origin);
    }
    if (Axle *aim = axlePart(this, "dirPointAxle")) {
        // A copy the reader hands back was read once already, and its axle
        // holds what that read left it: in a double arrow, whose arrows aim
        // at the other end, not the arrow's direction point.
        if (!readingCopy)
            aim->origin = dirPoint.getValue();
        // For a handed-back copy the value flows the other way: dirPoint takes what the axle
        // holds.
        connectFromField(&aim->origin, &dirPoint);
    }
    if (SoTranslate1Dragger *dragger = sizingHandle()) {
        // Runs at each set-up, so default looks given earlier under another prefix are replaced
        // when the "arrow" ones are found.
        setHandleFromResources("arrow");
        connectFromEngine(&arrowEngine->endPointOffset, &dragger->translation);
        // A forced set-up over live connections must not double the callbacks.
        sizingCallbacks.removeAll();
        sizingCallbacks.add(dragger, DraggerCallbacks::START, sizingDraggerStartCB, this);
        sizingCallbacks.add(dragger, DraggerCallbacks::VALUE_CHANGED, sizingDraggerCB, this);
        sizingCallbacks.add(dragger, DraggerCallbacks::FINISH, sizingDraggerFinishCB, this);
    }
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool Arrow::undoConnections(int) {
    disconnectField(origin);
    disconnectField(dirPoint);
    if (Axle *tip = axlePart(this, "inertAxle")) {
        disconnectField(tip->origin);
        disconnectField(tip->zRotation);
    }
    // Not tied to the handle lookup below, so the callbacks go even if that part is missing.
    sizingCallbacks.removeAll();
    if (SoTranslate1Dragger *dragger = sizingHandle())
        disconnectField(dragger->translation);
    disconnectField(arrowEngine->origin);
    disconnectField(arrowEngine->dirPoint);
    disconnectField(arrowEngine->length);
    disconnectBarParts();
    SimpleLink::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

SoTranslate1Dragger *Arrow::sizingHandle() {
    // Looks without building: a part that is absent or of another type gives null.
    SoNode *node = getAnyPart("sizingDragger", FALSE, FALSE, FALSE);
    return node && node->isOfType(SoTranslate1Dragger::getClassTypeId()) ? static_cast<SoTranslate1Dragger *>(node)
                                                                          : nullptr;
}

Axle *Arrow::axlePart(SoBaseKit *kit, const char *name) {
    SoNode *node = kit->getPart(name, FALSE);
    return node && node->isOfType(Axle::getClassTypeId()) ? static_cast<Axle *>(node) : nullptr;
}

void Arrow::setHandleFromResources(const char *prefix) {
    SoTranslate1Dragger *dragger = sizingHandle();
    if (!dragger)
        return;
    const std::string base = std::string(prefix) + "LengthTranslator";
    // The two looks are independent; a name not found leaves that part of the dragger as it was.
    if (SoNode *look = SoNode::getByName(base.c_str()))
        dragger->setPartAsDefault("translator", look, TRUE);
    if (SoNode *look = SoNode::getByName((base + "Active").c_str()))
        dragger->setPartAsDefault("translatorActive", look, TRUE);
}

void Arrow::sizingDraggerStartCB(void *, SoDragger *dragger) {
    SoSFVec3f &translation = static_cast<SoTranslate1Dragger *>(dragger)->translation;
    // During a drag the handle leads. Left enabled, the connection would let each new length write
    // the engine's offset back into the handle being moved.
    if (translation.isConnected() && translation.isConnectionEnabled()) {
        TickSchedule::networkChanged();
        translation.enableConnection(FALSE);
    }
}

void Arrow::sizingDraggerCB(void *data, SoDragger *dragger) {
    Arrow *arrow = static_cast<Arrow *>(data);
    const float x = static_cast<SoTranslate1Dragger *>(dragger)->translation.getValue()[0];
    // With the handle at x = 2.5, length becomes 2.5 and the engine scales the bar by it. An equal
    // value is not written, which spares a needless round through the engine.
    if (arrow->length.getValue() != x)
        arrow->length = x;
}

void Arrow::sizingDraggerFinishCB(void *, SoDragger *dragger) {
    SoSFVec3f &translation = static_cast<SoTranslate1Dragger *>(dragger)->translation;
    // Acts only on a connection the start callback switched off; from here the handle follows
    // length again.
    if (translation.isConnected() && !translation.isConnectionEnabled()) {
        TickSchedule::networkChanged();
        translation.enableConnection(TRUE);
    }
}

SbPList *Arrow::getAxlePtrs() {
    return listAxles({axlePart(this, "originAxle"), axlePart(this, "dirPointAxle"), axlePart(this, "inertAxle")});
}

void Arrow::setZPlane(float z) {
    const SbBool notified = dirPoint.enableNotify(FALSE);
    SimpleLink::setZPlane(z);
    if (arrowEngine->origin.getValue()[2] != z)
        setVec3fDisabled(arrowEngine->origin, origin.getValue());
    // The aim's axle moved silently, so dirPoint still holds the old plane.
    SbVec3f aim = dirPoint.getValue();
    // Only z changes: an aim of (4, 3, 0) moved to plane 2 becomes (4, 3, 2). The engine ignores
    // the aim's z, so the turn stays the same.
    aim[2] = z;
    if (arrowEngine->dirPoint.getValue()[2] != z)
        setVec3fDisabled(arrowEngine->dirPoint, aim);
    // The earlier setting is restored before dirPoint itself is written, so that write notifies if
    // the caller had notification on.
    dirPoint.enableNotify(notified);
    if (dirPoint.getValue()[2] != z)
        setVec3fDisabled(dirPoint, aim);
}

void Arrow::setDefaultOnNonWritingFields() {
    // The axles and the handle go into the file with the arrow.
    originAxle.setDefault(FALSE);
    dirPointAxle.setDefault(FALSE);
    inertAxle.setDefault(FALSE);
    sizingDragger.setDefault(FALSE);
    // The tip is recomputed by the engine.
    if (Axle *tip = axlePart(this, "inertAxle")) {
        // Reading makes the connections again, and the engine then works out both values from
        // origin, dirPoint and length.
        tip->origin.setDefault(TRUE);
        tip->zRotation.setDefault(TRUE);
    }
    SimpleLink::setDefaultOnNonWritingFields();
}
