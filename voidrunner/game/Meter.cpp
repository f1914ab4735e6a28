/*
 * Scales a bar node and switches an alarm node whenever the value set differs from the last one.
 * The constructor finds both nodes first and then sends the initial value through setValue, so
 * bar, alarm and currentValue agree from the start.
 */
#include "game/Meter.h"

#include "game/Scene.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>

Meter::Meter(float initial, float low, float high) : initialValue(initial), lowValue(low), highValue(high) {
    buildGraph();
    currentValue = initial + 100; // so that the first setValue takes effect
    setValue(initial);
}

Meter::~Meter() {
    if (root)
        root->unref();
}

void Meter::buildGraph() {
    // Every meter reads the file afresh, so the names find this copy.
    root = Scene::readFile("Meter.iv");
    if (root == nullptr)
        return;
    root->ref();
    SoNode *scale = Scene::find("MeterBarScale");
    SoNode *alarm = Scene::find("MeterAlarmSwitch");
    if (scale && scale->isOfType(SoTransform::getClassTypeId()))
        barScale = static_cast<SoTransform *>(scale);
    if (alarm && alarm->isOfType(SoSwitch::getClassTypeId()))
        alarmSwitch = static_cast<SoSwitch *>(alarm);
}

void Meter::setValue(float v) {
    if (v == currentValue)
        return;
    currentValue = v;
    // Zero and below draw as 0.0001, because a zero scale has no inverse matrix. currentValue
    // keeps the raw number, so 1.7 draws a full bar but is compared with the alarm limits as 1.7.
    const float shown = v <= 0 ? 0.0001f : v > 1 ? 1.0f : v;
    if (barScale)
        barScale->scaleFactor.setValue(shown, 1, 1);
    if (v < lowValue || v > highValue) {
        if (!alarmOn) {
            if (alarmSwitch)
                alarmSwitch->whichChild = 0;
            alarmOn = 1;
        }
    } else if (alarmOn) {
        if (alarmSwitch)
            alarmSwitch->whichChild = SO_SWITCH_NONE;
        alarmOn = 0;
    }
}
