/*
 * Builds a chamber of numbered doors from a scene file and plays its two animations. init reads
 * the file, gives each door a rotation, the shared closed door and its own number text, and checks
 * the groups used for the opening door. animateMain then picks a door at random, writes the level
 * on it, aims the turn at it and lends its parts to the opening groups; animateDoor shows that
 * door opening. Parts the file lacks are left null, and the steps that need them are skipped.
 */
#include "game/Chamber.h"

#include "game/Scene.h"
#include "game/Sound.h"
#include "game/Tunnel.h"

#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoOneShot.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFTrigger.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Rows 0 to 11: the vertices of an icosahedron; 12 to 41: its edge midpoints.
const float Chamber::doorDirections[Chamber::numDoors][3] = {
    {1.154700f, 0, -1.511520f},           {-0.577350f, 1.000000f, -1.511520f},  {-0.577350f, -1.000000f, -1.511520f},
    {0.934172f, 1.618030f, -0.356822f},   {-1.868350f, 0, -0.356822f},          {0.934172f, -1.618030f, -0.356822f},
    {-0.934172f, 1.618030f, 0.356822f},   {1.868350f, 0, 0.356822f},            {-0.934172f, -1.618030f, 0.356822f},
    {0.577350f, 1.000000f, 1.511520f},    {-1.154700f, 0, 1.511520f},           {0.577350f, -1.000000f, 1.511520f},
    {0.178411f, 0.309017f, -0.934172f},   {0.178411f, -0.309017f, -0.934172f},  {0.645498f, 0.499999f, -0.577350f},
    {0.645498f, -0.499999f, -0.577350f},  {0.934173f, 0, -0.356821f},           {-0.356822f, 0, -0.934172f},
    {0.110264f, 0.809017f, -0.577350f},   {-0.755762f, 0.309017f, -0.577349f},  {-0.467087f, 0.809017f, -0.356822f},
    {-0.755762f, -0.309017f, -0.577349f}, {0.110264f, -0.809017f, -0.577350f},  {-0.467087f, -0.809017f, -0.356822f},
    {0, 1.000000f, 0},                    {0.866026f, 0.499998f, 0},            {0.467087f, 0.809017f, 0.356822f},
    {-0.866026f, 0.499998f, 0},           {-0.866026f, -0.499998f, 0},          {-0.934173f, 0, 0.356821f},
    {0.866026f, -0.499998f, 0},           {0, -1.000000f, 0},                   {0.467087f, -0.809017f, 0.356822f},
    {-0.110264f, 0.809017f, 0.577350f},   {-0.645498f, 0.499999f, 0.577350f},   {0.755762f, 0.309017f, 0.577349f},
    {0.755762f, -0.309017f, 0.577349f},   {-0.645498f, -0.499999f, 0.577350f},  {-0.110264f, -0.809017f, 0.577350f},
    {-0.178411f, 0.309017f, 0.934172f},   {0.356822f, 0, 0.934172f},            {-0.178411f, -0.309017f, 0.934172f},
};

SoNode *Chamber::root = nullptr;
// The three groups are borrowed from the graph under root, which holds the only reference taken
// here.
SoGroup *Chamber::doors = nullptr;
SoGroup *Chamber::openingRotGroup = nullptr;
SoGroup *Chamber::openingSep = nullptr;
// Stays -1 until animateMain first picks a door.
int Chamber::chosenDoor = -1;

namespace {

// A node of another type counts as missing, so the cast is made only on a match.
template <typename T> T *named(const char *name) {
    SoNode *node = Scene::find(name);
    return node && node->isOfType(T::getClassTypeId()) ? static_cast<T *>(node) : nullptr;
}

// Goes by the field's name and type, so it serves whatever kind of text node the scene uses.
SoMFString *stringsOf(SoNode *text) {
    SoField *field = text ? text->getField("string") : nullptr;
    return field && field->isOfType(SoMFString::getClassTypeId()) ? static_cast<SoMFString *>(field) : nullptr;
}

void setJustification(SoNode *text, const char *value) {
    SoField *field = text ? text->getField("justification") : nullptr;
    if (field && field->isOfType(SoSFEnum::getClassTypeId()))
        static_cast<SoSFEnum *>(field)->setValue(SbName(value));
}

void setNumber(SoNode *text, int n) {
    if (SoMFString *s = stringsOf(text)) {
        char number[16];
        snprintf(number, sizeof number, "%d", n);
        s->setValue(number);
    }
}

// For level 3 this is 4 plus a fraction of 86, cut to a whole number from 4 to 89: the result is
// above the level it is drawn for.
int drawDoorNumber(int level) { return int(std::trunc(level + 1 + drand48() * (level + 83))); }

void setWhich(const char *name, int which) {
    if (SoSwitch *s = named<SoSwitch>(name))
        s->whichChild = which;
}

// Gives 0 when the engine is missing or is not a one-shot, so a wait built on it simply gets
// shorter.
float oneShotSeconds(const char *name) {
    SoEngine *engine = Scene::findEngine(name);
    if (engine == nullptr || !engine->isOfType(SoOneShot::getClassTypeId()))
        return 0;
    return float(static_cast<SoOneShot *>(engine)->duration.getValue().getValue());
}

void touchTrigger(const char *name) {
    SoEngine *engine = Scene::findEngine(name);
    if (engine && engine->isOfType(SoOneShot::getClassTypeId()))
        static_cast<SoOneShot *>(engine)->trigger.touch();
}

} // namespace

