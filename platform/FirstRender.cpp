#include "platform/FirstRender.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/sensors/SoOneShotSensor.h>

namespace platform {

FirstRender::FirstRender(SoSensorCB *work, void *data) : work(work), data(data), callbackNode(new SoCallback) {
    callbackNode->ref();
    callbackNode->setCallback(firstRenderCB, this);
}

FirstRender::~FirstRender() {
    delete sensor; // unschedules it when it has not run yet
    callbackNode->setCallback(nullptr, nullptr);
    callbackNode->unref();
}

void FirstRender::firstRenderCB(void *firstRender, SoAction *action) {
    FirstRender *self = static_cast<FirstRender *>(firstRender);
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()) || self->sensor != nullptr)
        return;
    self->sensor = new SoOneShotSensor(self->work, self->data);
    self->sensor->setPriority(1);
    self->sensor->schedule();
}

} // namespace platform
