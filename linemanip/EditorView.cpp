#include "linemanip/EditorView.h"

#include "linemanip/LineManip.h"

#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {

void leaveWindowCB(Widget, XtPointer clientData, XEvent *event, Boolean *continueDispatch) {
    LineManip2 *editor = static_cast<LineManip2 *>(clientData);
    // The pointer leaves a view in a drag with the view still holding it;
    // any other leave (the window unmapped, the grab taken away) means the
    // button's release will go elsewhere, and the vertex must not go on
    // following the pointer.
    if (event->xcrossing.mode != NotifyWhileGrabbed)
        editor->endDrag();
    editor->removeHilights();
    *continueDispatch = True;
}

} // namespace

SoSeparator *makeEditorGroup(LineManip2 *editor) {
    SoSeparator *group = new SoSeparator;
    SoLightModel *lightModel = new SoLightModel;
    lightModel->model = SoLightModel::BASE_COLOR;
    group->addChild(lightModel);
    SoMaterial *material = new SoMaterial;
    material->diffuseColor.setValue(0, 0.8f, 0.8f);
    group->addChild(material);
    group->addChild(editor);
    return group;
}

void hideHilightsOnLeave(Widget widget, LineManip2 *editor) {
    XtAddEventHandler(widget, LeaveWindowMask, False, leaveWindowCB, editor);
}

void stopHidingHilightsOnLeave(Widget widget, LineManip2 *editor) {
    XtRemoveEventHandler(widget, LeaveWindowMask, False, leaveWindowCB, editor);
}
