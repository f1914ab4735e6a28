/*
 * Keeps a link's displayed material in step with isError. A change of that field schedules the
 * sensor, whose callback hands the value to the virtual errorColor, which stores the material in
 * place and swaps in the shared one, or puts the stored one back. Unwiring detaches the sensor;
 * wiring runs the callback directly before attaching it again, so a change made in between is
 * caught up.
 */
#include "pieces/LinkBase.h"

#include "pieces/ResourceLooks.h"

#include <Inventor/nodekits/SoAppearanceKit.h>
#include <Inventor/sensors/SoFieldSensor.h>

SO_KIT_SOURCE(LinkBase);

void LinkBase::initClass() {
    SO_KIT_INIT_CLASS(LinkBase, MechPiece, "MechPiece");
}

LinkBase::LinkBase() {
    SO_KIT_CONSTRUCTOR(LinkBase);
    isBuiltIn = TRUE;
    SO_KIT_ADD_CATALOG_ENTRY(appearance, SoAppearanceKit, TRUE, topSeparator, , FALSE);
    SO_KIT_ADD_FIELD(isError, (FALSE));
    SO_KIT_INIT_INSTANCE();

    errorShown = FALSE;
    savedMaterial = nullptr;
    // Default priority: the material swap waits for the sensor queue, so a
    // burst of changes during one drag step swaps at most once.
    isErrorSensor = new SoFieldSensor(LinkBase::isErrorSensorCB, this);

    // The base constructor has already set connectionsSetUp, so without the second TRUE this would
    // return early and leave the sensor unattached. It reads errorShown and the sensor, which must
    // be set first.
    LinkBase::setUpConnections(TRUE, TRUE);
}

LinkBase::~LinkBase() {
    delete isErrorSensor;
    if (savedMaterial)
        savedMaterial->unref();
}

SbBool LinkBase::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    MechPiece::setUpConnections(TRUE, FALSE);
    // A link read with isError TRUE shows the error at once.
    isErrorSensorCB(this, nullptr);
    if (isErrorSensor->getAttachedField() != &isError)
        isErrorSensor->attach(&isError);
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool LinkBase::undoConnections(int) {
    isErrorSensor->detach();
    MechPiece::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void LinkBase::isErrorSensorCB(void *data, SoSensor *) {
    LinkBase *link = static_cast<LinkBase *>(data);
    link->errorColor(link->isError.getValue());
}

void LinkBase::errorColor(int onOff) {
    SbBool wanted = onOff ? TRUE : FALSE;
    // Without this check a second TRUE would save the error material as the link's own.
    if (wanted == errorShown)
        return;
    if (wanted) {
        // Read in with the scene, the link's own material may still be waiting.
        SoNode *current = ResourceLooks::takeWaiting(this, "material");
        if (!current)
            current = getAnyPart("material", FALSE, FALSE, FALSE);
        if (current)
            current->ref();
        // The new material is referenced before the old one is released, because both may be the
        // same node.
        if (savedMaterial)
            savedMaterial->unref();
        savedMaterial = current;
        setPartAsDefault("material", SoNode::getByName("linkBaseErrorMaterial"), TRUE);
        errorShown = TRUE;
    } else {
        setPartAsDefault("material", savedMaterial, TRUE);
        errorShown = FALSE;
    }
}

void LinkBase::setDefaultOnNonWritingFields() {
    appearance.setDefault(TRUE);
    MechPiece::setDefaultOnNonWritingFields();
}

SbPList *LinkBase::getAxlePtrs() {
    return MechPiece::getAxlePtrs();
}

SbPList *LinkBase::listAxles(std::initializer_list<SoNode *> axles) {
    // Named through the base class so that an override of getAxlePtrs can call this without
    // recursing.
    SbPList *list = MechPiece::getAxlePtrs();
    int present = 0;
    bool allListed = true;
    for (SoNode *axle : axles) {
        if (!axle)
            continue;
        present++;
        allListed = allListed && list->find(axle) >= 0;
    }
    // The length check catches axles that have gone: with two listed and one now null, present is
    // 1 against a length of 2, so the list is rebuilt.
    if (allListed && list->getLength() == present)
        return list;
    list->truncate(0);
    for (SoNode *axle : axles)
        if (axle)
            list->append(axle);
    return list;
}
