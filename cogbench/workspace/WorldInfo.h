#ifndef COGBENCH_WORLD_INFO_H
#define COGBENCH_WORLD_INFO_H

// WorldInfo: the mechanism's world. It owns the graph the viewer shows
// (light, shape hints, the table under a switch, a mouse callback and the
// scene with its shadow), the current piece, the undelete stack, and two
// parallel lists of every axle in the scene with the piece it belongs to.
// The axles' leader search reads those lists, so every change of the scene
// keeps them exact.

#include <Inventor/SbBox.h>
#include <Inventor/SbPList.h>
#include <Inventor/SoLists.h>

#include <unordered_set>

#include "pieces/TickSchedule.h"

class MechPiece;
class ShadowKit;
class SoDirectionalLight;
class SoDragger;
class SoEventCallback;
class SoNode;
class SoSeparator;
class SoShapeHints;
class SoSwitch;
class TableTop;

class WorldInfo {
  public:
    WorldInfo();
    ~WorldInfo();

    SbBox3f defaultBounds;
    SoSeparator *worldRoot;
    SoDirectionalLight *worldLight;
    SoShapeHints *shapeHints;
    SoSwitch *tableSwitch;
    TableTop *tableTop;
    SoSeparator *sceneAndShadow;
    SoEventCallback *pressCallback;
    SoSeparator *scene;
    // Carries the motors' turn through the scene on each tick.
    TickSchedule tickSchedule;
    ShadowKit *shadowKit;
    SbBox3f sceneBounds;
    SbPList *axleList;
    SbPList *axleOwnerList;
    MechPiece *currentPiece;
    SoNodeList *deletedPieces;

    // Makes newScene the scene (none: a new empty separator). The current
    // piece is cleared: it may have left with the old scene.
    void setScene(SoSeparator *newScene);
    SbBool isSceneEmpty() const;
    // Bounds of the scene (with its shadow or not); valid until the next call.
    SbBox3f *getSceneBounds(SbBool withShadow);

    void addPiece(SoNode *node);
    // Removes node from its group in the scene; TRUE when it was there.
    SbBool deletePiece(SoNode *node);
    void deleteCurrentPiece();
    void undeletePiece();
    void setCurrentPiece(MechPiece *piece);

    static void mousePressCB(void *userData, SoEventCallback *eventCB);

    // The factories: each adds a new piece of its kind, in the table's
    // active plane, as the current piece.
    void addNewAxle();
    void addNewRigidStrut();
    void addNewDoubleStrut();
    void addNewWheel();
    void addNewArrow();
    void addNewDoubleArrow();
    void addNewBell();
    void addNewRotorMotor();

    // While a hold is on, axles leave their chains' follower lists and shaft
    // ranges alone; the last release redoes them all in one pass. Setting up
    // a whole scene (reading, writing) would otherwise redo a chain once for
    // every axle in the world.
    class ChainUpdateHold {
      public:
        explicit ChainUpdateHold(WorldInfo &w);
        ~ChainUpdateHold();
        ChainUpdateHold(const ChainUpdateHold &) = delete;
        ChainUpdateHold &operator=(const ChainUpdateHold &) = delete;

      private:
        WorldInfo &world;
    };
    bool areChainUpdatesHeld() const { return chainHolds > 0; }

    void calculateAxleList();
    void addAxlesToList(MechPiece *piece);
    void removeAxlesFromList(MechPiece *piece);

    // The table and the shadows. The table is re-fitted to the scene when
    // it is switched on, when shadows are switched and when a scene is set
    // while it is on.
    void setTableOn(SbBool on);
    SbBool isTableOn() const;
    void setTableTop(TableTop *t);
    void sizeTableTop(SbBool withShadow);
    // Grow the table's smallest box to hold the scene, or make it the
    // default box grown to hold the scene; then size the table.
    void expandTableTopToFitScene(SbBool withShadow);
    void constrainTableTopToFitScene(SbBool withShadow);
    void setShadowOn(SbBool on);
    SbBool isShadowOn() const;

    // Beyond this distance from the origin a float holds a position only
    // to a sixteenth of a unit or worse, and a view fitted to such a scene
    // shows neither its pieces nor the table: the table is not sized to
    // it, and the view shows the table instead.
    static constexpr float largestBound = 1e6f;
    // Whether every corner of box lies within largestBound.
    static bool isWithinReach(const SbBox3f &box);
    // Whether the table can be sized to the scene (its bounds are finite
    // and within largestBound); FALSE is said once for each scene.
    SbBool areSceneBoundsUsable();

    // The table's handles acting on the mechanism: dragging the active plane
    // carries the current piece; the floor, dragged or moved by the program,
    // carries every listed axle's floor and the shadow's plane.
    static void activePlaneDraggerCB(void *userData, SoDragger *dragger);
    static void bottomDraggerCB(void *userData, SoDragger *dragger);

  private:
    int chainHolds = 0;
    bool badBoundsReported = false;

    // The scene's bounds when they are finite and within largestBound;
    // otherwise FALSE, saying so once for each scene: the table is then
    // left as it is.
    SbBool getUsableSceneBounds(SbBool withShadow, SbBox3f &bounds);

    // The axles of every piece in the scene.
    std::unordered_set<void *> axlesInScene() const;
    // A piece just taken from the scene gives up the axles that no piece
    // left there holds: their locks, and their places in the lists.
    void takeOutOfWorld(MechPiece *piece);

    // A new or undeleted piece, referenced by the caller, joins the world:
    // its world, the active plane, the scene, and it becomes current; the
    // caller's reference passes to the scene.
    void bringIntoWorld(MechPiece *piece);

    void addTableCallbacks(TableTop *t);
    void setSmallestBox(const SbBox3f &box);
};

#endif
