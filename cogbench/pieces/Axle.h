#ifndef COGBENCH_AXLE_H
#define COGBENCH_AXLE_H

// Axle: the joint of every mechanism, and a piece of its own.
//
// A free axle shows a shaft (dragged in its plane) and a leg (dragged up and
// down from the floor). Dropped near a free axle of another piece it locks
// onto it: from then on it follows that leader in x and y (keeping its own z)
// and, with canFollowRot, in its turn about z; it then shows a pin instead,
// which unlocks it when pulled out far enough. Leaders form chains; the top
// axle of a chain lists all its followers so its shaft reaches through them.

#include "pieces/DraggerCallbacks.h"
#include "pieces/MechPiece.h"

#include <Inventor/draggers/SoDragger.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFNode.h>

class AxleFollowEngine;
class AxleLeg;
class AxlePin;
class AxleShaft;
class SoFieldSensor;
class SoSensor;

class Axle : public MechPiece {
    SO_KIT_HEADER(Axle);

    SO_KIT_CATALOG_ENTRY_HEADER(shaftAssemblySwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(shaft);
    SO_KIT_CATALOG_ENTRY_HEADER(leg);
    SO_KIT_CATALOG_ENTRY_HEADER(translateToOrigin);
    SO_KIT_CATALOG_ENTRY_HEADER(pinSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(pinSep);
    SO_KIT_CATALOG_ENTRY_HEADER(pinZTranslationOffset);
    SO_KIT_CATALOG_ENTRY_HEADER(pinZRotationOffset);
    SO_KIT_CATALOG_ENTRY_HEADER(pinZRotation);
    SO_KIT_CATALOG_ENTRY_HEADER(pin);
    SO_KIT_CATALOG_ENTRY_HEADER(feedbackSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(movingFeedback);
    SO_KIT_CATALOG_ENTRY_HEADER(connectFeedback);
    SO_KIT_CATALOG_ENTRY_HEADER(disconnectFeedback);

  public:
    SoSFFloat zRotation;         // radians about z; taken from the leader with canFollowRot
    SoSFFloat shaftZDepth;       // the shaft's reach in z beyond the axle (and its followers)
    SoSFFloat floorHeight;       // y of the floor the leg stands on
    SoSFVec3f pinZTransOffset;   // the pin's place relative to the origin
    SoSFFloat pinZRotOffset;     // the pin's fixed turn relative to the axle
    SoSFFloat pinActivationDist; // reach for a leader and pull to unlock; <= 0: never
    SoSFBool canFollowRot;
    SoSFNode leadingAxle; // the leader, or NULL; changed only by follow

    // Feedback switch children.
    enum { NO_FEEDBACK = -1, MOVING_FEEDBACK = 0, CONNECT_FEEDBACK = 1, DISCONNECT_FEEDBACK = 2 };

    static void initClass();
    Axle();

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);
    bool hasSensorOn(const SoField *field) const override { return field == &shaftZDepth; }
    virtual void setDefaultOnNonWritingFields();

    virtual void setZPlane(float z);
    virtual void setWorld(WorldInfo *w);
    virtual void undoAxleDependencies();
    virtual SbPList *getAxlePtrs();
    virtual SbBool undoConnections(int);

    // Shaft, leg and pin together.
    SbBool isShowingParts();
    void setShowingParts(SbBool onOff);
    SbBool isDraggable();
    void setDraggable(SbBool onOff);

    SbBool isWithLegs();
    void setWithLegs(SbBool onOff);

    // The shaft's dragger, for pieces that react to drags of this axle.
    SoDragger *getShaftDragger() const;
    // Whether `dragger` is this axle's own shaft or leg.
    SbBool isShaftOrLeg(const SoDragger *dragger) const;

    // The leader; NULL also when leadingAxle holds a node that is no axle.
    Axle *getLeader() const;

    // Lock onto leader, or unlock with NULL; force re-wires an unchanged leader.
    void follow(Axle *leader, SbBool force);
    void setUpFollowConnections(SbBool onOff);
    // The axle this one would lock onto if released now.
    Axle *findAxleToFollow();
    SbBool isPinReadyToUnlock();
    // Every direct follower follows newLeader instead.
    void transferFollowers(Axle *newLeader);
    SbPList *getRecursiveFollowersList() { return recursiveFollowers; }
    void tellLeaderToUpdateFollowers();
    void updateRecursiveFollowersList();
    // Every chain of the world's axles at once: the follower lists of their
    // tops, then every shaft range; what each axle telling its leader and
    // adjusting its shaft would give, in one walk of each chain.
    static void updateChains(WorldInfo *w);
    void adjustShaftZMinMax(int recurse, int onlyIfMoved);

    static void axleFieldSensorCB(void *data, SoSensor *);

    static void subDraggerStartCB(void *data, SoDragger *dragger);
    static void pinStartCB(void *data, SoDragger *dragger);
    static void shaftMovedCB(void *data, SoDragger *dragger);
    static void legMovedCB(void *data, SoDragger *dragger);
    static void pinMovedCB(void *data, SoDragger *dragger);
    static void shaftFinishCB(void *data, SoDragger *dragger);
    static void legFinishCB(void *data, SoDragger *dragger);
    static void pinFinishCB(void *data, SoDragger *dragger);

  protected:
    virtual ~Axle();

  private:
    SoFieldSensor *axleFieldSensor;
    AxleFollowEngine *followEngine;
    SbPList *recursiveFollowers;
    float lastAdjustedZ;

    AxleShaft *getShaft() const;
    AxleLeg *getLeg() const;
    AxlePin *getPin() const;
    void setFeedback(int which);
    // The shaft and leg follow the origin only while they are shown.
    void connectHandles(bool onOff);
    void recordLookahead();
    // The top of this axle's chain of leaders; the walk stops at a repeat.
    Axle *topOfChain();
    // Drops a leader that is no axle, and cuts a loop of leaders through here.
    void dropUnacceptableLeader();
    // Sets this axle's own shaft range; TRUE when it moved since the last time.
    SbBool adjustOwnShaftRange();
    void draggerMoved(SoDragger *dragger, SoSFVec3f &translation);
    void draggerFinished(SoSFVec3f &translation);
    DraggerCallbacks draggerCallbacks;
    void addDraggerCallbacks();
    void removeDraggerCallbacks();
};

#endif
