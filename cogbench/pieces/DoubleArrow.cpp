/*
 * Joins two arrow parts into one piece whose ends, origin and endPoint, are shared by both. Each
 * arrow's start axle drives one end, and setUpConnections feeds the two ends back into the arrows
 * in opposite roles. undoConnections takes this wiring down, with connectionsSetUp telling which
 * state holds. World, plane, axle and error requests go to the arrows as well as to the base
 * classes.
 */
#include "pieces/DoubleArrow.h"

#include "pieces/Arrow.h"
#include "pieces/Axle.h"
#include "pieces/ResourceLooks.h"
#include "pieces/SimpleLink.h"

#include <string>

SO_KIT_SOURCE(DoubleArrow);

void DoubleArrow::initClass() {
    SO_KIT_INIT_CLASS(DoubleArrow, LinkBase, "LinkBase");
}

DoubleArrow::DoubleArrow() {
    SO_KIT_CONSTRUCTOR(DoubleArrow);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(arrow1, Arrow, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(arrow2, Arrow, TRUE, topSeparator, , TRUE);
    SO_KIT_ADD_FIELD(endPoint, (2, 0, 0));
    SO_KIT_INIT_INSTANCE();

    getArrow1();
    getArrow2();
    // The toolkit's set takes writable text.
    char first[] = "arrow1", second[] = "arrow2";
    // These values match the endPoint default of (2, 0, 0): arrow1 runs from 0 to 2 in x, arrow2
    // from 2 back to 0.
    char origin1[] = "origin 0 0 0", aim1[] = "dirPoint 2 0 0";
    char origin2[] = "origin 2 0 0", aim2[] = "dirPoint 0 0 0";
    set(first, origin1);
    set(first, aim1);
    set(second, origin2);
    set(second, aim2);

    ResourceLooks::set(this, "material", "doubleArrowMaterial");

    // Forced, so the wiring is made whatever connectionsSetUp holds at this point.
    DoubleArrow::setUpConnections(TRUE, TRUE);
}

DoubleArrow::~DoubleArrow() {}

Arrow *DoubleArrow::getArrow1() {
    return static_cast<Arrow *>(getAnyPart("arrow1", TRUE, FALSE, FALSE));
}

Arrow *DoubleArrow::getArrow2() {
    return static_cast<Arrow *>(getAnyPart("arrow2", TRUE, FALSE, FALSE));
}

Arrow *DoubleArrow::existingArrow(const char *name) {
    // Looks without making, so passing a request on does not create an arrow that is absent; a
    // part of another type also gives null.
    SoNode *node = getAnyPart(name, FALSE, FALSE, FALSE);
    return node && node->isOfType(Arrow::getClassTypeId()) ? static_cast<Arrow *>(node) : nullptr;
}

SbBool DoubleArrow::setUpConnections(SbBool onOff, SbBool doItAlways) {
    // A call that finds the wanted state returns onOff itself; otherwise wiring returns FALSE and
    // undoing returns TRUE.
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    LinkBase::setUpConnections(TRUE, FALSE);

    Arrow *first = getArrow1();
    Arrow *second = getArrow2();
    for (Arrow *arrow : {first, second})
        if (Axle *aim = Arrow::axlePart(arrow, "dirPointAxle"))
            aim->setShowingParts(FALSE);

    // The ends' axles take over the stored ends, then lead them.
    if (Axle *start = Arrow::axlePart(first, "originAxle")) {
        // The axle must have the stored position before it is connected, since the connection
        // makes the piece's end follow the axle and would overwrite the stored value.
        start->origin = origin.getValue();
        connectFromField(&start->origin, &origin);
    }
    if (Axle *end = Arrow::axlePart(second, "originAxle")) {
        end->origin = endPoint.getValue();
        connectFromField(&end->origin, &endPoint);
    }

    setArrowLooks("doubleArrow");

    // These replace the connections each arrow made from its own axles.
    connectFromField(&origin, &first->origin);
    connectFromField(&endPoint, &second->origin);
    // The ends cross over here: with origin (0, 0, 0) and endPoint (2, 0, 0), arrow1 points along
    // +x and arrow2 along -x.
    connectFromField(&endPoint, &first->dirPoint);
    connectFromField(&origin, &second->dirPoint);

    connectionsSetUp = TRUE;
    return FALSE;
}

void DoubleArrow::setArrowLooks(const char *prefix) {
    Arrow *arrows[] = {getArrow1(), getArrow2()};
    for (int i = 0; i < 2; i++) {
        // The digit is 1 for the first arrow and 2 for the second, so "doubleArrow" becomes
        // "doubleArrow1" and "doubleArrow2".
        const std::string arrowPrefix = std::string(prefix) + char('1' + i);
        SimpleLink::setGeometryFromResources(arrows[i], arrowPrefix.c_str());
        arrows[i]->setHandleFromResources(arrowPrefix.c_str());
    }
}

SbBool DoubleArrow::undoConnections(int) {
    Arrow *first = getArrow1();
    Arrow *second = getArrow2();
    disconnectField(first->origin);
    disconnectField(second->origin);
    disconnectField(first->dirPoint);
    disconnectField(second->dirPoint);
    // setUpConnections above does not connect length or isError itself; whatever drives them is
    // cut here too.
    disconnectField(first->length);
    disconnectField(second->length);
    disconnectField(origin);
    disconnectField(endPoint);
    disconnectField(isError);
    LinkBase::undoConnections(0);
    // Without this, the next unforced setUpConnections(TRUE) would return early and leave the
    // piece unwired.
    connectionsSetUp = FALSE;
    return TRUE;
}

void DoubleArrow::errorColor(int onOff) {
    LinkBase::errorColor(onOff);
    // Read after the base class has run, so the arrows show the piece's isError field and not the
    // onOff argument.
    const SbBool shown = isError.getValue();
    getArrow1()->isError = shown;
    getArrow2()->isError = shown;
}

void DoubleArrow::setWorld(WorldInfo *w) {
    for (Arrow *arrow : {existingArrow("arrow1"), existingArrow("arrow2")})
        if (arrow)
            arrow->setWorld(w);
    MechPiece::setWorld(w);
}

void DoubleArrow::undoAxleDependencies() {
    for (Arrow *arrow : {existingArrow("arrow1"), existingArrow("arrow2")})
        if (arrow)
            arrow->undoAxleDependencies();
    MechPiece::undoAxleDependencies();
}

SbPList *DoubleArrow::getAxlePtrs() {
    SbPList *list = MechPiece::getAxlePtrs();
    // The base class's list is emptied and refilled with the arrows' axles, arrow1's first; a
    // missing arrow adds nothing.
    list->truncate(0);
    for (Arrow *arrow : {existingArrow("arrow1"), existingArrow("arrow2")}) {
        if (!arrow)
            continue;
        SbPList *axles = arrow->getAxlePtrs();
        for (int i = 0; i < axles->getLength(); i++)
            list->append((*axles)[i]);
    }
    return list;
}

void DoubleArrow::setZPlane(float z) {
    // endPoint stays silent while the base and the arrows move, so that what listens to it does
    // not react to a half-moved piece. The former setting is put back afterwards.
    const SbBool notified = endPoint.enableNotify(FALSE);
    MechPiece::setZPlane(z);
    for (Arrow *arrow : {existingArrow("arrow1"), existingArrow("arrow2")})
        if (arrow)
            arrow->setZPlane(z);
    endPoint.enableNotify(notified);
    SbVec3f end = endPoint.getValue();
    // Corrects endPoint if it is not yet on the plane, keeping x and y: for z = 1, (2, 0, 0)
    // becomes (2, 0, 1).
    if (end[2] != z)
        setVec3fDisabled(endPoint, SbVec3f(end[0], end[1], z));
}

void DoubleArrow::setDefaultOnNonWritingFields() {
    // A field not marked as default is written on saving, so the arrow parts go into the file.
    arrow1.setDefault(FALSE);
    arrow2.setDefault(FALSE);
    // Each arrow's error state is derived from the double arrow's.
    getArrow1()->isError.setDefault(TRUE);
    getArrow2()->isError.setDefault(TRUE);
    LinkBase::setDefaultOnNonWritingFields();
}
