#ifndef VOIDRUNNER_CHAMBER_H
#define VOIDRUNNER_CHAMBER_H

// Chamber: the spherical room with 42 numbered doors between levels. It
// turns until the door with the new level's number faces the viewer, and
// that door opens onto the tunnel. The animations are the one-shot engines
// of "Chamber.iv", driven by the toolkit's real-time field.

#include <Inventor/SbLinear.h>

class SoAction;
class SoGroup;
class SoNode;

class Chamber {
  public:
    static constexpr int numDoors = 42;
    static const float doorDirections[numDoors][3];

    static SoNode *root;
    static SoGroup *doors;
    // Where the opening door's rotation and its parts go; null when the file
    // lacks them or they could not take them.
    static SoGroup *openingRotGroup, *openingSep;
    static int chosenDoor; // the door of the level being started, -1 before the first

    static void init(int level);
    static void cleanUp();
    static void animateMain(int level);
    static void animateDoor();
    static float getMainAnimationTime();
    static float getDoorAnimationTime();
    static void depthCB(void *data, SoAction *action);

    // The rotation that turns (0, 0, -1) into door i's direction.
    static SbRotation doorRotation(int i);
    // The number door i shows, -1 when it has none.
    static int doorNumber(int i);

  private:
    static void buildGraph(int level);
    static SoNode *doorText(int i);
};

#endif
