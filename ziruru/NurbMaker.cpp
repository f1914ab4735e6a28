#include "ziruru/NurbMaker.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoQuadMesh.h>

#include <algorithm>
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
      uKnots(nullptr), vKnots(nullptr) {}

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
    setIfChanged(patch->uKnotVector, edgeKnots(closed[1], uStart, lastU), 8);
    setIfChanged(patch->vKnotVector, edgeKnots(closed[0], vStart, lastV), 8);
}

SoGroup *NurbMaker::createNurbsGroup(SbVec2s size, SbVec2s repeats) {
    establishMyKnotParams();
    const int nu = size[0], nv = size[1];
    const int cpU = numKnots[0] - order[0], cpV = numKnots[1] - order[1];

    // The patches of the previous group are taken over where they can be:
    // after a curve edit the grid, and so every patch, is mostly the same.
    SoGroup *previous = nurbsGroup;
    nurbsGroup = new SoGroup;
    nurbsGroup->ref();
    if (cpU <= 0 || cpV <= 0) {
        if (previous)
            previous->unref();
        return nurbsGroup;
    }
    const int numPrevious = previous ? previous->getNumChildren() : 0;
    int numPatches = 0;

    int lastU = nu - cpU, wrapU = nu;
    int lastV = nv - cpV, wrapV = nv;
    if (closed[1] == 1) {
        lastU = repeats[1] ? nu - 2 : nu - 1;
        wrapU = repeats[1] ? nu - 1 : nu;
    }
    if (closed[0] == 1) {
        lastV = repeats[0] ? nv - 2 : nv - 1;
        wrapV = repeats[0] ? nv - 1 : nv;
    }

    // Reversing every patch row turns the patch's orientation over.
    std::vector<int> position(size_t(cpU) * cpV);
    for (int j = 0; j < cpV; j++)
        for (int i = 0; i < cpU; i++)
            position[size_t(j) * cpU + i] = j * cpU + (flipNormals ? cpU - 1 - i : i);

    const int stepU = std::max<int>(patchStep[0], 1), stepV = std::max<int>(patchStep[1], 1);
    std::vector<int32_t> indices(position.size());
    for (int vStart = 0; vStart <= lastV; vStart += stepV) {
        for (int uStart = 0; uStart <= lastU; uStart += stepU) {
            SoIndexedNurbsSurface *patch = nullptr;
            if (numPatches < numPrevious &&
                previous->getChild(numPatches)->isOfType(SoIndexedNurbsSurface::getClassTypeId()))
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
