#ifndef VOIDRUNNER_RING_H
#define VOIDRUNNER_RING_H

// Ring: a bonus ring across the tunnel. A blast must first hit the button
// inside it (activating it); flying through it then applies its bonus once.
// The kinds differ in colour, label and bonus.

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>

class SoNode;
class SoSeparator;
class SoSwitch;
struct Motion;

class Ring {
  public:
    Ring(const SbVec3f &position, const SbRotation &rotation, float radius);
    virtual ~Ring();
    Ring(const Ring &) = delete;
    Ring &operator=(const Ring &) = delete;

    virtual SbColor getColor() const = 0;
    virtual const char *getLabel() const = 0;
    virtual void apply(Motion *motion) = 0;

    void updateShip(Motion *motion);
    void updateBlast(Motion *blastMotion);

    SbVec3f position;
    SbRotation rotation;
    SbPlane plane;
    float radius;
    SbVec3f buttonOffset;
    SbVec3f buttonPosition;
    int activated = 0;
    int used = 0;
    SoSeparator *root = nullptr;
    SoSwitch *ringSwitch = nullptr;

    // "Ring.iv", read by the first ring and kept for the run.
    static SoNode *sceneRoot;

  protected:
    void buildGraph();

  private:
    void activate(int a);
    int intersect(const Motion *motion, SbVec3f &point) const;
};

class EnergizerRing : public Ring {
  public:
    EnergizerRing(const SbVec3f &position, const SbRotation &rotation, float radius, float value);
    SbColor getColor() const override { return SbColor(0.2f, 1, 0.2f); }
    const char *getLabel() const override { return "E"; }
    void apply(Motion *motion) override;
    float value;
};

class StealthRing : public Ring {
  public:
    StealthRing(const SbVec3f &position, const SbRotation &rotation, float radius, float value);
    SbColor getColor() const override { return SbColor(0.3f, 0.6f, 1); }
    const char *getLabel() const override { return "S"; }
    void apply(Motion *motion) override;
    float value;
};

class WarpRing : public Ring {
  public:
    WarpRing(const SbVec3f &position, const SbRotation &rotation, float radius, float value);
    SbColor getColor() const override { return SbColor(0.8f, 0.8f, 0.2f); }
    const char *getLabel() const override { return "W"; }
    void apply(Motion *motion) override;
    float value;
};

#endif
