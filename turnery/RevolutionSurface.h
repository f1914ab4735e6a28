#ifndef TURNERY_REVOLUTION_SURFACE_H
#define TURNERY_REVOLUTION_SURFACE_H

class SoCoordinate3;
class SoMFVec3f;
class SoNormal;
class SoQuadMesh;
class SoSeparator;

// A profile polyline in the x-y plane swept around the y axis into a quad
// mesh with one normal per vertex; bends of more than 30 degrees become
// sharp creases.
class RevolutionSurface {
  public:
    RevolutionSurface();
    ~RevolutionSurface();

    SoSeparator *getSceneGraph() const { return root; }

    // Rebuilds from the profile; with null, re-sweeps the last profile.
    void createSurface(const SoMFVec3f *profile);
    // Vertices per mesh row, the closing column included (at least 2).
    void changeNumSides(int numSides);

  private:
    RevolutionSurface(const RevolutionSurface &) = delete;
    RevolutionSurface &operator=(const RevolutionSurface &) = delete;

    SoSeparator *root;
    SoCoordinate3 *coordinates;
    SoNormal *normals;
    SoQuadMesh *mesh;
    int numSides;
};

#endif
