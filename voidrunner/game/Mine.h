#ifndef VOIDRUNNER_MINE_H
#define VOIDRUNNER_MINE_H

// Mine: wakes when the ship comes within 30 units (unless it flies in
// stealth), explodes when its fuse runs out or the ship runs into it, and
// is disarmed by a blast. States: 0 dormant, 1 awake, 2 and 3 exploding,
// 4 and 5 disarming, 6 spent; the state is also the child its switch shows.

#include <Inventor/SbLinear.h>

class SoNode;
class SoSeparator;
class SoSwitch;
struct Motion;

class Mine {
  public:
    Mine(const SbVec3f &position, float radius, float fuse);
    ~Mine();
    Mine(const Mine &) = delete;
    Mine &operator=(const Mine &) = delete;

    void updateShip(Motion *motion);
    void updateBlast(Motion *blastMotion);

    int mineState = 0;
    SbVec3f position;
    float radius;
    float fuse;
    SbSphere hitSphere;
    float stageTime = 0;
    SoSeparator *root = nullptr;
    SoSwitch *stateSwitch = nullptr;

    // "Mine.iv", read by the first mine and kept for the run.
    static SoNode *sceneRoot;

  private:
    void buildGraph();
    int isHitBy(const Motion *motion) const;
    void setState(int state);
    void activate();
    void deactivate();
    void explode(Motion *motion);
};

#endif