SbRotation Chamber::doorRotation(int i) {
    SbVec3f d(doorDirections[i][0], doorDirections[i][1], doorDirections[i][2]);
    d.normalize();
    return SbRotation(SbVec3f(0, 0, -1), d);
}

void Chamber::init(int level) { buildGraph(level); }

// Dropping root may free the whole graph, so the borrowed group pointers are cleared with it.
void Chamber::cleanUp() {
    if (root)
        root->unref();
    root = nullptr;
    doors = openingRotGroup = openingSep = nullptr;
}

void Chamber::buildGraph(int level) {
    SoSeparator *file = Scene::readFile("Chamber.iv");
    if (file == nullptr)
        return;
    root = file;
    root->ref();
    doors = named<SoGroup>("ChamberDoors");
    SoNode *closed = Scene::find("ChamberDoorClosed");
    SoNode *textTemplate = Scene::find("ChamberDoorTextSep");
    if (doors == nullptr || closed == nullptr || textTemplate == nullptr)
        return;
    // Every door holds the closed door and a copy of the text: were the
    // doors under either, a door would hold itself, or each copy all the
    // doors before it.
    // The game's doors are the group's children, door i child i, so it
    // starts empty.
    if (Scene::holds(closed, doors) || Scene::holds(textTemplate, doors) || doors->getNumChildren() > 0) {
        fprintf(stderr, "Chamber.iv: ChamberDoors is not an empty group apart from ChamberDoorClosed and "
                        "ChamberDoorTextSep; the chamber has no doors\n");
        doors = nullptr;
        return;
    }
    // The order of children is fixed: 0 the rotation, 1 the closed door, 2 the text. doorText and
    // animateMain fetch them by these indices.
    for (int i = 0; i < numDoors; i++) {
        SoSeparator *door = new SoSeparator;
        doors->addChild(door);
        SoRotation *rotation = new SoRotation;
        rotation->setName("ChamberDoorRotation");
        rotation->rotation = doorRotation(i);
        door->addChild(rotation);
        door->addChild(closed);
        // Copied, unlike the closed door, because each door shows a number of its own.
        SoNode *text = textTemplate->copy();
        door->addChild(text);
        setNumber(Scene::findUnder("ChamberDoorText", text), drawDoorNumber(level));
    }
    // Emptied for each opening door: a group that holds the doors would free
    // them, and the door's parts added under a group inside them would hold
    // themselves.
    openingRotGroup = named<SoGroup>("ChamberOpeningDoorRotGroup");
    openingSep = named<SoGroup>("ChamberOpeningDoorSep");
    // Nor may either hold the other, which emptying it would free.
    const bool apart = !Scene::holds(openingRotGroup, openingSep) && !Scene::holds(openingSep, openingRotGroup);
    // A group that fails is set to null, and animateMain then skips filling both; the doors and
    // the turn still work.
    for (SoGroup **group : {&openingRotGroup, &openingSep}) {
        bool usable = *group != nullptr && apart && !Scene::holds(*group, doors) && !Scene::holds(closed, *group);
        for (int i = 0; usable && i < doors->getNumChildren(); i++)
            usable = !Scene::holds(static_cast<SoGroup *>(doors->getChild(i))->getChild(2), *group);
        if (*group != nullptr && !usable) {
            fprintf(stderr, "Chamber.iv: %s holds the doors or the other opening group, or lies inside a door; "
                            "the opening door is not shown\n",
                    (*group)->getName().getString());
            *group = nullptr;
        }
    }
    // The callback data is the flag itself, 0 or 1, stored in the pointer; it is not an address to
    // follow.
    if (SoCallback *off = named<SoCallback>("ChamberCallback1"))
        off->setCallback(depthCB, (void *)0);
    if (SoCallback *on = named<SoCallback>("ChamberCallback2"))
        on->setCallback(depthCB, (void *)1);
}

