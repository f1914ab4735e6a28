#include "linemanip/EditorView.h"

#include "linemanip/LineManip.h"

#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {

void leaveWindowCB(Widget, XtPointer clientData, XEvent *, Boolean *continueDispatch) {
    static_cast<LineManip2 *>(clientData)->removeHilights();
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
