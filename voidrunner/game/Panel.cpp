/*
 * Keeps score, level and clock in static members and mirrors each change into the text, meter and
 * switch nodes of one scene graph. init makes the meters and then hangs their graphs into the
 * panel's, and cleanUp releases both. A text or switch that the panel's file lacks is skipped when
 * drawing, while the numbers go on. addElapsedTime moves the clock and the three flashes by the
 * same amount, so flashes stand still when the clock does.
 */
#include "game/Panel.h"

#include "game/Meter.h"
#include "game/Scene.h"

#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>

int Panel::level = 1;
SbTime Panel::elapsedTime = SbTime::zero();
int Panel::score = 0;
float Panel::scoreMult = 1;
Panel::Effect Panel::crash, Panel::ring, Panel::explode;
Meter *Panel::energyMeter = nullptr;
Meter *Panel::distanceMeter = nullptr;
Meter *Panel::speedMeter = nullptr;
Meter *Panel::centerMeter = nullptr;
SoNode *Panel::root = nullptr;
SoNode *Panel::levelText = nullptr;
SoNode *Panel::scoreText = nullptr;
SoNode *Panel::timeText = nullptr;

namespace {

// The text is reached by field name and not by node class, so any node with an SoMFString called
// "string" will do.
SoMFString *stringField(SoNode *text) {
    if (text == nullptr)
        return nullptr;
    SoField *field = text->getField("string");
    return field && field->isOfType(SoMFString::getClassTypeId()) ? static_cast<SoMFString *>(field) : nullptr;
}

void setText(SoNode *text, const char *value) {
    if (SoMFString *field = stringField(text))
        field->setValue(value);
}

SoSwitch *asSwitch(SoNode *node) {
    return node && node->isOfType(SoSwitch::getClassTypeId()) ? static_cast<SoSwitch *>(node) : nullptr;
}

} // namespace

void Panel::init() {
    scoreMult = 1;
    for (Effect *e : {&crash, &ring, &explode}) {
        e->active = 0;
        e->duration = 0.5f;
        e->elapsed = 0;
    }
    // The meters must exist before buildGraph, which calls getGraph on them without a null test.
    // Energy raises its alarm below 0.1 and centering above 0.8; the limits -1 and 2 keep the
    // other two silent for values from 0 to 1.
    energyMeter = new Meter(1.0f, 0.1f, 2.0f);
    distanceMeter = new Meter(0, -1, 2);
    speedMeter = new Meter(0, -1, 2);
    centerMeter = new Meter(0, -1, 0.8f);
    buildGraph();
}

void Panel::cleanUp() {
    for (Meter **m : {&energyMeter, &distanceMeter, &speedMeter, &centerMeter}) {
        delete *m;
        *m = nullptr;
    }
    // The text and switch pointers hold no reference of their own, so they are cleared once the
    // graph that owned their nodes is released; a later setScore then changes the number and draws
    // nothing.
    if (root)
        root->unref();
    root = levelText = scoreText = timeText = nullptr;
    crash.effectSwitch = ring.effectSwitch = explode.effectSwitch = nullptr;
}

void Panel::buildGraph() {
    root = Scene::readFile("Panel.iv");
    if (root == nullptr)
        return;
    root->ref();
    levelText = Scene::find("PanelLevelText");
    scoreText = Scene::find("PanelScoreText");
    timeText = Scene::find("PanelTimeText");
    crash.effectSwitch = asSwitch(Scene::find("PanelCrashSwitch"));
    ring.effectSwitch = asSwitch(Scene::find("PanelRingSwitch"));
    explode.effectSwitch = asSwitch(Scene::find("PanelExplodeSwitch"));
    const struct {
        const char *group;
        Meter *meter;
    } places[] = {{"PanelEnergySep", energyMeter},
                  {"PanelDistanceSep", distanceMeter},
                  {"PanelSpeedSep", speedMeter},
                  {"PanelCenterSep", centerMeter}};
    for (const auto &place : places) {
        SoNode *group = Scene::find(place.group);
        // A name the meter's own file holds would put the meter inside itself.
        if (group && group->isOfType(SoGroup::getClassTypeId()) && place.meter->getGraph() &&
            !Scene::holds(place.meter->getGraph(), group))
            static_cast<SoGroup *>(group)->addChild(place.meter->getGraph());
    }
}

// Puts clock and flashes back to nothing, energy to 1 and the other meters to 0, but leaves score,
// level and multiplier alone.
void Panel::reset() {
    setElapsedTime(SbTime::zero());
    for (Meter *m : {speedMeter, distanceMeter, centerMeter, energyMeter})
        if (m)
            m->reset();
    // Flashes advance only in flight: one left running by the last frames of
    // a level or a game would flash the next one's start for no hit.
    for (Effect *e : {&crash, &ring, &explode}) {
        e->active = 0;
        if (e->effectSwitch)
            e->effectSwitch->whichChild = SO_SWITCH_NONE;
    }
}

void Panel::setLevel(int n) {
    level = n;
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    setText(levelText, text);
}

void Panel::setElapsedTime(const SbTime &t) {
    elapsedTime = t;
    // Minutes in all, not within the hour, which would drop the hours of a
    // level flown for longer.
    const long seconds = long(std::floor(t.getValue()));
    char text[32];
    // 125 seconds show as 02:05 and 4000 as 66:40.
    snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
    setText(timeText, text);
}

