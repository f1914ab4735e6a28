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

class MechPiece;
class ShadowKit;
class SoDirectionalLight;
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

    void calculateAxleList();
    void addAxlesToList(MechPiece *piece);
    void removeAxlesFromList(MechPiece *piece);

  private:
    // The table's share of the world's operations.
    void fitTableToScene();
    SbBool tableIsOn() const;
};

#endif
