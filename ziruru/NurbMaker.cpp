#include "ziruru/NurbMaker.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoQuadMesh.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

const float BEZIER_KNOTS[8] = {0, 0, 0, 0, 1, 1, 1, 1};
const float UNIFORM_KNOTS[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// Clamped knots for the patches near an open border: together the windows
// form one uniform cubic B-spline that reaches the first and last rows.
const float EDGE_START_0[8] = {0, 0, 0, 0, 1, 2, 3, 4};
const float EDGE_END_0[8] = {0, 1, 2, 3, 4, 4, 4, 4};
const float EDGE_START_1[8] = {0, 0, 0, 1, 2, 3, 4, 5};
const float EDGE_END_1[8] = {0, 1, 2, 3, 4, 5, 5, 5};
const float EDGE_START_2[8] = {0, 0, 1, 2, 3, 4, 5, 6};
const float EDGE_END_2[8] = {0, 1, 2, 3, 4, 5, 6, 6};

const float *edgeKnots(int closedFlag, int start, int last) {
    if (closedFlag)
        return UNIFORM_KNOTS;
    if (start == 0)
        return EDGE_START_0;
    if (start == last)
        return EDGE_END_0;
    if (start == 1)
        return EDGE_START_1;
    if (start + 1 == last)
        return EDGE_END_1;
    if (start == 2)
        return EDGE_START_2;
    if (start + 2 == last)
        return EDGE_END_2;
    return UNIFORM_KNOTS;
}

// Changes a field only when its values differ, so that patches kept from
// the previous build cost nothing and announce nothing.
template <class Field, class Value> void setIfChanged(Field &field, const Value *values, int num) {
    if (field.getNum() == num && std::equal(values, values + num, field.getValues(0)))
        return;
    field.setValues(0, num, values);
    field.setNum(num);
}

float *copyKnots(const float *from, int n) {
    float *to = new float[std::max(n, 1)];
    std::copy(from, from + n, to);
    return to;
}

} // namespace

NurbMaker::NurbMaker()
    : flipNormals(0), closed(0, 0), nurbsGroup(nullptr), patchType(CUBIC_TO_EDGE), userNumKnots(0, 0),
      userUKnots(nullptr), userVKnots(nullptr), userOrder(4, 4), numKnots(0, 0), order(4, 4), patchStep(1, 1),
      uKnots(nullptr), vKnots(nullptr), wrapping(0, 0) {}

NurbMaker::~NurbMaker() {
    if (nurbsGroup)
        nurbsGroup->unref();
    delete[] userUKnots;
    delete[] userVKnots;
    delete[] uKnots;
    delete[] vKnots;
}

void NurbMaker::setPatchType(PatchType type) {
    patchType = type;
    if (type == BEZIER)
        patchStep.setValue(3, 3);
    else if (type == CUBIC_SPLINE || type == CUBIC_TO_EDGE)
        patchStep.setValue(1, 1);
}

void NurbMaker::establishMyKnotParams() {
    if (patchType == USER_KNOTS) {
        numKnots = userNumKnots;
        order = userOrder;
        delete[] uKnots;
        delete[] vKnots;
        uKnots = copyKnots(userUKnots ? userUKnots : UNIFORM_KNOTS, userUKnots ? numKnots[0] : 0);
        vKnots = copyKnots(userVKnots ? userVKnots : UNIFORM_KNOTS, userVKnots ? numKnots[1] : 0);
        return;
    }
    if (numKnots[0] != 8 || !uKnots) {
        delete[] uKnots;
        uKnots = new float[8];
    }
    if (numKnots[1] != 8 || !vKnots) {
        delete[] vKnots;
        vKnots = new float[8];
    }
    numKnots.setValue(8, 8);
    order.setValue(4, 4);
    const float *knots = patchType == BEZIER ? BEZIER_KNOTS : UNIFORM_KNOTS;
    std::copy(knots, knots + 8, uKnots);
    std::copy(knots, knots + 8, vKnots);
}

void NurbMaker::applyCubicToEdgeKnotVectors(int vStart, int uStart, SoIndexedNurbsSurface *patch, int lastV,
                                            int lastU) {
    setIfChanged(patch->uKnotVector, edgeKnots(wrapping[1], uStart, lastU), 8);
    setIfChanged(patch->vKnotVector, edgeKnots(wrapping[0], vStart, lastV), 8);
}

