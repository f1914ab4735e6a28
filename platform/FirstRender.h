#ifndef PLATFORM_FIRST_RENDER_H
#define PLATFORM_FIRST_RENDER_H

// Work that must wait until a window has shown its first frame, such as a
// program's rendering speed test. The program makes the node the render
// area's whole scene; the first time a GL render action passes it, the
// work is scheduled, once, in a one-shot sensor of priority 1, so it runs
// after that frame is on the screen. Later renders (the speed test renders
// this same scene again) schedule nothing.

#include <Inventor/sensors/SoSensor.h>

class SoAction;
class SoCallback;
class SoOneShotSensor;

namespace platform {

class FirstRender {
  public:
    FirstRender(SoSensorCB *work, void *data);
    ~FirstRender();
    FirstRender(const FirstRender &) = delete;
    FirstRender &operator=(const FirstRender &) = delete;

    // The callback node, referenced by this object as long as it lives.
    SoCallback *node() const { return callbackNode; }
    // Whether a GL render has passed the node and the work was scheduled.
    bool scheduled() const { return sensor != nullptr; }

    static void firstRenderCB(void *firstRender, SoAction *action);

  private:
    SoSensorCB *work;
    void *data;
    SoCallback *callbackNode;
    SoOneShotSensor *sensor = nullptr;
};

} // namespace platform

#endif
