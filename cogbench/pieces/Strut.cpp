/*
 * Ties a bar to the axles at its two ends. Once wired, a moved axle changes origin or endPoint,
 * these feed strutEngine, and its outputs drive the transforms inherited from SimpleLink. The
 * constructor has to make the axles and the engine before it wires them.
 */
#include "pieces/Strut.h"

#include "pieces/Axle.h"
#include "pieces/StrutEngine.h"

SO_KIT_SOURCE(Strut);

void Strut::initClass() {
    SO_KIT_INIT_CLASS(Strut, SimpleLink, "SimpleLink");
}

Strut::Strut() {
    SO_KIT_CONSTRUCTOR(Strut);
    isBuiltIn = TRUE;
    // Placed before appearance, the axles come ahead of the link's own transforms, so the bar's
    // translation, turn and scales do not move them.
    SO_KIT_ADD_CATALOG_ENTRY(originAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(endPointAxle, Axle, TRUE, topSeparator, appearance, TRUE);
    SO_KIT_ADD_FIELD(endPoint, (1, 0, 0));
    SO_KIT_INIT_INSTANCE();

    linkPart("originAxle");
    linkPart("endPointAxle");
    setGeometryFromResources(this, "strut");

    strutEngine = new StrutEngine;
    // The strut's own reference keeps the engine alive while undoConnections has every wire off,
    // ready to be wired again.
    strutEngine->ref();

    Strut::setUpConnections(TRUE, TRUE);
}

Strut::~Strut() {
    if (strutEngine)
        strutEngine->unref();
}

SbBool Strut::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    // Passing FALSE lets SimpleLink return at once if it is already wired, as it is when the
    // constructor gets here.
    SimpleLink::setUpConnections(TRUE, FALSE);

    connectFromField(&origin, &strutEngine->origin);
    connectFromField(&endPoint, &strutEngine->endPoint);
    connectBarParts(&strutEngine->angle, &strutEngine->endPointOffset, &strutEngine->oneDScale,
                    &strutEngine->twoDScale, &strutEngine->threeDScale);

    // The strut's own fields decide where its axles stand, then it follows them.
    Axle *start = static_cast<Axle *>(getAnyPart("originAxle", FALSE, FALSE, FALSE));
    if (start) {
        // The value must go in before the connection: made first, the connection would overwrite
        // the strut's origin with the axle's. The end axle below needs the same order.
        start->origin.setValue(origin.getValue());
        connectFromField(&start->origin, &origin);
    }
    Axle *end = static_cast<Axle *>(getAnyPart("endPointAxle", FALSE, FALSE, FALSE));
    if (end) {
        end->origin.setValue(endPoint.getValue());
        connectFromField(&end->origin, &endPoint);
    }
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool Strut::undoConnections(int) {
    disconnectField(origin);
    disconnectField(endPoint);
    disconnectField(strutEngine->origin);
    disconnectField(strutEngine->endPoint);
    disconnectBarParts();
    SimpleLink::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void Strut::setZPlane(float z) {
    SimpleLink::setZPlane(z);
    SbVec3f end = endPoint.getValue();
    if (end[2] == z)
        return;
    // Only z is replaced: (3, 4, 0) moved to plane 2 becomes (3, 4, 2).
    setVec3fDisabled(endPoint, SbVec3f(end[0], end[1], z));
}

SbPList *Strut::getAxlePtrs() {
    return listAxles({originAxle.getValue(), endPointAxle.getValue()});
}

void Strut::setDefaultOnNonWritingFields() {
    // Both axles go into the file, each with its position and its leader.
    originAxle.setDefault(FALSE);
    endPointAxle.setDefault(FALSE);
    SimpleLink::setDefaultOnNonWritingFields();
}
