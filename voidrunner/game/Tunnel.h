#ifndef VOIDRUNNER_TUNNEL_H
#define VOIDRUNNER_TUNNEL_H

// Tunnel: one level's tunnel, 1000 units of straight sections joined by
// random bends, drawn as the inside of a 20-sided tube of radius 1 and
// furnished with mines and rings. It is generated from the game's one
// random sequence (drand48) in a fixed order of draws, so one seed gives
// one tunnel. Only the sections near the ship are switched on.

#include <Inventor/SbLinear.h>

#include <vector>

class Mine;
class Ring;
class SoAction;
class SoSeparator;
class SoSwitch;
struct Motion;

struct TunnelSection {
    float length = 0;
    int numSubdivisions = 0;
    SbRotation previousBend;
    SbRotation bend;
    SbPlane endPlane;
    SbVec3f start{0, 0, 0};
    SbVec3f end{0, 0, 0};
    SoSwitch *sectionSwitch = nullptr;
    int numMines = 0;
    Mine **mines = nullptr;
    Ring *ring = nullptr;
    int visible = 0;
};

class Tunnel {
  public:
    explicit Tunnel(int level);
    ~Tunnel();
    Tunnel(const Tunnel &) = delete;
    Tunnel &operator=(const Tunnel &) = delete;

    SoSeparator *getGraph() const { return root; }
    void updateShip(Motion *motion);
    void moveSafely(Motion *motion, float distance);
    void updateBlast(Motion *motion);

    // The rotation by half the angle of r, about its axis.
    static SbRotation half(const SbRotation &r);
    static void depthCB(void *data, SoAction *action);

    const int crossSectionPoints = 20;
    const float totalLength = 1000;
    float maxSectionLength;
    const float subdivisionLength = 10;
    float minSectionLength;
    float maxBendAngle;
    int numSections = 0;
    std::vector<TunnelSection> sections;
    std::vector<SbVec3f> coords, normals;
    std::vector<SbVec2f> texCoords;
    int numVertices = 0;
    SoSeparator *root = nullptr;
    int currentSection = 0;
    float passedLength = 0;

  private:
    void computeSections();
    void computeVertices();
    void storeCrossSection(int row, const SbRotation &r, const SbVec3f &centre, float distance);
    void addMines(int level);
    void addRings(int level);
    static SbVec3f computePosition(TunnelSection *section, float along, float radial);
    void buildGraph();
    void updateMines(Motion *motion);
    void updateRings(Motion *motion);
    void updateBlastSection(int i, Motion *motion);
    void setSectionSwitches();
};

#endif
