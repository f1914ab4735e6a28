#include "pieces/Axle.h"

#include "pieces/AxleDragging.h"
#include "pieces/AxleFollowEngine.h"
#include "pieces/AxleLeg.h"
#include "pieces/AxlePin.h"
#include "pieces/AxleShaft.h"
#include "workspace/Sound.h"
#include "workspace/TableTop.h"
#include "workspace/WorldInfo.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/draggers/SoTranslate2Dragger.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

SO_KIT_SOURCE(Axle);

namespace {

template <class T>
T *nodeAs(SoNode *node) {
    return node && node->isOfType(T::getClassTypeId()) ? static_cast<T *>(node) : nullptr;
}

// How many axles from `from` up its leaders are distinct, `from` itself
// counted; none (0) when the leaders end at a top, which ends a walk anyway.
// Leaders read from a file may form a loop: it is found by Brent's method,
// in steps linear in the chain's length and without memory, as every open,
// save and drag walks the chains and a chain may be thousands long.
size_t distinctInLoopingChain(Axle *from) {
    size_t power = 1, cycle = 1;
    Axle *slow = from, *fast = from->getLeader();
    while (fast && fast != slow) {
        if (power == cycle) {
            slow = fast;
            power *= 2;
            cycle = 0;
        }
        fast = fast->getLeader();
        cycle++;
    }
    if (!fast)
        return 0;
    // The loop is `cycle` long; the axles before it, `lead`.
    slow = fast = from;
    for (size_t i = 0; i < cycle; i++)
        fast = fast->getLeader();
    size_t lead = 0;
    while (slow != fast) {
        slow = slow->getLeader();
        fast = fast->getLeader();
        lead++;
    }
    return lead + cycle;
}

// Calls visit on each leader above `from`, nearest first, until it returns
// false. Leaders read from a file may form a loop: no axle is visited twice.
template <class Visit>
void walkLeaders(Axle *from, Visit visit) {
    const size_t distinct = distinctInLoopingChain(from);
    size_t visited = 1; // `from`
    for (Axle *a = from->getLeader(); a && (distinct == 0 || visited < distinct); a = a->getLeader(), visited++)
        if (!visit(a))
            return;
}

SoSFVec3f *translationOf(SoDragger *dragger) {
    // The axle's own draggers first, without a search by name: a visible
    // shaft reports every step the mechanism makes.
    if (dragger && dragger->isOfType(SoTranslate2Dragger::getClassTypeId()))
        return &static_cast<SoTranslate2Dragger *>(dragger)->translation;
    if (dragger && dragger->isOfType(SoTranslate1Dragger::getClassTypeId()))
        return &static_cast<SoTranslate1Dragger *>(dragger)->translation;
    SoField *field = dragger ? dragger->getField("translation") : nullptr;
    return field && field->isOfType(SoSFVec3f::getClassTypeId()) ? static_cast<SoSFVec3f *>(field) : nullptr;
}

} // namespace

void Axle::initClass() {
    SO_KIT_INIT_CLASS(Axle, MechPiece, "MechPiece");
}

