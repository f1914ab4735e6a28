/*
 * Describes a ring as a plane, a radius and a button point, and turns steps that cross the plane
 * into effects. updateBlast waits for a blast through the button and switches the ring on;
 * updateShip then waits for the ship through the opening, has the subclass add its bonus to the
 * Motion, and marks the ring used for good. The geometry decides hits alone, so a ring whose nodes
 * are not found still works undrawn.
 */
#include "game/Ring.h"

#include "game/Motion.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Sound.h"

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cstdlib>

SoNode *Ring::sceneRoot = nullptr;

namespace {

float sqrLength(const SbVec3f &v) { return v.dot(v); }

} // namespace

Ring::Ring(const SbVec3f &position, const SbRotation &rotation, float radius)
    : position(position), rotation(rotation), radius(radius) {
    SbVec3f normal;
    rotation.multVec(SbVec3f(0, 0, -1), normal);
    plane = SbPlane(normal, position);
    // The button lies anywhere in the disc 0.2 inside the ring.
    const float a = radius - 0.2f;
    float x, y;
    // Draws from the square around the disc until a point falls inside it, which gives all parts
    // of the disc equal odds. The number of draws varies, and changing it shifts what later
    // callers of drand48 get.
    do {
        x = -a + 2 * a * float(drand48());
        y = -a + 2 * a * float(drand48());
    } while (x * x + y * y > a * a);
    buttonOffset.setValue(x, y, 0);
    rotation.multVec(buttonOffset, buttonPosition);
    buttonPosition += position;
}

Ring::~Ring() {
    if (root)
        root->unref();
}

void Ring::buildGraph() {
    if (sceneRoot == nullptr) {
        sceneRoot = Scene::readFile("Ring.iv");
        if (sceneRoot)
            sceneRoot->ref();
    }
    root = new SoSeparator;
    root->ref();
    root->renderCaching = SoSeparator::OFF;
    SoNode *props = sceneRoot ? Scene::find("RingProps") : nullptr;
    SoNode *ringSep = sceneRoot ? Scene::find("RingSep") : nullptr;
    // root stays an empty separator with its reference held, and ringSwitch stays null, which
    // activate allows for.
    if (props == nullptr || ringSep == nullptr)
        return;
    root->addChild(props);
    // An edit to a shared node would show on every ring, so RingSep is copied and not added as it
    // is.
    root->addChild(ringSep->copy());
    root->addChild(ringSep->copy());

    if (SoNode *color = Scene::findUnder("RingColor", root)) {
        SoFieldList fields;
        if (color->getFields(fields) > 0 && fields[0]->isOfType(SoMFColor::getClassTypeId()))
            static_cast<SoMFColor *>(fields[0])->setValue(getColor());
    }
    SoNode *xform = Scene::findUnder("RingXform", root);
    if (xform && xform->isOfType(SoTransform::getClassTypeId())) {
        SoTransform *t = static_cast<SoTransform *>(xform);
        t->translation = position;
        t->rotation = rotation;
        t->scaleFactor.setValue(radius, radius, 1);
    }
    SoNode *ringSwitchNode = Scene::findUnder("RingSwitch", root);
    if (ringSwitchNode && ringSwitchNode->isOfType(SoSwitch::getClassTypeId()))
        ringSwitch = static_cast<SoSwitch *>(ringSwitchNode);
    // The ring's transform scales x and y by the radius, and the button lies
    // below it: undoing that scale draws the button, at its true size, where
    // the blasts are tested against it.
    SoNode *button = Scene::findUnder("RingButtonXform", root);
    if (button) {
        // With radius 4, an offset of 2 is stored as 0.5, which the ring's transform brings back
        // to 2.
        const SbVec3f scaled(buttonOffset[0] / radius, buttonOffset[1] / radius, 0);
        if (button->isOfType(SoTranslation::getClassTypeId())) {
            static_cast<SoTranslation *>(button)->translation = scaled;
        } else if (button->isOfType(SoTransform::getClassTypeId())) {
            static_cast<SoTransform *>(button)->translation = scaled;
            static_cast<SoTransform *>(button)->scaleFactor.setValue(1 / radius, 1 / radius, 1);
        }
    }
    if (ringSwitch) {
        SoNode *text = Scene::findUnder("RingText", ringSwitch);
        SoField *field = text ? text->getField("string") : nullptr;
        if (field && field->isOfType(SoMFString::getClassTypeId()))
            static_cast<SoMFString *>(field)->setValue(getLabel());
    }
}

// Child 1 shows while the ring waits for the ship and child 2 once it is used; until the first
// call the child is the one the file sets.
void Ring::activate(int a) {
    activated = a;
    if (ringSwitch)
        ringSwitch->whichChild = a ? 1 : 2;
}

int Ring::intersect(const Motion *motion, SbVec3f &point) const {
    // The line through the two ends has no limits, so this test comes first: with the ends on
    // opposite sides, the point found lies within the step. The direction of the crossing does not
    // matter.
    if (plane.isInHalfSpace(motion->from) == plane.isInHalfSpace(motion->to))
        return 0;
    const SbVec3f d = motion->to - motion->from;
    if (d.length() == 0)
        return 0; // a step of no length crosses nothing
    return plane.intersect(SbLine(motion->from, motion->to), point) ? 1 : 0;
}

void Ring::updateShip(Motion *motion) {
    SbVec3f p;
    // The order matters, as p is set only by a successful intersect. A crossing outside the radius
    // changes nothing, so the ring stays on for another try.
    if (!activated || used || !intersect(motion, p) || sqrLength(p - position) > radius * radius)
        return;
    apply(motion);
    Panel::startEffect(&Panel::ring);
    Sound::playOnce("ringApply", 0);
    activate(0);
    // Clearing activated alone would let another blast switch the ring on again.
    used = 1;
}

void Ring::updateBlast(Motion *blastMotion) {
    SbVec3f p;
    // The 0.04 is 0.2 squared: the button counts as a disc of radius 0.2, which the constructor's
    // margin keeps inside the ring.
    if (activated || used || !intersect(blastMotion, p) || sqrLength(p - buttonPosition) > 0.04f)
        return;
    Sound::playOnce("ringActivate", 0);
    activate(1);
    blastMotion->hit = 1;
}

EnergizerRing::EnergizerRing(const SbVec3f &position, const SbRotation &rotation, float radius, float value)
    : Ring(position, rotation, radius), value(value) {
    // buildGraph asks the virtual getColor and getLabel, which are still pure while Ring's
    // constructor runs, so each subclass calls it from its own.
    buildGraph();
}
void EnergizerRing::apply(Motion *motion) { motion->energyBonus += value; }

StealthRing::StealthRing(const SbVec3f &position, const SbRotation &rotation, float radius, float value)
    : Ring(position, rotation, radius), value(value) {
    buildGraph();
}
// Added and not assigned, so a second ring prolongs the first: 3 left and a value of 5 make 8.
void StealthRing::apply(Motion *motion) { motion->stealthLeft += value; }

WarpRing::WarpRing(const SbVec3f &position, const SbRotation &rotation, float radius, float value)
    : Ring(position, rotation, radius), value(value) {
    buildGraph();
}
void WarpRing::apply(Motion *motion) { motion->warpLeft += value; }
