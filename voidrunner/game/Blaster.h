#ifndef VOIDRUNNER_BLASTER_H
#define VOIDRUNNER_BLASTER_H

// Blaster: the ship's gun. While the fire button is held it fires a blast
// every quarter second or slower, at most ten in flight; a blast flies 40
// units a second for 100 units and ends at a mine or a ring's button.

#include "game/Motion.h"

class SoGroup;
class SoNode;
class SoSeparator;
class SoTranslation;
class Tunnel;

struct Blast {
    SbVec3f position{0, 0, 0};
    SbVec3f direction{0, 0, -1};
    float distanceFlown = 0;
    SoTranslation *translation = nullptr;
};

class Blaster {
  public:
    static constexpr int maxBlasts = 10;

    Blaster();
    ~Blaster();
    Blaster(const Blaster &) = delete;
    Blaster &operator=(const Blaster &) = delete;

    SoSeparator *getGraph() const { return root; }
    void setTunnel(Tunnel *t);
    void setFiring(int f);
    void update(Motion *shipMotion);

    Tunnel *tunnel = nullptr;
    int firing = 0;
    int fireRequest = 0;
    int numBlasts = 0;
    Blast *blasts;
    float sinceLastShot = 1000;
    Motion blastMotion;

  private:
    void buildGraph();
    void addBlast(const SbVec3f &position, const SbVec3f &direction);
    void removeBlast(int k);

    SoSeparator *root = nullptr;
    SoNode *blastObject = nullptr;
    SoGroup *blastGroup = nullptr;
};

#endif