void Panel::addElapsedTime(const SbTime &dt) {
    setElapsedTime(elapsedTime + dt);
    const float seconds = float(dt.getValue());
    updateEffect(&crash, seconds);
    updateEffect(&ring, seconds);
    updateEffect(&explode, seconds);
}

void Panel::setScore(int n) {
    score = n;
    char text[16];
    snprintf(text, sizeof text, "%9d", n);
    setText(scoreText, text);
}

// The multiplier applies to each award, and the product is cut toward zero: 25 points at 0.5 give
// 12. setScore itself multiplies nothing.
void Panel::addScore(int points) {
    const float product = float(points) * scoreMult;
    setScore(score + int(std::trunc(product)));
}

void Panel::setEnergy(float v) {
    if (energyMeter)
        energyMeter->setValue(v);
}
void Panel::setDistance(float v) {
    if (distanceMeter)
        distanceMeter->setValue(v);
}
void Panel::setSpeed(float v) {
    if (speedMeter)
        speedMeter->setValue(v);
}
void Panel::setCentering(float v) {
    if (centerMeter)
        centerMeter->setValue(v);
}
// The getters return the raw value last set, not the clamped length the bar shows, and 0 while
// there are no meters.
float Panel::getEnergy() { return energyMeter ? energyMeter->currentValue : 0; }
float Panel::getDistance() { return distanceMeter ? distanceMeter->currentValue : 0; }
float Panel::getSpeed() { return speedMeter ? speedMeter->currentValue : 0; }
float Panel::getCentering() { return centerMeter ? centerMeter->currentValue : 0; }

// Finds the switch by name on each call; a missing name or a node of another type is passed over
// silently.
void Panel::setWhich(const char *name, int which) {
    if (SoSwitch *s = asSwitch(Scene::find(name)))
        s->whichChild = which;
}

SoMFString *Panel::strings(const char *name) { return stringField(Scene::find(name)); }

void Panel::display(int on) { setWhich("PanelMainSwitch", on ? SO_SWITCH_ALL : SO_SWITCH_NONE); }

// Grows with the square of the level, 1000 at level 1 and 81000 at level 9, and stays from level
// 10 on at the 100000 that the square reaches there.
int Panel::levelBonus(int level) { return level < 10 ? level * level * 1000 : 100000; }

// Pays 1000 times the level for each whole second left of 120: level 3 finished in 100.5 s leaves
// 19.5, cut to 19, and gives 57000. The early return keeps a slow level from costing points.
int Panel::timeBonus(int level, double seconds) {
    if (seconds > 120)
        return 0;
    return level * int(std::trunc(120 - seconds)) * 1000;
}

// Showing the text also pays the bonuses, so call it with on set just once per completed level;
// with on at 0 it only hides the text.
void Panel::displayEndLevel(int on) {
    setWhich("PanelEndLevelSwitch", on ? SO_SWITCH_ALL : SO_SWITCH_NONE);
    if (!on)
        return;
    const int bonus = levelBonus(level);
    const int timeLeft = timeBonus(level, elapsedTime.getValue());
    if (SoMFString *text = strings("PanelEndLevelText")) {
        char line[64];
        snprintf(line, sizeof line, "Bonus for completing level: %d", bonus);
        // setValue cuts the field to a single line, which drops a time bonus line left by an
        // earlier level.
        text->setValue(line);
        if (timeLeft >= 1) {
            snprintf(line, sizeof line, "Bonus for time left over: %d", timeLeft);
            text->set1Value(1, line);
        }
    }
    // The texts give the bonuses before the multiplier, which takes effect here: at 2, a bonus
    // shown as 1000 adds 2000.
    addScore(bonus + timeLeft);
}

// Prints the score as it stands, so the last points must be added before this call.
void Panel::displayEnd() {
    setWhich("PanelMainSwitch", SO_SWITCH_NONE);
    setWhich("PanelEndSwitch", SO_SWITCH_ALL);
    if (SoMFString *text = strings("PanelEndText")) {
        char line[64];
        snprintf(line, sizeof line, "Final score: %d", score);
        text->set1Value(0, "Energy depleted.");
        text->set1Value(1, line);
        text->set1Value(2, "Try again soon.");
    }
}

void Panel::displayNothing() {
    setWhich("PanelMainSwitch", SO_SWITCH_NONE);
    setWhich("PanelEndSwitch", SO_SWITCH_NONE);
}

void Panel::startEffect(Effect *e) {
    if (!e->active) {
        e->active = 1;
        if (e->effectSwitch)
            e->effectSwitch->whichChild = SO_SWITCH_ALL;
    }
    // A hit during a running flash only winds it back: with a duration of 0.5 s, hits at 0 and 0.3
    // s make one flash of about 0.8 s.
    e->elapsed = 0;
}

void Panel::updateEffect(Effect *e, float dt) {
    if (!e->active)
        return;
    e->elapsed += dt;
    // The flash ends at the first update that reaches the duration, so with steps of 0.2 s a flash
    // of 0.5 s lasts 0.6 s.
    if (e->duration <= e->elapsed) {
        e->active = 0;
        if (e->effectSwitch)
            e->effectSwitch->whichChild = SO_SWITCH_NONE;
    }
}
