/*
 * Two test pieces whose fields follow one another through Inventor connections. The link builds
 * its axles and its engine first, then wires the first axle's origin to its own origin, both axle
 * origins to the engine, and the engine's result to span. Undoing takes these connections apart,
 * and setUpConnections can make them again. Counters record some of the calls for tests to check.
 * registerProbePieces must run before either piece is constructed.
 */
#include "tests/ProbePieces.h"

#include <Inventor/nodes/SoSeparator.h>

SO_KIT_SOURCE(ProbeAxle);

void ProbeAxle::initClass() { SO_KIT_INIT_CLASS(ProbeAxle, MechPiece, "MechPiece"); }

ProbeAxle::ProbeAxle() {
    SO_KIT_CONSTRUCTOR(ProbeAxle);
    isBuiltIn = TRUE;
    SO_KIT_INIT_INSTANCE();
    ProbeAxle::setUpConnections(TRUE, TRUE);
}

SbPList *ProbeAxle::getAxlePtrs() {
    // Filled on the first call and reused afterwards, so repeated calls don't list the piece
    // twice.
    if (axlePtrs->getLength() != 1)
        axlePtrs->append(this);
    return axlePtrs;
}

void ProbeAxle::setWorld(WorldInfo *w) {
    setWorldCalls++;
    world = w;
}

SO_KIT_SOURCE(ProbeLink);

void ProbeLink::initClass() { SO_KIT_INIT_CLASS(ProbeLink, MechPiece, "MechPiece"); }

ProbeLink::ProbeLink() {
    SO_KIT_CONSTRUCTOR(ProbeLink);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(originAxle, ProbeAxle, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(endAxle, ProbeAxle, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(shape, SoCube, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_FIELD(span, (0));
    SO_KIT_INIT_INSTANCE();

    calculator = new SoCalculator;
    // An engine goes away with its last reference, so this one keeps it alive while
    // undoConnections has its output disconnected.
    calculator->ref();
    // Axle origins at x = 1 and x = 4 give a span of 3; y and z don't count.
    calculator->expression.setValue("oa = fabs(B[0] - A[0])");
    // The axles are made here because setUpConnections looks them up without making them, and
    // skips the wiring if one is absent.
    getAnyPart("originAxle", TRUE, FALSE, FALSE);
    getAnyPart("endAxle", TRUE, FALSE, FALSE);
    ProbeLink::setUpConnections(TRUE, TRUE);
}

ProbeLink::~ProbeLink() { calculator->unref(); }

SbPList *ProbeLink::getAxlePtrs() {
    SoNode *a = getAnyPart("originAxle", FALSE, FALSE, FALSE);
    SoNode *b = getAnyPart("endAxle", FALSE, FALSE, FALSE);
    // Rebuilt on each call, so the list follows axles that have been replaced or removed.
    axlePtrs->truncate(0);
    if (a)
        axlePtrs->append(a);
    if (b)
        axlePtrs->append(b);
    return axlePtrs;
}

SbBool ProbeLink::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    MechPiece::setUpConnections(TRUE, FALSE);
    ProbeAxle *a = static_cast<ProbeAxle *>(getAnyPart("originAxle", FALSE, FALSE, FALSE));
    ProbeAxle *b = static_cast<ProbeAxle *>(getAnyPart("endAxle", FALSE, FALSE, FALSE));
    if (a && b) {
        connectFromField(&a->origin, &origin);
        connectFromField(&a->origin, &calculator->A);
        connectFromField(&b->origin, &calculator->B);
        connectFromEngine(&calculator->oa, &span);
    }
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool ProbeLink::undoConnections(int) {
    undoCalls++;
    disconnectField(origin);
    disconnectField(span);
    disconnectField(calculator->A);
    disconnectField(calculator->B);
    MechPiece::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void ProbeLink::setDefaultOnNonWritingFields() {
    MechPiece::setDefaultOnNonWritingFields();
}

void registerProbePieces() {
    static bool done = false;
    if (done)
        return;
    done = true;
    ProbeAxle::initClass();
    ProbeLink::initClass();
}
