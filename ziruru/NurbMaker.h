#ifndef ZIRURU_NURB_MAKER_H
#define ZIRURU_NURB_MAKER_H

#include <Inventor/SbLinear.h>

#include <cstdint>
#include <vector>

class SoCoordinate3;
class SoMFVec2f;
class SoGroup;
class SoIndexedNurbsSurface;
class SoQuadMesh;

// Turns a grid of Nv rows of Nu points (point row * Nu + col) into a group
// of bicubic NURBS patches that all index that grid. Sizes are (u, v);
// closed and repeat flags are (v, u).
class NurbMaker {
  public:
    enum PatchType { BEZIER, CUBIC_SPLINE, CUBIC_TO_EDGE, USER_KNOTS };

    NurbMaker();
    ~NurbMaker();

    void setPatchType(PatchType type);
    PatchType getPatchType() const { return patchType; }

    // A new group of patches over a grid of size (Nu, Nv); the maker keeps
    // one reference to it until the next build.
    SoGroup *createNurbsGroup(SbVec2s size, SbVec2s repeats);
    // The same over a quad mesh, the repeat flags found from the points.
    SoGroup *createNurbsGroup(SoQuadMesh *mesh, SoCoordinate3 *coords);

    void setUserKnots(SbVec2s numKnots, float *uKnots, float *vKnots);
    // Hands back the stored counts, and the knots into arrays of at least
    // that many values when they are given.
    void getUserKnots(SbVec2s &numKnots, float *uKnots, float *vKnots) const;

    // Beyond this many patches the grid is drawn as one surface.
    static constexpr int MAX_PATCHES = 4096;

    int flipNormals;
    SbVec2s closed;
    // Nonzero: every patch also gets a texture surface over the grid's own
    // texture coordinates (one per grid point, in the same order), which
    // its textureCoordIndex names. The toolkit takes a patch's texture
    // coordinates in order from the current ones (under the per-vertex
    // binding; its indexed one reads past the indices), so each patch has
    // a texture coordinate node of its own in front of it in the group.
    int textured;
    // Fills those nodes from the grid's texture coordinates, once written.
    void loadTextures(const SoMFVec2f &gridTexture);

  private:
    NurbMaker(const NurbMaker &) = delete;
    NurbMaker &operator=(const NurbMaker &) = delete;

    void establishMyKnotParams();
    void applyCubicToEdgeKnotVectors(int vStart, int uStart, SoIndexedNurbsSurface *patch, int lastV, int lastU);
    void wholeDirection(int numStarts, int wrap, bool wraps, std::vector<int32_t> &index,
                        std::vector<float> &knots) const;
    SoIndexedNurbsSurface *wholeSurface(int nu, int numRows, int numStartsU, int numStartsV, int wrapU, int wrapV) const;

    SoGroup *nurbsGroup;
    PatchType patchType;
    SbVec2s userNumKnots;
    float *userUKnots, *userVKnots;
    SbVec2s userOrder;
    SbVec2s numKnots;
    SbVec2s order;
    SbVec2s patchStep;
    float *uKnots, *vKnots;
    // The directions that wrap in the current build, (v, u) as closed.
    SbVec2s wrapping;
};

#endif
