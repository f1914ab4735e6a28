#include "pieces/MechPiece.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoOutputData.h>
#include <Inventor/nodes/SoSeparator.h>
#include <cmath>

SO_KIT_SOURCE(MechPiece);

void MechPiece::initClass() {
    SO_KIT_INIT_CLASS(MechPiece, SoInteractionKit, "InteractionKit");
}

MechPiece::MechPiece() {
    SO_KIT_CONSTRUCTOR(MechPiece);
    isBuiltIn = TRUE;
    SO_KIT_ADD_FIELD(origin, (0, 0, 0));
    SO_KIT_INIT_INSTANCE();

    world = nullptr;
    axlePtrs = new SbPList;

    renderCaching = OFF;
    boundingBoxCaching = OFF;
    renderCulling = OFF;
    pickCulling = OFF;

    SoSeparator *top = static_cast<SoSeparator *>(getAnyPart("topSeparator", TRUE, FALSE, FALSE));
    if (top) {
        top->renderCaching = SoSeparator::OFF;
        top->boundingBoxCaching = SoSeparator::OFF;
        top->renderCulling = SoSeparator::OFF;
        top->pickCulling = SoSeparator::OFF;
    }

    MechPiece::setUpConnections(TRUE, TRUE);
}

MechPiece::~MechPiece() {
    delete axlePtrs;
}

float MechPiece::getZPlane() {
    return origin.getValue()[2];
}

SbBool MechPiece::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    SoInteractionKit::setUpConnections(TRUE, FALSE);
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool MechPiece::undoConnections(int) {
    SoInteractionKit::setUpConnections(FALSE, FALSE);
    connectionsSetUp = FALSE;
    return TRUE;
}

void MechPiece::setDefaultOnNonWritingFields() {
    SoInteractionKit::setDefaultOnNonWritingFields();
    renderCaching.setDefault(TRUE);
    boundingBoxCaching.setDefault(TRUE);
    renderCulling.setDefault(TRUE);
    pickCulling.setDefault(TRUE);
}

void MechPiece::write(SoWriteAction *action) {
    // The write action visits twice: connections come down in the counting
    // pass and go up again after the writing pass, so the file holds values.
    SoOutput *out = action->getOutput();
    if (out->getStage() == SoOutput::COUNT_REFS) {
        setUpConnections(FALSE, FALSE);
        SoInteractionKit::write(action);
    } else {
        SoInteractionKit::write(action);
        setUpConnections(TRUE, FALSE);
    }
}

void MechPiece::setZPlane(float z) {
    SbBool wasEnabled = origin.enableNotify(FALSE);
    SbPList *axles = getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        if (axle != this)
            axle->setZPlane(z);
    }
    SbVec3f o = origin.getValue();
    if (std::fabs(double(z) - double(o[2])) > 0.005)
        origin.setValue(o[0], o[1], z);
    origin.enableNotify(wasEnabled);
}

void MechPiece::setWorld(WorldInfo *w) {
    SbPList *axles = getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        if (axle != this)
            axle->setWorld(w);
    }
    world = w;
}

void MechPiece::undoAxleDependencies() {
    SbPList *axles = getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        if (axle != this)
            axle->undoAxleDependencies();
    }
}

SbPList *MechPiece::getAxlePtrs() {
    return axlePtrs;
}

void MechPiece::connectFromField(SoField *from, SoField *to) {
    if (!from || !to)
        return;
    SoField *current = nullptr;
    if (!to->isConnectedFromField() || !to->getConnectedField(current) || current != from)
        to->connectFrom(from);
    if (!to->isConnectionEnabled())
        to->enableConnection(TRUE);
}

void MechPiece::connectFromEngine(SoEngineOutput *from, SoField *to) {
    if (!from || !to)
        return;
    SoEngineOutput *current = nullptr;
    if (!to->isConnectedFromEngine() || !to->getConnectedEngine(current) || current != from)
        to->connectFrom(from);
    if (!to->isConnectionEnabled())
        to->enableConnection(TRUE);
}

void MechPiece::disconnectField(SoField &field, SoField *from) {
    if (!from) {
        if (field.isConnected())
            field.disconnect();
        return;
    }
    SoField *current = nullptr;
    if (field.isConnectedFromField() && field.getConnectedField(current) && current == from)
        field.disconnect();
}

void MechPiece::setVec3fDisabled(SoSFVec3f &field, const SbVec3f &value) {
    SbBool wasEnabled = field.enableNotify(FALSE);
    field.setValue(value);
    field.enableNotify(wasEnabled);
}