Axle::Axle() {
    SO_KIT_CONSTRUCTOR(Axle);
    isBuiltIn = TRUE;

    SO_KIT_ADD_CATALOG_ENTRY(shaftAssemblySwitch, SoSwitch, FALSE, topSeparator, geomSeparator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(shaft, AxleShaft, FALSE, shaftAssemblySwitch, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(leg, AxleLeg, FALSE, shaftAssemblySwitch, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(translateToOrigin, SoTranslation, FALSE, topSeparator, geomSeparator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pinSwitch, SoSwitch, FALSE, topSeparator, geomSeparator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pinSep, SoSeparator, FALSE, pinSwitch, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pinZTranslationOffset, SoTranslation, FALSE, pinSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pinZRotationOffset, SoRotationXYZ, FALSE, pinSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pinZRotation, SoRotationXYZ, FALSE, pinSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(pin, AxlePin, FALSE, pinSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(feedbackSwitch, SoSwitch, TRUE, geomSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(movingFeedback, SoSeparator, TRUE, feedbackSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(connectFeedback, SoSeparator, TRUE, feedbackSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(disconnectFeedback, SoSeparator, TRUE, feedbackSwitch, , TRUE);

    SO_KIT_ADD_FIELD(zRotation, (0));
    SO_KIT_ADD_FIELD(shaftZDepth, (0.3f));
    SO_KIT_ADD_FIELD(floorHeight, (0));
    SO_KIT_ADD_FIELD(pinZTransOffset, (0, 0, 0.2f));
    SO_KIT_ADD_FIELD(pinZRotOffset, (0.7f));
    SO_KIT_ADD_FIELD(pinActivationDist, (0.5f));
    SO_KIT_ADD_FIELD(canFollowRot, (TRUE));
    SO_KIT_ADD_FIELD(leadingAxle, (nullptr));
    SO_KIT_INIT_INSTANCE();

    AxleDragging::switchOffCaching(getAnyPart("pinSep", TRUE, FALSE, FALSE));

    setSwitchValue(shaftAssemblySwitch.getValue(), SO_SWITCH_ALL);
    setSwitchValue(feedbackSwitch.getValue(), SO_SWITCH_NONE);
    setSwitchValue(pinSwitch.getValue(), SO_SWITCH_NONE);

    AxleDragging::setPartFromResource(this, "movingFeedback", "axleMovingFeedback");
    AxleDragging::setPartFromResource(this, "connectFeedback", "axleConnectFeedback");
    AxleDragging::setPartFromResource(this, "disconnectFeedback", "axleDisconnectFeedback");

    lastAdjustedZ = 0;
    axleFieldSensor = new SoFieldSensor(Axle::axleFieldSensorCB, this);
    axleFieldSensor->setPriority(0);
    followEngine = new AxleFollowEngine;
    followEngine->ref();
    recursiveFollowers = new SbPList;

    setUpConnections(TRUE, TRUE);
}

Axle::~Axle() {
    // The world detaches axles before it lets them go; one dropped some other
    // way must at least not stay in its chain's list, which is read later.
    if (getLeader()) {
        SbPList *list = topOfChain()->recursiveFollowers;
        for (int i = list->find(this); i >= 0; i = list->find(this))
            list->remove(i);
    }
    delete recursiveFollowers;
    followEngine->unref();
    delete axleFieldSensor;
}

AxleShaft *Axle::getShaft() const { return nodeAs<AxleShaft>(shaft.getValue()); }
AxleLeg *Axle::getLeg() const { return nodeAs<AxleLeg>(leg.getValue()); }
AxlePin *Axle::getPin() const { return nodeAs<AxlePin>(pin.getValue()); }

Axle *Axle::getLeader() const { return nodeAs<Axle>(leadingAxle.getValue()); }

SbBool Axle::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);

    MechPiece::setUpConnections(TRUE, FALSE);

    AxleShaft *theShaft = getShaft();
    if (theShaft)
        connectFromField(&zRotation, &theShaft->zRotation);
    AxleLeg *theLeg = getLeg();
    if (theLeg)
        connectFromField(&floorHeight, &theLeg->yMin);
    connectHandles(!getLeader());

    SoRotationXYZ *rotation = static_cast<SoRotationXYZ *>(getAnyPart("pinZRotation", TRUE, FALSE, FALSE));
    if (rotation->axis.getValue() != SoRotationXYZ::Z)
        rotation->axis = SoRotationXYZ::Z;
    connectFromField(&zRotation, &rotation->angle);

    SoRotationXYZ *rotationOffset =
        static_cast<SoRotationXYZ *>(getAnyPart("pinZRotationOffset", TRUE, FALSE, FALSE));
    if (rotationOffset->axis.getValue() != SoRotationXYZ::Z)
        rotationOffset->axis = SoRotationXYZ::Z;
    connectFromField(&pinZRotOffset, &rotationOffset->angle);

    SoTranslation *pinOffset = static_cast<SoTranslation *>(getAnyPart("pinZTranslationOffset", TRUE, FALSE, FALSE));
    connectFromField(&pinZTransOffset, &pinOffset->translation);

    SoTranslation *toOrigin = static_cast<SoTranslation *>(getAnyPart("translateToOrigin", TRUE, FALSE, FALSE));
    connectFromField(&origin, &toOrigin->translation);

    setDraggable(isDraggable());

    dropUnacceptableLeader();
    tellLeaderToUpdateFollowers();
    axleFieldSensorCB(this, nullptr);

    addDraggerCallbacks();

    // The origin's other users redraw the axle; this translation need not.
    toOrigin->enableNotify(FALSE);

    if (axleFieldSensor->getAttachedField() != &shaftZDepth)
        axleFieldSensor->attach(&shaftZDepth);

    tellLeaderToUpdateFollowers();
    follow(getLeader(), TRUE);

    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool Axle::undoConnections(int) {
    if (axleFieldSensor->getAttachedField())
        axleFieldSensor->detach();

    setUpFollowConnections(FALSE);
    removeDraggerCallbacks();

    AxleShaft *theShaft = getShaft();
    if (theShaft) {
        disconnectField(theShaft->translation);
        disconnectField(theShaft->zRotation);
    }
    AxleLeg *theLeg = getLeg();
    if (theLeg) {
        disconnectField(theLeg->translation);
        disconnectField(theLeg->yMin);
    }
    if (SoRotationXYZ *rotation = nodeAs<SoRotationXYZ>(pinZRotation.getValue()))
        disconnectField(rotation->angle);
    if (SoRotationXYZ *rotationOffset = nodeAs<SoRotationXYZ>(pinZRotationOffset.getValue()))
        disconnectField(rotationOffset->angle);
    if (SoTranslation *pinOffset = nodeAs<SoTranslation>(pinZTranslationOffset.getValue()))
        disconnectField(pinOffset->translation);
    if (SoTranslation *toOrigin = nodeAs<SoTranslation>(translateToOrigin.getValue()))
        disconnectField(toOrigin->translation);

    MechPiece::undoConnections(0);
    connectionsSetUp = FALSE;
    return TRUE;
}

void Axle::addDraggerCallbacks() {
    // Removed first: a forced re-wiring must not register them twice, and
    // parts replaced since the last wiring keep none.
    removeDraggerCallbacks();
    SoDragger *theShaft = getShaft(), *theLeg = getLeg(), *thePin = getPin();
    const struct {
        SoDragger *dragger;
        DraggerCallbacks::List list;
        SoDraggerCB *f;
    } callbacks[] = {
        {theShaft, DraggerCallbacks::START, Axle::subDraggerStartCB},
        {theLeg, DraggerCallbacks::START, Axle::subDraggerStartCB},
        {thePin, DraggerCallbacks::START, Axle::subDraggerStartCB},
        {thePin, DraggerCallbacks::START, Axle::pinStartCB},
        {theShaft, DraggerCallbacks::VALUE_CHANGED, Axle::shaftMovedCB},
        {theLeg, DraggerCallbacks::VALUE_CHANGED, Axle::legMovedCB},
        {thePin, DraggerCallbacks::VALUE_CHANGED, Axle::pinMovedCB},
        {theShaft, DraggerCallbacks::FINISH, Axle::shaftFinishCB},
        {theLeg, DraggerCallbacks::FINISH, Axle::legFinishCB},
        {thePin, DraggerCallbacks::FINISH, Axle::pinFinishCB},
    };
    for (const auto &c : callbacks)
        draggerCallbacks.add(c.dragger, c.list, c.f, this);
}

void Axle::removeDraggerCallbacks() { draggerCallbacks.removeAll(); }

void Axle::setDefaultOnNonWritingFields() {
    shaftAssemblySwitch.setDefault(TRUE);
    shaft.setDefault(TRUE);
    if (AxleShaft *theShaft = getShaft()) {
        theShaft->translation.setDefault(TRUE);
        theShaft->zRotation.setDefault(TRUE);
        theShaft->zMin.setDefault(TRUE);
        theShaft->zMax.setDefault(TRUE);
    }
    leg.setDefault(TRUE);
    if (AxleLeg *theLeg = getLeg()) {
        theLeg->translation.setDefault(TRUE);
        theLeg->yMin.setDefault(TRUE);
    }
    translateToOrigin.setDefault(TRUE);
    pinSwitch.setDefault(TRUE);
    // Its caching switched off, the pin's separator would count as changed
    // and carry the pin and its transforms into the file; the constructor
    // makes them anew.
    if (SoSeparator *sep = nodeAs<SoSeparator>(pinSep.getValue())) {
        sep->renderCaching.setDefault(TRUE);
        sep->boundingBoxCaching.setDefault(TRUE);
        sep->renderCulling.setDefault(TRUE);
        sep->pickCulling.setDefault(TRUE);
    }
    pinSep.setDefault(TRUE);
    pinZTranslationOffset.setDefault(TRUE);
    pinZRotationOffset.setDefault(TRUE);
    pinZRotation.setDefault(TRUE);
    if (AxlePin *thePin = getPin())
        thePin->translation.setDefault(TRUE);
    pin.setDefault(TRUE);
    shaftZDepth.setDefault(TRUE);
    floorHeight.setDefault(TRUE);
    MechPiece::setDefaultOnNonWritingFields();
}

SbBool Axle::isShowingParts() {
    SoSwitch *shafts = nodeAs<SoSwitch>(shaftAssemblySwitch.getValue());
    if (shafts && shafts->whichChild.getValue() == SO_SWITCH_ALL)
        return TRUE;
    SoSwitch *pins = nodeAs<SoSwitch>(pinSwitch.getValue());
    return pins && pins->whichChild.getValue() == SO_SWITCH_ALL;
}

void Axle::setShowingParts(SbBool onOff) {
    const int value = onOff ? SO_SWITCH_ALL : SO_SWITCH_NONE;
    setSwitchValue(shaftAssemblySwitch.getValue(), value);
    setSwitchValue(pinSwitch.getValue(), value);
}

SbBool Axle::isDraggable() {
    AxleShaft *theShaft = getShaft();
    AxleLeg *theLeg = getLeg();
    AxlePin *thePin = getPin();
    return (theShaft && theShaft->isDraggable()) || (theLeg && theLeg->isDraggable()) ||
           (thePin && thePin->isDraggable());
}

void Axle::setDraggable(SbBool onOff) {
    if (AxleShaft *theShaft = getShaft())
        theShaft->setDraggable(onOff);
    if (AxleLeg *theLeg = getLeg())
        theLeg->setDraggable(onOff);
    if (AxlePin *thePin = getPin())
        thePin->setDraggable(onOff);
}

SbBool Axle::isWithLegs() { return getLeg() != nullptr; }

void Axle::setWithLegs(SbBool onOff) {
    if (bool(onOff) == (getLeg() != nullptr))
        return;
    // Wiring comes down before the leg changes, so an old leg that someone
    // else still holds keeps no callbacks into this axle.
    setUpConnections(FALSE, FALSE);
    setAnyPart("leg", onOff ? new AxleLeg : nullptr, TRUE);
    setUpConnections(TRUE, FALSE);
}

SoDragger *Axle::getShaftDragger() const { return getShaft(); }

SbBool Axle::isShaftOrLeg(const SoDragger *dragger) const {
    return dragger && (dragger == static_cast<SoDragger *>(getShaft()) || dragger == static_cast<SoDragger *>(getLeg()));
}

SbPList *Axle::getAxlePtrs() {
    if (axlePtrs->getLength() == 1 && (*axlePtrs)[0] == this)
        return axlePtrs;
    axlePtrs->truncate(0);
    axlePtrs->append(this);
    return axlePtrs;
}

void Axle::setZPlane(float z) {
    MechPiece::setZPlane(z);
    // origin changed silently; the parts that follow it are set by hand.
    const SbVec3f o = origin.getValue();
    SoSFVec3f *placed[3] = {nullptr, nullptr, nullptr};
    if (AxleShaft *theShaft = getShaft())
        placed[0] = &theShaft->translation;
    if (AxleLeg *theLeg = getLeg())
        placed[1] = &theLeg->translation;
    if (SoTranslation *toOrigin = nodeAs<SoTranslation>(translateToOrigin.getValue()))
        placed[2] = &toOrigin->translation;
    for (SoSFVec3f *field : placed)
        if (field && field->getValue()[2] != z)
            field->setValue(o);
    adjustShaftZMinMax(TRUE, TRUE);
}

void Axle::setWorld(WorldInfo *w) {
    MechPiece::setWorld(w);
    // A world without a table leaves the floor where it is.
    if (w && w->tableTop)
        floorHeight = w->tableTop->bottom.getValue();
    tellLeaderToUpdateFollowers();
    adjustShaftZMinMax(TRUE, TRUE);
}

void Axle::setFeedback(int which) { setSwitchValue(feedbackSwitch.getValue(), which); }

Axle *Axle::topOfChain() {
    Axle *top = this;
    walkLeaders(this, [&](Axle *a) {
        top = a;
        return true;
    });
    return top;
}

void Axle::dropUnacceptableLeader() {
    SoNode *node = leadingAxle.getValue();
    if (!node)
        return;
    if (!node->isOfType(Axle::getClassTypeId())) {
        fprintf(stderr, "Axle: leadingAxle is a %s, not an Axle; the axle follows none\n",
                node->getTypeId().getName().getString());
        leadingAxle.setValue(nullptr);
        return;
    }
    // The loop is cut where it comes back to this axle: the axle that leads
    // back here lets go. Every axle of the loop stays referenced, also those
    // a file being read will name again, and this one (still being read,
    // perhaps with no reference of its own) is not destroyed.
    Axle *first = static_cast<Axle *>(node);
    Axle *closing = nullptr;
    if (first == this || first->getLeader() == this)
        closing = first;
    else
        walkLeaders(first, [&](Axle *a) {
            if (a->getLeader() == this)
                closing = a;
            return !closing;
        });
    if (!closing)
        return;
    fprintf(stderr, "Axle: the leadingAxle fields form a loop; the axle that closes it follows none\n");
    ref();
    closing->follow(nullptr, FALSE);
    unrefNoDelete();
}

void Axle::follow(Axle *leader, SbBool force) {
    Axle *old = getLeader();
    if (leader == old && !force)
        return;
    // The field may hold the last reference to the old leader.
    if (old)
        old->ref();
    if (leadingAxle.getValue() != leader)
        leadingAxle.setValue(leader);
    if (old) {
        old->tellLeaderToUpdateFollowers();
        old->adjustShaftZMinMax(TRUE, FALSE);
        old->unref();
    }
    if (leader) {
        setUpFollowConnections(TRUE);
        setSwitchValue(shaftAssemblySwitch.getValue(), SO_SWITCH_NONE);
        setSwitchValue(pinSwitch.getValue(), SO_SWITCH_ALL);
    } else {
        setUpFollowConnections(FALSE);
        setSwitchValue(shaftAssemblySwitch.getValue(), SO_SWITCH_ALL);
        setSwitchValue(pinSwitch.getValue(), SO_SWITCH_NONE);
    }
    connectHandles(!leader);
    recordLookahead();
    tellLeaderToUpdateFollowers();
    adjustShaftZMinMax(TRUE, FALSE);
}

void Axle::recordLookahead() {
    // Notified: the axle, its follow engine and the parts its origin and
    // turn reach. Evaluated, while it follows: the engine, the leader's
    // origin it reads and this one it writes.
    startLookahead(sizeof(Axle));
    TickLookahead::Objects &objects = lookahead.objects;
    objects.add(followEngine, sizeof(AxleFollowEngine));
    objects.add(getAnyPart("topSeparator", FALSE, FALSE, FALSE), sizeof(SoSeparator));
    objects.add(translateToOrigin.getValue(), sizeof(SoTranslation));
    objects.add(shaftAssemblySwitch.getValue(), sizeof(SoSwitch));
    objects.add(pinSwitch.getValue(), sizeof(SoSwitch));
    objects.add(pinZRotation.getValue(), sizeof(SoRotationXYZ));
    TickLookahead::Objects &evaluated = followEngine->lookaheadObjects();
    evaluated.clear();
    evaluated.add(followEngine, sizeof(AxleFollowEngine));
    if (Axle *leader = getLeader())
        evaluated.add(&leader->origin, sizeof leader->origin);
    evaluated.add(&origin, sizeof origin);
}

void Axle::connectHandles(bool onOff) {
    // A following axle shows its pin; its shaft and leg, hidden, need not
    // move with it on every step of the mechanism, and catch up when shown.
    SoSFVec3f *handles[] = {nullptr, nullptr};
    if (AxleShaft *theShaft = getShaft())
        handles[0] = &theShaft->translation;
    if (AxleLeg *theLeg = getLeg())
        handles[1] = &theLeg->translation;
    for (SoSFVec3f *t : handles) {
        if (!t)
            continue;
        if (onOff)
            connectFromField(&origin, t);
        else
            disconnectField(*t);
    }
}

void Axle::setUpFollowConnections(SbBool onOff) {
    if (onOff == TRUE) {
        Axle *leader = getLeader();
        if (!leader)
            return;
        connectFromField(&leader->origin, &followEngine->leaderOrigin);
        connectFromEngine(&followEngine->newFollowerOrigin, &origin);
        if (canFollowRot.getValue())
            connectFromField(&leader->zRotation, &zRotation);
        return;
    }
    disconnectField(followEngine->leaderOrigin);
    disconnectField(origin);
    if (canFollowRot.getValue())
        disconnectField(zRotation);
}

Axle *Axle::findAxleToFollow() {
    const float reach = pinActivationDist.getValue();
    if (!world || reach <= 0)
        return getLeader();

    SbPList &axles = *world->axleList;
    SbPList &owners = *world->axleOwnerList;
    const int index = axles.find(this);
    void *owner = index >= 0 && index < owners.getLength() ? owners[index] : nullptr;

    const SbVec3f p = origin.getValue();
    Axle *chosen = nullptr;
    float chosenDz = 500000;
    for (int i = 0; i < axles.getLength(); i++) {
        Axle *a = nodeAs<Axle>(static_cast<SoNode *>(axles[i]));
        if (!a || a == this || a->getLeader())
            continue;
        const SbVec3f d = p - a->origin.getValue();
        if (std::fabs(d[0]) > reach || std::fabs(d[1]) > reach)
            continue;
        if (!(d[0] * d[0] + d[1] * d[1] < reach * reach))
            continue;
        const float dz = std::fabs(p[2] - a->origin.getValue()[2]);
        if (chosen && !(dz < chosenDz))
            continue;
        if (i < owners.getLength() && owner && owners[i] == owner)
            continue;
        // An axle its composite piece hides and does not move itself (a
        // double arrow's direction points, a double strut's inner start)
        // drives nothing and is not seen: a lock there would stay behind
        // while the piece moves. Such an axle can stand on a shown end.
        if (a->pinActivationDist.getValue() > 0 && !a->isShowingParts())
            continue;
        chosen = a;
        chosenDz = dz;
    }
    return chosen;
}

SbBool Axle::isPinReadyToUnlock() {
    const float reach = pinActivationDist.getValue();
    AxlePin *thePin = getPin();
    if (reach <= 0 || !thePin)
        return FALSE;
    return std::fabs(thePin->translation.getValue()[0]) > reach;
}

void Axle::transferFollowers(Axle *newLeader) {
    if (!world)
        return;
    SbPList &axles = *world->axleList;
    for (int i = 0; i < axles.getLength(); i++) {
        Axle *a = nodeAs<Axle>(static_cast<SoNode *>(axles[i]));
        if (a && a->getLeader() == this)
            a->follow(newLeader, FALSE);
    }
    tellLeaderToUpdateFollowers();
    adjustShaftZMinMax(TRUE, FALSE);
}

void Axle::undoAxleDependencies() {
    transferFollowers(getLeader());
    follow(nullptr, FALSE);
}

void Axle::tellLeaderToUpdateFollowers() {
    if (world && world->areChainUpdatesHeld())
        return;
    topOfChain()->updateRecursiveFollowersList();
}

void Axle::updateChains(WorldInfo *w) {
    const SbPList &axles = *w->axleList;
    // The top of each axle's chain; null for an axle whose leaders loop.
    std::unordered_map<Axle *, Axle *> topOf;
    std::vector<Axle *> listed, path;
    for (int i = 0; i < axles.getLength(); i++) {
        Axle *a = nodeAs<Axle>(static_cast<SoNode *>(axles[i]));
        if (!a)
            continue;
        listed.push_back(a);
        path.clear();
        Axle *top = nullptr;
        for (Axle *b = a;;) {
            auto known = topOf.find(b);
            if (known != topOf.end()) {
                top = known->second;
                break;
            }
            topOf[b] = nullptr; // a loop comes back to a null entry
            path.push_back(b);
            Axle *up = b->getLeader();
            if (!up) {
                top = b;
                break;
            }
            b = up;
        }
        for (Axle *b : path)
            topOf[b] = top;
    }

    // A top of another world (or of none) reads its own world's list.
    std::vector<Axle *> tops, looped;
    std::unordered_set<Axle *> seenTops;
    for (Axle *a : listed) {
        Axle *top = topOf[a];
        if (!top)
            looped.push_back(a);
        else if (seenTops.insert(top).second)
            tops.push_back(top);
    }
    for (Axle *top : tops)
        if (top->world == w)
            top->recursiveFollowers->truncate(0);
        else
            top->updateRecursiveFollowersList();
    for (Axle *a : listed) {
        Axle *top = topOf[a];
        if (top && top != a && top->world == w)
            top->recursiveFollowers->append(a);
    }
    for (Axle *a : looped)
        a->tellLeaderToUpdateFollowers();

    for (Axle *a : listed)
        a->adjustOwnShaftRange();
    for (Axle *top : tops)
        top->adjustOwnShaftRange();
}

void Axle::updateRecursiveFollowersList() {
    recursiveFollowers->truncate(0);
    if (!world)
        return;
    // Whether an axle's chain of leaders passes through this one, found
    // once for each axle: the walk up stops at an axle already decided.
    enum : char { UNDECIDED, BELOW, NOT_BELOW };
    std::unordered_map<Axle *, char> state;
    state[this] = NOT_BELOW; // not its own follower
    std::vector<Axle *> path;
    SbPList &axles = *world->axleList;
    for (int i = 0; i < axles.getLength(); i++) {
        Axle *a = nodeAs<Axle>(static_cast<SoNode *>(axles[i]));
        if (!a || a == this)
            continue;
        path.clear();
        char found = NOT_BELOW;
        for (Axle *b = a; b;) {
            auto known = state.find(b);
            if (known != state.end()) {
                // A loop comes back to an undecided axle: none of it is below.
                found = known->second == UNDECIDED ? char(NOT_BELOW) : known->second;
                break;
            }
            state[b] = UNDECIDED;
            path.push_back(b);
            Axle *up = b->getLeader();
            if (up == this) {
                found = BELOW;
                break;
            }
            b = up;
        }
        for (Axle *b : path)
            state[b] = found;
        if (found == BELOW)
            recursiveFollowers->append(a);
    }
}

SbBool Axle::adjustOwnShaftRange() {
    const float z = origin.getValue()[2];
    const SbBool moved = std::fabs(double(z) - double(lastAdjustedZ)) > 0.005;
    lastAdjustedZ = z;

    const float depth = shaftZDepth.getValue();
    float low = -depth, high = depth;
    if (!getLeader()) {
        float nearest = z, farthest = z;
        for (int i = 0; i < recursiveFollowers->getLength(); i++) {
            const float fz = static_cast<Axle *>((*recursiveFollowers)[i])->origin.getValue()[2];
            nearest = std::min(nearest, fz);
            farthest = std::max(farthest, fz);
        }
        low = nearest - depth - z;
        high = farthest + depth - z;
    }
    if (AxleShaft *theShaft = getShaft()) {
        if (theShaft->zMin.getValue() != low)
            theShaft->zMin = low;
        if (theShaft->zMax.getValue() != high)
            theShaft->zMax = high;
    }
    return moved;
}

void Axle::adjustShaftZMinMax(int recurse, int onlyIfMoved) {
    if (world && world->areChainUpdatesHeld())
        return;
    const SbBool moved = adjustOwnShaftRange();
    // Up the whole chain: every range above depends on this axle's z.
    if (recurse == 1 && getLeader() && (moved || !onlyIfMoved))
        walkLeaders(this, [](Axle *above) {
            above->adjustOwnShaftRange();
            return true;
        });
}

void Axle::axleFieldSensorCB(void *data, SoSensor *) {
    static_cast<Axle *>(data)->adjustShaftZMinMax(TRUE, TRUE);
}

void Axle::subDraggerStartCB(void *data, SoDragger *) {
    Axle *axle = static_cast<Axle *>(data);
    axle->tellLeaderToUpdateFollowers();
    axle->setFeedback(MOVING_FEEDBACK);
}

void Axle::pinStartCB(void *, SoDragger *dragger) {
    if (dragger)
        dragger->touch();
}

void Axle::draggerMoved(SoDragger *dragger, SoSFVec3f &translation) {
    const SbVec3f t = translation.getValue();
    if (origin.getValue() == t)
        return;
    origin = t;
    if (!dragger->isActive.getValue())
        return;
    Axle *candidate = findAxleToFollow();
    if (candidate && candidate != getLeader()) {
        // Again on every motion event while something is in reach.
        Sound::playOnce(Sound::readyToConnect);
        setFeedback(CONNECT_FEEDBACK);
    } else {
        setFeedback(MOVING_FEEDBACK);
    }
}

void Axle::shaftMovedCB(void *data, SoDragger *dragger) {
    if (SoSFVec3f *t = translationOf(dragger))
        static_cast<Axle *>(data)->draggerMoved(dragger, *t);
}

void Axle::legMovedCB(void *data, SoDragger *dragger) {
    if (SoSFVec3f *t = translationOf(dragger))
        static_cast<Axle *>(data)->draggerMoved(dragger, *t);
}

void Axle::pinMovedCB(void *data, SoDragger *dragger) {
    Axle *axle = static_cast<Axle *>(data);
    if (!dragger->isActive.getValue())
        return;
    if (axle->isPinReadyToUnlock()) {
        Sound::playOnce(Sound::readyToDisconnect);
        axle->setFeedback(DISCONNECT_FEEDBACK);
    } else {
        axle->setFeedback(MOVING_FEEDBACK);
    }
}

void Axle::draggerFinished(SoSFVec3f &translation) {
    const SbVec3f t = translation.getValue();
    if (origin.getValue() != t)
        origin = t;
    setFeedback(NO_FEEDBACK);
    Axle *candidate = findAxleToFollow();
    if (candidate == getLeader())
        return;
    Sound::playOnce(Sound::connected);
    follow(candidate, FALSE);
}

void Axle::shaftFinishCB(void *data, SoDragger *dragger) {
    if (SoSFVec3f *t = translationOf(dragger))
        static_cast<Axle *>(data)->draggerFinished(*t);
}

void Axle::legFinishCB(void *data, SoDragger *dragger) {
    if (SoSFVec3f *t = translationOf(dragger))
        static_cast<Axle *>(data)->draggerFinished(*t);
}

void Axle::pinFinishCB(void *data, SoDragger *) {
    Axle *axle = static_cast<Axle *>(data);
    const SbBool unlock = axle->isPinReadyToUnlock();
    if (unlock) {
        axle->follow(nullptr, FALSE);
        Sound::playOnce(Sound::disconnected);
    }
    // The pin springs back first: while the dragger still reads as active its
    // motion callback switches the moving feedback on, and it must not stay.
    if (AxlePin *thePin = axle->getPin())
        thePin->translation.setValue(0, 0, 0);
    axle->setFeedback(NO_FEEDBACK);
}
