#include "pieces/DoubleStrut.h"

#include "pieces/Axle.h"
#include "pieces/DoubleStrutMoveEndEngine.h"
#include "pieces/DoubleStrutMoveMiddleEngine.h"
#include "pieces/ResourceLooks.h"
#include "pieces/Strut.h"

SO_KIT_SOURCE(DoubleStrut);

void DoubleStrut::initClass() {
    SO_KIT_INIT_CLASS(DoubleStrut, LinkBase, "LinkBase");
}

DoubleStrut::DoubleStrut() {
    SO_KIT_CONSTRUCTOR(DoubleStrut);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(strut1, Strut, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(strut2, Strut, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_FIELD(endPoint, (2, 0, 0));
    SO_KIT_ADD_FIELD(size1, (1.732f));
    SO_KIT_ADD_FIELD(size2, (1.732f));
    SO_KIT_INIT_INSTANCE();

    wiredKnee = nullptr;
    Strut *first = bar("strut1");
    Strut *second = bar("strut2");
    char firstName[] = "strut1", firstValues[] = "endPoint 1 2 0";
    char secondName[] = "strut2", secondValues[] = "origin   1 2 0 endPoint 2 0 0";
    set(firstName, firstValues);
    set(secondName, secondValues);
    // Setting a strut's fields does not move its axles; its set-up does.
    first->setUpConnections(TRUE, TRUE);
    second->setUpConnections(TRUE, TRUE);

    moveEndEngine = new DoubleStrutMoveEndEngine;
    moveEndEngine->ref();
    moveMiddleEngine = new DoubleStrutMoveMiddleEngine;
    moveMiddleEngine->ref();

    ResourceLooks::set(this, "material", "doubleStrutMaterial");

    DoubleStrut::setUpConnections(TRUE, TRUE);
}

DoubleStrut::~DoubleStrut() {
    moveEndEngine->unref();
    moveMiddleEngine->unref();
    if (wiredKnee)
        wiredKnee->unref();
}

Axle *DoubleStrut::kneeAxle() {
    return static_cast<Axle *>(getAnyPart("strut1.endPointAxle", FALSE, FALSE, FALSE));
}

Strut *DoubleStrut::bar(const char *name) {
    return static_cast<Strut *>(getAnyPart(name, TRUE, FALSE, FALSE));
}

SbBool DoubleStrut::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    LinkBase::setUpConnections(TRUE, FALSE);

    Axle *knee = kneeAxle();
    Strut *first = bar("strut1");
    Strut *second = bar("strut2");

    first->origin.setValue(origin.getValue());
    connectFromField(&first->origin, &origin);
    second->endPoint.setValue(endPoint.getValue());
    connectFromField(&second->endPoint, &endPoint);

    if (knee) {
        knee->setWithLegs(FALSE);
        knee->pinActivationDist = -1;
        // A knee not wired before (a new piece, or one just read) takes its
        // own position as the side to keep, not one left from another knee.
        if (knee != wiredKnee) {
            moveEndEngine->setLastSharedPoint(knee->origin.getValue());
            knee->ref();
            if (wiredKnee)
                wiredKnee->unref();
            wiredKnee = knee;
        }
    }
    Axle *hidden = static_cast<Axle *>(getAnyPart("strut2.originAxle", FALSE, FALSE, FALSE));
    if (hidden)
        hidden->setShowingParts(FALSE);

    SimpleLink::setGeometryFromResources(first, "doubleStrut", TRUE);
    SimpleLink::setGeometryFromResources(second, "doubleStrut", TRUE);

    connectFromField(&origin, &moveEndEngine->origin);
    // The knee engine reads the knee axle itself, not strut1's copy of it:
    // with strut1's end point inside the engine's loop, the toolkit would
    // leave that end point, and so the bar, a step behind the knee.
    connectFromField(knee ? &knee->origin : &first->endPoint, &moveEndEngine->sharedPoint);
    connectFromField(&endPoint, &moveEndEngine->endPoint);
    connectFromField(&size1, &moveEndEngine->size1);
    connectFromField(&size2, &moveEndEngine->size2);
    connectFromField(&origin, &moveMiddleEngine->origin);
    connectFromField(&first->endPoint, &moveMiddleEngine->sharedPoint);
    connectFromField(&endPoint, &moveMiddleEngine->endPoint);

    if (knee) {
        kneeCallbacks.removeAll();
        kneeCallbacks.add(knee->getShaftDragger(), DraggerCallbacks::START, DoubleStrut::sharedAxleStartCB, this);
        kneeCallbacks.add(knee->getShaftDragger(), DraggerCallbacks::FINISH, DoubleStrut::sharedAxleFinishCB, this);
    }
    setConnectedEngine(TRUE);
    // Replaces strut2's own connection from its (hidden) start axle.
    connectFromField(&first->endPoint, &second->origin);
    // The hidden start axle drives nothing, but it is strut2's start: it
    // follows the knee on every step, its shaft and leg with it, and is not
    // left where the last re-wiring put it.
    if (knee && hidden)
        connectFromField(&knee->origin, &hidden->origin);
    // A save during a drag of the knee takes the connections down and up
    // again: the knee goes on driving the bar lengths until the drag ends.
    SoDragger *kneeShaft = knee ? knee->getShaftDragger() : nullptr;
    setConnectedEngine(!(kneeShaft && kneeShaft->isActive.getValue()));

    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool DoubleStrut::undoConnections(int) {
    disconnectField(bar("strut2")->origin);
    disconnectField(origin);
    disconnectField(endPoint);
    disconnectField(size1);
    disconnectField(size2);
    kneeCallbacks.removeAll();
    Axle *knee = kneeAxle();
    if (knee)
        disconnectField(knee->origin);
    Axle *hidden = static_cast<Axle *>(getAnyPart("strut2.originAxle", FALSE, FALSE, FALSE));
    if (knee && hidden)
        disconnectField(hidden->origin, &knee->origin);
    disconnectField(moveEndEngine->origin);
    disconnectField(moveEndEngine->sharedPoint);
    disconnectField(moveEndEngine->endPoint);
    disconnectField(moveEndEngine->size1);
    disconnectField(moveEndEngine->size2);
    disconnectField(moveMiddleEngine->origin);
    disconnectField(moveMiddleEngine->sharedPoint);
    disconnectField(moveMiddleEngine->endPoint);
    disconnectField(isError);
    LinkBase::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void DoubleStrut::setConnectedEngine(int endDriven) {
    Axle *knee = kneeAxle();
    if (!knee)
        return;
    if (endDriven) {
        SbVec3f held = knee->origin.getValue();
        // The last knee from before a drag is what the engine's reference
        // point pushes on from; re-wiring may run the engine early, and
        // that result must not stand in for it.
        const SbVec3f last = moveEndEngine->getLastSharedPoint();
        connectFromEngine(&moveEndEngine->outSharedPoint, &knee->origin);
        disconnectField(size1);
        disconnectField(size2);
        connectFromEngine(&moveEndEngine->outError, &isError);
        // Making the connection must not make the knee jump; the engine then
        // solves from where the knee is. Setting the knee by hand cancels the
        // evaluation its connection had pending, so ask for one again.
        knee->origin.setValue(held);
        moveEndEngine->setLastSharedPoint(last);
        moveEndEngine->sharedPoint.touch();
        knee->origin.getValue();
    } else {
        disconnectField(knee->origin);
        connectFromEngine(&moveMiddleEngine->outSize1, &size1);
        connectFromEngine(&moveMiddleEngine->outSize2, &size2);
        connectFromEngine(&moveMiddleEngine->outError, &isError);
    }
}

void DoubleStrut::sharedAxleStartCB(void *data, SoDragger *) {
    static_cast<DoubleStrut *>(data)->setConnectedEngine(FALSE);
}

void DoubleStrut::sharedAxleFinishCB(void *data, SoDragger *) {
    static_cast<DoubleStrut *>(data)->setConnectedEngine(TRUE);
}

void DoubleStrut::errorColor(int onOff) {
    LinkBase::errorColor(onOff);
    SbBool error = isError.getValue();
    bar("strut1")->isError = error;
    bar("strut2")->isError = error;
}

void DoubleStrut::setZPlane(float z) {
    SbBool wasEnabled = endPoint.enableNotify(FALSE);
    MechPiece::setZPlane(z);
    for (const char *name : {"strut1", "strut2"}) {
        Strut *strut = static_cast<Strut *>(getAnyPart(name, FALSE, FALSE, FALSE));
        if (strut)
            strut->setZPlane(z);
    }
    endPoint.enableNotify(wasEnabled);

    SbVec3f end = endPoint.getValue();
    if (end[2] != z)
        setVec3fDisabled(endPoint, SbVec3f(end[0], end[1], z));

    // The engines' inputs move silently, so neither solves on a half-moved piece.
    if (moveEndEngine->origin.getValue()[2] != z || moveMiddleEngine->origin.getValue()[2] != z) {
        setVec3fDisabled(moveMiddleEngine->origin, origin.getValue());
        setVec3fDisabled(moveEndEngine->origin, origin.getValue());
    }
    if (moveEndEngine->sharedPoint.getValue()[2] != z ||
        moveMiddleEngine->sharedPoint.getValue()[2] != z) {
        SbVec3f knee = moveEndEngine->sharedPoint.getValue();
        knee[2] = z;
        setVec3fDisabled(moveEndEngine->sharedPoint, knee);
        setVec3fDisabled(moveMiddleEngine->sharedPoint, knee);
    }
    if (moveEndEngine->endPoint.getValue()[2] != z || moveMiddleEngine->endPoint.getValue()[2] != z) {
        setVec3fDisabled(moveEndEngine->endPoint, endPoint.getValue());
        setVec3fDisabled(moveMiddleEngine->endPoint, endPoint.getValue());
    }
}

void DoubleStrut::setWorld(WorldInfo *w) {
    for (const char *name : {"strut1", "strut2"}) {
        Strut *strut = static_cast<Strut *>(getAnyPart(name, FALSE, FALSE, FALSE));
        if (strut)
            strut->setWorld(w);
    }
    MechPiece::setWorld(w);
}

void DoubleStrut::undoAxleDependencies() {
    for (const char *name : {"strut1", "strut2"}) {
        Strut *strut = static_cast<Strut *>(getAnyPart(name, FALSE, FALSE, FALSE));
        if (strut)
            strut->undoAxleDependencies();
    }
    MechPiece::undoAxleDependencies();
}

SbPList *DoubleStrut::getAxlePtrs() {
    SbPList *list = LinkBase::getAxlePtrs();
    list->truncate(0);
    for (const char *name : {"strut1", "strut2"}) {
        Strut *strut = static_cast<Strut *>(getAnyPart(name, FALSE, FALSE, FALSE));
        if (!strut)
            continue;
        SbPList *axles = strut->getAxlePtrs();
        for (int i = 0; i < axles->getLength(); i++)
            list->append((*axles)[i]);
    }
    return list;
}

void DoubleStrut::setDefaultOnNonWritingFields() {
    // isError is the engines' to decide again once the piece is read.
    isError.setDefault(TRUE);
    strut1.setDefault(FALSE);
    strut2.setDefault(FALSE);
    bar("strut1")->isError.setDefault(TRUE);
    bar("strut2")->isError.setDefault(TRUE);
    // strut2's hidden start axle drives nothing: strut2 starts at the knee.
    if (Axle *hidden = static_cast<Axle *>(getAnyPart("strut2.originAxle", FALSE, FALSE, FALSE)))
        hidden->origin.setDefault(TRUE);
    LinkBase::setDefaultOnNonWritingFields();
}
