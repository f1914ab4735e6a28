/*
 * Wires a bar so that position flows one way: the origin axle drives the strut's origin, the
 * origin drives the engine, and the engine drives the bar's parts and the end axle. A drag of the
 * end axle turns the last link round, so that the axle feeds the engine until the drag finishes.
 * The two callbacks make that switch, and each first tells TickSchedule that the network is
 * changing.
 */
#include "pieces/RigidStrut.h"

#include "pieces/Axle.h"
#include "pieces/RigidStrutEngine.h"
#include "pieces/TickSchedule.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

SO_KIT_SOURCE(RigidStrut);

void RigidStrut::initClass() {
    SO_KIT_INIT_CLASS(RigidStrut, SimpleLink, "SimpleLink");
}

RigidStrut::RigidStrut() {
    SO_KIT_CONSTRUCTOR(RigidStrut);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(originAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(endPointAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_INIT_INSTANCE();

    linkPart("originAxle");
    linkPart("endPointAxle");
    origin.setValue(0, 2, 0);
    // Arrays, because the kit's set() takes pointers to non-const char.
    char originAxleName[] = "originAxle", originAxleValues[] = "origin 0 2 0";
    char endAxleName[] = "endPointAxle", endAxleValues[] = "origin 1 2 0";
    set(originAxleName, originAxleValues);
    set(endAxleName, endAxleValues);
    setGeometryFromResources(this, "rigidStrut");

    rigidStrutEngine = new RigidStrutEngine;
    // The strut's own reference keeps the engine alive while undoConnections() takes its
    // connections away; the destructor gives it back.
    rigidStrutEngine->ref();

    RigidStrut::setUpConnections(TRUE, TRUE);
}

RigidStrut::~RigidStrut() {
    if (rigidStrutEngine)
        rigidStrutEngine->unref();
}

Axle *RigidStrut::endAxle() {
    return static_cast<Axle *>(getAnyPart("endPointAxle", FALSE, FALSE, FALSE));
}

SbBool RigidStrut::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    SimpleLink::setUpConnections(TRUE, FALSE);

    RigidStrutEngine *engine = rigidStrutEngine;
    connectFromField(&origin, &engine->origin);
    connectBarParts(&engine->angle, &engine->endPointOffset, &engine->oneDScale, &engine->twoDScale,
                    &engine->threeDScale);

    Axle *start = static_cast<Axle *>(getAnyPart("originAxle", FALSE, FALSE, FALSE));
    if (start) {
        // The strut's origin wins when wiring starts: connecting copies the axle's origin into it,
        // so without this line the strut would jump to wherever the axle stood.
        start->origin.setValue(origin.getValue());
        connectFromField(&start->origin, &origin);
    }
    Axle *end = endAxle();
    if (end) {
        // Re-wiring the axle takes its origin off whatever drove it, so the
        // engine connection comes after.
        end->setWithLegs(FALSE);
        end->pinActivationDist = -1;
        // Wiring can be forced while it is already up; without this each callback would be
        // registered twice.
        endAxleCallbacks.removeAll();
        endAxleCallbacks.add(end->getShaftDragger(), DraggerCallbacks::START, RigidStrut::endAxleStartCB, this);
        endAxleCallbacks.add(end->getShaftDragger(), DraggerCallbacks::FINISH, RigidStrut::endAxleFinishCB, this);
        // The offset is never stored: the axle positions are the shape.
        engine->offset = end->origin.getValue() - origin.getValue();
        // Connected only after the offset is taken, since connecting moves the axle to origin +
        // offset. The default axles at (0, 2, 0) and (1, 2, 0) give offset (1, 0, 0), and the end
        // axle stays at (1, 2, 0).
        connectFromEngine(&engine->outEndPoint, &end->origin);
    }
    // Notified: the strut, its engine, the separator its axles notify
    // through and the translation that carries its origin. Evaluated: the
    // engine, the origin it reads and the end axle's origin it writes.
    startLookahead(sizeof(RigidStrut));
    lookahead.objects.add(engine, sizeof(RigidStrutEngine));
    lookahead.objects.add(getAnyPart("topSeparator", FALSE, FALSE, FALSE), sizeof(SoSeparator));
    lookahead.objects.add(getAnyPart("originTranslator", FALSE, FALSE, FALSE), sizeof(SoTranslation));
    TickLookahead::Objects &evaluated = engine->lookaheadObjects();
    // The list lives in the engine and outlasts a rewiring, when the end axle may be a different
    // node.
    evaluated.clear();
    evaluated.add(engine, sizeof(RigidStrutEngine));
    evaluated.add(&origin, sizeof origin);
    if (end)
        evaluated.add(&end->origin, sizeof end->origin);
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool RigidStrut::undoConnections(int) {
    disconnectField(origin);
    disconnectField(rigidStrutEngine->origin);
    endAxleCallbacks.removeAll();
    Axle *end = endAxle();
    if (end)
        disconnectField(end->origin);
    disconnectBarParts();
    SimpleLink::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void RigidStrut::endAxleStartCB(void *data, SoDragger *) {
    RigidStrut *strut = static_cast<RigidStrut *>(data);
    RigidStrutEngine *engine = strut->rigidStrutEngine;
    Axle *end = strut->endAxle();
    // The axle must leave the engine's output before it becomes its input, or the engine would go
    // on placing the axle being dragged. endPoint is connected before the mode changes, so the
    // engine never shapes the bar from an old end point.
    if (end) {
        TickSchedule::networkChanged();
        end->origin.disconnect();
        connectFromField(&end->origin, &engine->endPoint);
    }
    engine->isOffsetMode = FALSE;
}

void RigidStrut::endAxleFinishCB(void *data, SoDragger *) {
    RigidStrut *strut = static_cast<RigidStrut *>(data);
    RigidStrutEngine *engine = strut->rigidStrutEngine;
    engine->isOffsetMode = TRUE;
    TickSchedule::networkChanged();
    // Disconnecting leaves the last dragged position in endPoint. With origin (0, 2, 0) and the
    // end let go at (3, 2, 0), the offset becomes (3, 0, 0). It has to be set before the axle is
    // connected again, or the axle would jump back to its old offset.
    engine->endPoint.disconnect();
    engine->offset = engine->endPoint.getValue() - engine->origin.getValue();
    Axle *end = strut->endAxle();
    if (end)
        connectFromEngine(&engine->outEndPoint, &end->origin);
}

SbPList *RigidStrut::getAxlePtrs() {
    return listAxles({originAxle.getValue(), endPointAxle.getValue()});
}

// Both axles must be written even if they count as default: the offset is worked out from their
// positions, so a file without them would lose the bar's shape.
void RigidStrut::setDefaultOnNonWritingFields() {
    originAxle.setDefault(FALSE);
    endPointAxle.setDefault(FALSE);
    SimpleLink::setDefaultOnNonWritingFields();
}
