/*
 * Checks that work is queued by the first OpenGL render and runs once, later, from the sensor
 * queue. The tests call the render callback by hand with different actions, then empty the queue
 * and count the runs through the data pointer.
 */
#include "platform/FirstRender.h"
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/sensors/SoSensorManager.h>

namespace {

class FirstRenderTest : public suitetest::InventorTest {
  protected:
    static void work(void *data, SoSensor *) { ++*static_cast<int *>(data); }
    // Stands in for an event loop: queued work runs when a test calls this, so the moments before
    // and after can be told apart.
    static void runSensors() { SoDB::getSensorManager()->processDelayQueue(FALSE); }
};

// Renders after the first one (the speed test redraws the same scene) must
// not start the work again.
TEST_F(FirstRenderTest, ScheduledOnceByTheFirstGLRenderOnly) {
    int runs = 0;
    platform::FirstRender first(work, &runs);
    SoCallbackAction other;
    SoGLRenderAction render(SbViewportRegion(100, 100));

    platform::FirstRender::firstRenderCB(&first, &other);
    runSensors();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(first.scheduled());

    platform::FirstRender::firstRenderCB(&first, &render);
    // A second render before the work has run must not queue it twice.
    platform::FirstRender::firstRenderCB(&first, &render);
    EXPECT_TRUE(first.scheduled());
    EXPECT_EQ(runs, 0) << "the work waits until the frame is drawn";
    runSensors();
    platform::FirstRender::firstRenderCB(&first, &render);
    runSensors();
    EXPECT_EQ(runs, 1);
}

// The object dies at the inner brace while runs lives on, so work left in the queue would still
// show up as a count of 1.
TEST_F(FirstRenderTest, GoneBeforeItsWorkRanUnschedulesIt) {
    int runs = 0;
    {
        platform::FirstRender first(work, &runs);
        SoGLRenderAction render(SbViewportRegion(100, 100));
        platform::FirstRender::firstRenderCB(&first, &render);
    }
    runSensors();
    EXPECT_EQ(runs, 0);
}

} // namespace
