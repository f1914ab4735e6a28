/*
 * Runs a small state machine per mine, driven by two calls: updateShip takes the ship's step, runs
 * the timers and tests for contact, while updateBlast takes a blast's step and disarms a mine that
 * has not gone off. Both rely on isHitBy, and their results travel back in the Motion as damage or
 * hit. State changes go through setState, which keeps mineState and the shown child equal.
 */
#include "game/Mine.h"

#include "game/Motion.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Sound.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>

SoNode *Mine::sceneRoot = nullptr;

namespace {

float sqrLength(const SbVec3f &v) { return v.dot(v); }

const char *const stateNodes[7] = {"MineDormant",       "MineActive",        "MineExploding1", "MineExploding2",
                                   "MineDeactivating1", "MineDeactivating2", "MineInactive"};

} // namespace

Mine::Mine(const SbVec3f &position, float radius, float fuse)
    : position(position), radius(radius), fuse(fuse), hitSphere(position, 1.3f * radius) {
    buildGraph();
}

Mine::~Mine() { root->unref(); }

void Mine::buildGraph() {
    if (sceneRoot == nullptr) {
        sceneRoot = Scene::readFile("Mine.iv");
        if (sceneRoot)
            sceneRoot->ref();
    }
    root = new SoSeparator;
    root->ref();
    root->renderCaching = SoSeparator::OFF;
    SoTransform *place = new SoTransform;
    place->translation = position;
    place->scaleFactor.setValue(radius, radius, radius);
    root->addChild(place);
    stateSwitch = new SoSwitch;
    stateSwitch->whichChild = 0;
    root->addChild(stateSwitch);
    for (const char *name : stateNodes) {
        SoNode *look = sceneRoot ? Scene::find(name) : nullptr;
        // A missing look keeps the child indices of the states.
        stateSwitch->addChild(look ? look : new SoSeparator);
    }
}

// Meets the step's line with the sphere, then refuses an entry point still ahead of the step's
// end. With the end at z = -10 and forward (0, 0, -1), an entry at z = -8 gives -2 and hits; one
// at z = -12 gives 2 and does not.
int Mine::isHitBy(const Motion *motion) const {
    const SbVec3f d = motion->to - motion->from;
    if (d.length() == 0)
        return 0; // no line to meet the sphere with
    SbVec3f enter, leave;
    if (!hitSphere.intersect(SbLine(motion->from, motion->to), enter, leave))
        return 0;
    return (enter - motion->to).dot(motion->forward) <= 0;
}

void Mine::setState(int state) {
    mineState = state;
    stateSwitch->whichChild = state;
}

void Mine::activate() {
    setState(1);
    Sound::playOnce("mineActivation", 0);
}

void Mine::deactivate() {
    setState(4);
    stageTime = 0.1f;
    Sound::playOnce("mineDeactivation", 0);
}

void Mine::explode(Motion *motion) {
    const SbVec3f d = position - motion->to;
    if (d.dot(motion->forward) < 0) {
        setState(6); // behind the end of the step: no explosion to see
    } else {
        setState(2);
        stageTime = 0.1f;
    }
    // Damage falls with the distance from the step's end to the centre, 1 at 0 and 0.5 at 20
    // units, and is added so that several mines in one step sum up.
    motion->damage += 1 / (1 + 0.05f * d.length());
    Panel::startEffect(&Panel::explode);
    Sound::playOnce("mineExplosion", 0);
}

void Mine::updateShip(Motion *motion) {
    switch (mineState) {
    case 0:
        // Contact is tested before waking, so stealth keeps a mine asleep but does not stop it
        // exploding on touch. The 900 is 30 squared.
        if (isHitBy(motion))
            explode(motion);
        else if (motion->stealthLeft == 0 && sqrLength(motion->from - position) < 900)
            activate();
        break;
    case 1:
        fuse -= motion->dt;
        if (fuse <= 0 || isHitBy(motion))
            explode(motion);
        break;
    case 2:
    // At most one stage ends per call, however long dt is.
    case 4:
        stageTime -= motion->dt;
        if (stageTime <= 0) {
            setState(mineState + 1);
            stageTime = 0.1f;
        }
        break;
    case 3:
    case 5:
        stageTime -= motion->dt;
        if (stageTime <= 0)
            setState(6);
        break;
    default:
        break;
    }
}

void Mine::updateBlast(Motion *blastMotion) {
    if ((mineState == 0 || mineState == 1) && isHitBy(blastMotion)) {
        Panel::addScore(100);
        deactivate();
        blastMotion->hit = 1;
    }
}