SoGroup *NurbMaker::createNurbsGroup(SbVec2s size, SbVec2s repeats) {
    establishMyKnotParams();
    const int nu = size[0], nv = size[1];
    const int cpU = numKnots[0] - order[0], cpV = numKnots[1] - order[1];

    SoGroup *previous = nurbsGroup;
    nurbsGroup = new SoGroup;
    nurbsGroup->ref();
    if (cpU <= 0 || cpV <= 0) {
        if (previous)
            previous->unref();
        return nurbsGroup;
    }

    // A closed direction wraps only when it has a patch's worth of distinct
    // points; with fewer the wrapped indices would run past the grid, so it
    // is built as an open one.
    int lastU = nu - cpU, wrapU = nu;
    int lastV = nv - cpV, wrapV = nv;
    wrapping.setValue(0, 0);
    if (closed[1] == 1 && (repeats[1] ? nu - 1 : nu) >= cpU) {
        wrapU = repeats[1] ? nu - 1 : nu;
        lastU = wrapU - 1;
        wrapping[1] = 1;
    }
    if (closed[0] == 1 && (repeats[0] ? nv - 1 : nv) >= cpV) {
        wrapV = repeats[0] ? nv - 1 : nv;
        lastV = wrapV - 1;
        wrapping[0] = 1;
    }
    const int stepU = std::max<int>(patchStep[0], 1), stepV = std::max<int>(patchStep[1], 1);
    if (lastU < 0 || lastV < 0) {
        if (previous)
            previous->unref();
        return nurbsGroup;
    }
    const int64_t numStartsU = lastU / stepU + 1, numStartsV = lastV / stepV + 1;
    if (numStartsU * numStartsV > MAX_PATCHES) {
        // Past this many patch nodes a fine grid would cost gigabytes; one
        // surface over the whole grid draws the same spline.
        if (patchType != USER_KNOTS)
            nurbsGroup->addChild(wholeSurface(nu, int(numStartsU), int(numStartsV), wrapU, wrapV));
        if (previous)
            previous->unref();
        return nurbsGroup;
    }

    // After a curve edit the grid, and so every patch, is mostly the same:
    // the previous group's patches are taken over, but only when nobody
    // besides this maker still holds them.
    const bool reuse = previous && previous->getRefCount() == 1;
    const int numPrevious = reuse ? previous->getNumChildren() : 0;
    int numPatches = 0;

    // Reversing every patch row turns the patch's orientation over.
    std::vector<int> position(size_t(cpU) * cpV);
    for (int j = 0; j < cpV; j++)
        for (int i = 0; i < cpU; i++)
            position[size_t(j) * cpU + i] = j * cpU + (flipNormals ? cpU - 1 - i : i);

    std::vector<int32_t> indices(position.size());
    for (int vStart = 0; vStart <= lastV; vStart += stepV) {
        for (int uStart = 0; uStart <= lastU; uStart += stepU) {
            SoIndexedNurbsSurface *patch = nullptr;
            if (numPatches < numPrevious &&
                previous->getChild(numPatches)->isOfType(SoIndexedNurbsSurface::getClassTypeId()) &&
                previous->getChild(numPatches)->getRefCount() == 1)
                patch = static_cast<SoIndexedNurbsSurface *>(previous->getChild(numPatches));
            else
                patch = new SoIndexedNurbsSurface;
            numPatches++;
            nurbsGroup->addChild(patch);
            if (patch->numUControlPoints.getValue() != cpU)
                patch->numUControlPoints = cpU;
            if (patch->numVControlPoints.getValue() != cpV)
                patch->numVControlPoints = cpV;
            if (patchType == CUBIC_TO_EDGE) {
                applyCubicToEdgeKnotVectors(vStart, uStart, patch, lastV, lastU);
            } else {
                setIfChanged(patch->uKnotVector, uKnots, numKnots[0]);
                setIfChanged(patch->vKnotVector, vKnots, numKnots[1]);
            }
            for (int j = 0; j < cpV; j++) {
                int row = vStart + j;
                if (row >= wrapV)
                    row -= wrapV;
                for (int i = 0; i < cpU; i++) {
                    int col = uStart + i;
                    if (col >= wrapU)
                        col -= wrapU;
                    indices[position[size_t(j) * cpU + i]] = row * nu + col;
                }
            }
            setIfChanged(patch->coordIndex, indices.data(), int(indices.size()));
        }
    }
    if (previous)
        previous->unref();
    return nurbsGroup;
}

