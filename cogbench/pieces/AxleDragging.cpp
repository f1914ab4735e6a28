/*
 * Keeps a dragger's pick style, switches, callbacks and motion matrix in step with its state,
 * working only on what the caller hands in. Nothing is stored between calls: whether a drag holds
 * off the translation is read from the connection itself, and whether dragging is allowed from the
 * pick style. Starting and finishing a drag belong in pairs. A new translation passes through
 * motionForTranslation, which checks and builds the matrix, before followTranslation writes it.
 */
#include "pieces/AxleDragging.h"

#include "pieces/ResourceLooks.h"

#include "pieces/EncloseEngine.h"
#include "pieces/MechPiece.h"
#include "pieces/TickSchedule.h"

#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodekits/SoInteractionKit.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>

namespace AxleDragging {

SbBool styleAllowsDragging(SoNode *pickStyle) {
    if (!pickStyle || !pickStyle->isOfType(SoPickStyle::getClassTypeId()))
        return TRUE;
    // Every style but UNPICKABLE counts as draggable, BOUNDING_BOX included; applyDraggable with
    // TRUE then turns that into SHAPE.
    return static_cast<SoPickStyle *>(pickStyle)->style.getValue() != SoPickStyle::UNPICKABLE;
}

void applyDraggable(SoNode *pickStyle, SoNode *translatorSwitch, SoNode *scaledSwitch,
                    SbBool draggable) {
    if (pickStyle && pickStyle->isOfType(SoPickStyle::getClassTypeId())) {
        SoSFEnum &style = static_cast<SoPickStyle *>(pickStyle)->style;
        int wanted = draggable ? SoPickStyle::SHAPE : SoPickStyle::UNPICKABLE;
        // Written only on a change, so a repeated call sends no needless notification.
        if (style.getValue() != wanted)
            style.setValue(wanted);
    }
    int child = draggable ? NORMAL_CHILD : INERT_CHILD;
    SoInteractionKit::setSwitchValue(translatorSwitch, child);
    if (scaledSwitch)
        SoInteractionKit::setSwitchValue(scaledSwitch, child);
}

void dragStarted(SoNode *scaledSwitch, SoSFVec3f &translation) {
    SoInteractionKit::setSwitchValue(scaledSwitch, ACTIVE_CHILD);
    if (translation.isConnected() && translation.isConnectionEnabled()) {
        TickSchedule::networkChanged();
        translation.enableConnection(FALSE);
    }
}

void dragFinished(SoNode *scaledSwitch, SoSFVec3f &translation) {
    SoInteractionKit::setSwitchValue(scaledSwitch, NORMAL_CHILD);
    // Only a connection that exists and is held off is turned on again, so a finish without a
    // matching start leaves the field alone.
    if (translation.isConnected() && !translation.isConnectionEnabled()) {
        TickSchedule::networkChanged();
        translation.enableConnection(TRUE);
    }
}

void addDragCallbacks(SoDragger *dragger, SoDraggerCB *start, SoDraggerCB *finish) {
    // Callback lists match on function and data together, hence the same null data throughout;
    // without this removal a repeated call would run each callback twice per drag.
    removeDragCallbacks(dragger, start, finish);
    dragger->addStartCallback(start, nullptr);
    dragger->addFinishCallback(finish, nullptr);
}

void removeDragCallbacks(SoDragger *dragger, SoDraggerCB *start, SoDraggerCB *finish) {
    dragger->removeStartCallback(start, nullptr);
    dragger->removeFinishCallback(finish, nullptr);
}

void connectRangeDisplay(EncloseEngine *engine, SoNode *transform, SoNode *okSwitch) {
    // Both nodes must exist and have these types, since the casts are unchecked;
    // disconnectRangeDisplay accepts null for either.
    SoTransform *xf = static_cast<SoTransform *>(transform);
    MechPiece::connectFromEngine(&engine->translation, &xf->translation);
    MechPiece::connectFromEngine(&engine->scaleFactor, &xf->scaleFactor);
    MechPiece::connectFromEngine(&engine->switcher, &static_cast<SoSwitch *>(okSwitch)->whichChild);
}

void disconnectRangeDisplay(SoNode *transform, SoNode *okSwitch) {
    if (transform) {
        SoTransform *xf = static_cast<SoTransform *>(transform);
        MechPiece::disconnectField(xf->translation);
        MechPiece::disconnectField(xf->scaleFactor);
    }
    if (okSwitch)
        MechPiece::disconnectField(static_cast<SoSwitch *>(okSwitch)->whichChild);
}

void switchOffCaching(SoNode *topSeparator) {
    SoSeparator *top = static_cast<SoSeparator *>(topSeparator);
    top->renderCaching = SoSeparator::OFF;
    top->boundingBoxCaching = SoSeparator::OFF;
    top->renderCulling = SoSeparator::OFF;
    top->pickCulling = SoSeparator::OFF;
}

SbBool motionForTranslation(const SbMatrix &current, const SbVec3f &translation, SbMatrix &motion) {
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++) {
            // Row 3 holds the translation, so its first three entries may be anything. The rest
            // must equal the identity exactly: a scale of 2 on the diagonal gives FALSE. With row
            // 3 at (2, 0, 0, 1) and a translation of (0, 3, 0), the new row 3 is (0, 3, 0, 1).
            if (row == 3 && column < 3)
                continue;
            if (current[row][column] != (row == column ? 1.0f : 0.0f))
                return FALSE;
        }
    motion = current;
    for (int i = 0; i < 3; i++)
        motion[3][i] = translation[i];
    return TRUE;
}

SbBool followTranslation(SoNode *matrixNode, const SbVec3f &translation, SbBool &changed) {
    changed = FALSE;
    if (!matrixNode || !matrixNode->isOfType(SoMatrixTransform::getClassTypeId()))
        return FALSE;
    SoSFMatrix &matrix = static_cast<SoMatrixTransform *>(matrixNode)->matrix;
    SbMatrix motion;
    if (!motionForTranslation(matrix.getValue(), translation, motion))
        return FALSE;
    // Already in place counts as handled: TRUE with changed still FALSE, so the caller neither
    // falls back nor reports a new value.
    if (matrix.getValue() == motion)
        return TRUE;
    const SbBool notifying = matrixNode->enableNotify(FALSE);
    matrix.setValue(motion);
    // Restores the earlier setting, not TRUE, as notification may have been off before.
    matrixNode->enableNotify(notifying);
    changed = TRUE;
    return TRUE;
}

void setPartFromResource(SoInteractionKit *kit, const char *part, const char *resourceName) {
    ResourceLooks::set(kit, part, resourceName);
}

} // namespace AxleDragging