SoNode *Chamber::doorText(int i) {
    if (doors == nullptr || i < 0 || i >= doors->getNumChildren())
        return nullptr;
    SoGroup *door = static_cast<SoGroup *>(doors->getChild(i));
    return Scene::findUnder("ChamberDoorText", door->getChild(2));
}

// Gives -1 when the door or its text is missing; text that does not start with a number reads as
// 0.
int Chamber::doorNumber(int i) {
    SoMFString *s = stringsOf(doorText(i));
    return s && s->getNum() > 0 ? atoi((*s)[0].getString()) : -1;
}

// Call it after init, and before animateDoor, which shows the door chosen here.
void Chamber::animateMain(int level) {
    setWhich("ChamberSwitch", SO_SWITCH_ALL);
    setWhich("ChamberDoorSwitch", 0);
    // drand48 stays below 1, so the product stays below 42 and the index runs from 0 to 41; a draw
    // of 0.5 gives door 20.
    const int d = int(std::trunc(drand48() * 41.99999));
    chosenDoor = d;
    char levelText[16];
    snprintf(levelText, sizeof levelText, "%d", level);
    for (int i = 0; i < numDoors; i++) {
        if (i == d)
            continue;
        // Numbers last from one level to the next: a 5 drawn at level 3 would clash at level 5. A
        // redraw is above the current level, so one is enough. LEFT also undoes the centring of
        // the door chosen last time.
        SoNode *text = doorText(i);
        SoMFString *s = stringsOf(text);
        if (s == nullptr)
            continue;
        // Only one door may show the level's number.
        while (s->getNum() > 0 && strcmp((*s)[0].getString(), levelText) == 0)
            setNumber(text, drawDoorNumber(level));
        setJustification(text, "LEFT");
    }
    // The chamber turns from the door it faced to the new one.
    SoEngine *rotate = Scene::findEngine("ChamberRotate");
    if (rotate) {
        SoField *from = rotate->getField("input0");
        SoField *to = rotate->getField("input1");
        if (from && to && from->isOfType(SoMFRotation::getClassTypeId()) &&
            to->isOfType(SoMFRotation::getClassTypeId())) {
            SoMFRotation *f = static_cast<SoMFRotation *>(from);
            SoMFRotation *t = static_cast<SoMFRotation *>(to);
            // The old target must be read before the next line replaces it; on the first call it
            // is the one the scene file gives.
            f->setValue((*t)[0]);
            t->setValue(doorRotation(d));
        }
    }
    SoNode *chosen = doorText(d);
    setNumber(chosen, level);
    setJustification(chosen, "CENTER");
    // The opening groups share the door's nodes with the chamber. Emptying them for the next door
    // frees nothing of this one, since the door still holds its parts.
    if (openingRotGroup && openingSep && doors && d < doors->getNumChildren()) {
        SoGroup *door = static_cast<SoGroup *>(doors->getChild(d));
        openingRotGroup->removeAllChildren();
        openingRotGroup->addChild(door->getChild(0));
        openingSep->removeAllChildren();
        openingSep->addChild(door->getChild(1));
        openingSep->addChild(door->getChild(2));
    }
    // Triggered only after the turn's ends and the opening door are set, so the animation does not
    // start from the old ones.
    touchTrigger("ChamberOneShot");
    Sound::playOnce("chamberMotion", 2);
    Sound::playOnce("chamberMotion", 6);
}

// Hides the chamber and switches to child 1 of the door switch, where animateMain had chosen child
// 0. The door's parts were already put in place by that call.
void Chamber::animateDoor() {
    setWhich("ChamberSwitch", SO_SWITCH_NONE);
    setWhich("ChamberDoorSwitch", 1);
    touchTrigger("ChamberDoorOneShot");
    Sound::playOnce("chamberDoorMotion", 0);
}

// The extra half second is added even when the engine is missing, so the result is then 0.5.
float Chamber::getMainAnimationTime() { return oneShotSeconds("ChamberOneShot") + 0.5f; }

float Chamber::getDoorAnimationTime() { return oneShotSeconds("ChamberDoorOneShot"); }

// The same switch of the depth test as the tunnel walls'.
void Chamber::depthCB(void *data, SoAction *action) { Tunnel::depthCB(data, action); }