void NurbMaker::wholeDirection(int numStarts, int wrap, bool wraps, std::vector<int32_t> &index,
                               std::vector<float> &knots) const {
    // The patches of one direction joined: Bezier pieces share their ends
    // (knots of multiplicity three), the cubic windows form one B-spline,
    // clamped at open borders for the cubic-to-edge kind.
    index.clear();
    knots.clear();
    if (patchType == BEZIER) {
        for (int j = 0; j <= 3 * numStarts; j++)
            index.push_back(j < wrap ? j : j - wrap);
        knots.assign(4, 0.0f);
        for (int p = 1; p < numStarts; p++)
            knots.insert(knots.end(), 3, float(p));
        knots.insert(knots.end(), 4, float(numStarts));
        return;
    }
    const int numPoints = numStarts + 3;
    for (int j = 0; j < numPoints; j++)
        index.push_back(j < wrap ? j : j - wrap);
    if (patchType == CUBIC_TO_EDGE && !wraps) {
        knots.assign(4, 0.0f);
        for (int k = 1; k <= numPoints - 4; k++)
            knots.push_back(float(k));
        knots.insert(knots.end(), 4, float(numPoints - 3));
    } else {
        for (int k = 0; k < numPoints + 4; k++)
            knots.push_back(float(k));
    }
}

SoIndexedNurbsSurface *NurbMaker::wholeSurface(int nu, int numStartsU, int numStartsV, int wrapU, int wrapV) const {
    std::vector<int32_t> us, vs;
    std::vector<float> uKnotsAll, vKnotsAll;
    wholeDirection(numStartsU, wrapU, wrapping[1] != 0, us, uKnotsAll);
    wholeDirection(numStartsV, wrapV, wrapping[0] != 0, vs, vKnotsAll);
    if (flipNormals)
        std::reverse(us.begin(), us.end()); // every knot vector here is symmetric
    SoIndexedNurbsSurface *surface = new SoIndexedNurbsSurface;
    surface->numUControlPoints = int(us.size());
    surface->numVControlPoints = int(vs.size());
    surface->uKnotVector.setValues(0, int(uKnotsAll.size()), uKnotsAll.data());
    surface->vKnotVector.setValues(0, int(vKnotsAll.size()), vKnotsAll.data());
    SoMFInt32 &coordIndex = surface->coordIndex;
    coordIndex.setNum(int(us.size() * vs.size()));
    int32_t *out = coordIndex.startEditing();
    for (int32_t row : vs)
        for (int32_t col : us)
            *out++ = row * nu + col;
    coordIndex.finishEditing();
    return surface;
}

SoGroup *NurbMaker::createNurbsGroup(SoQuadMesh *mesh, SoCoordinate3 *coords) {
    const int nu = mesh->verticesPerRow.getValue(), nv = mesh->verticesPerColumn.getValue();
    SbVec2s repeats(0, 0);
    if (coords && nu > 0 && nv > 0 && nu * nv <= coords->point.getNum()) {
        const SbVec3f *p = coords->point.getValues(0);
        if (closed[0] == 1) {
            bool same = true;
            for (int col = 0; col < nu && same; col++)
                same = p[col] == p[(nv - 1) * nu + col];
            repeats[0] = same;
        }
        if (closed[1] == 1) {
            bool same = true;
            for (int row = 0; row < nv && same; row++)
                same = p[row * nu] == p[row * nu + nu - 1];
            repeats[1] = same;
        }
    }
    return createNurbsGroup(SbVec2s(short(nu), short(nv)), repeats);
}

void NurbMaker::setUserKnots(SbVec2s counts, float *u, float *v) {
    delete[] userUKnots;
    delete[] userVKnots;
    userNumKnots = counts;
    userUKnots = copyKnots(u, std::max<int>(counts[0], 0));
    userVKnots = copyKnots(v, std::max<int>(counts[1], 0));
}

void NurbMaker::getUserKnots(SbVec2s &counts, float *u, float *v) const {
    counts = userNumKnots;
    if (u && userUKnots)
        std::copy(userUKnots, userUKnots + std::max<int>(userNumKnots[0], 0), u);
    if (v && userVKnots)
        std::copy(userVKnots, userVKnots + std::max<int>(userNumKnots[1], 0), v);
}
