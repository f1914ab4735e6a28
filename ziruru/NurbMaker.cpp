#include "ziruru/NurbMaker.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>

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

// The texture surface of one direction. An open direction takes the
// geometry's own lines and knots, so each surface point gets the same blend
// of texture coordinates as of points. Across the seam of a wrapped
// direction the grid's texture coordinates jump back by a whole turn, so
// there each knot span runs linearly (order 2) between two grid lines
// instead: the two it lies between (the end lines for Bezier pieces), with
// the line past the seam taken from the grid's start; a double knot lets the
// texture start afresh there, and a repeated texture looks the same. The
// toolkit reads a texture surface with the rows of its geometry, so it has
// as many control points as the geometry (padded with lines outside the
// domain); false when it cannot, and the geometry's own is taken.
bool wrappedTexture(int firstStart, int numSpans, int step, int numPoints, int wrap, int cp, int numControl,
                    float firstKnot, float knotStep, std::vector<int32_t> &lines, std::vector<float> &knots) {
    lines.clear();
    std::vector<float> peaks;
    const auto add = [&](int line, float at) {
        lines.push_back(line);
        peaks.push_back(at);
    };
    for (int k = 0; k < numSpans; k++) {
        int a = std::max(firstStart + k * step + (cp - step) / 2, 0);
        int b = a + step;
        while (a >= wrap) {
            a -= wrap;
            b -= wrap;
        }
        // Only overlapping Bezier pieces and an unrepeated closing line reach
        // past the grid.
        b = std::min(b, numPoints - 1);
        const float start = firstKnot + float(k) * knotStep;
        if (k == 0)
            add(a, start - knotStep); // before the domain: drawn nowhere
        if (k == 0 || lines.back() != a)
            add(a, start);
        add(b, start + knotStep);
    }
    if (int(lines.size()) > numControl)
        return false;
    while (int(lines.size()) < numControl)
        add(lines.back(), peaks.back() + knotStep);
    // Order 2: each control point peaks at the knot after its own index.
    knots.assign(1, peaks.front() - knotStep);
    knots.insert(knots.end(), peaks.begin(), peaks.end());
    knots.push_back(peaks.back() + knotStep);
    return true;
}

void clearTexture(SoIndexedNurbsSurface *surface) {
    if (surface->numSControlPoints.getValue() != 0)
        surface->numSControlPoints = 0;
    if (surface->numTControlPoints.getValue() != 0)
        surface->numTControlPoints = 0;
    setIfChanged(surface->sKnotVector, static_cast<const float *>(nullptr), 0);
    setIfChanged(surface->tKnotVector, static_cast<const float *>(nullptr), 0);
    setIfChanged(surface->textureCoordIndex, static_cast<const int32_t *>(nullptr), 0);
}

// Texture point (j, i) indexes grid line vLines[j], column uLines[i]; with
// reverseU every row is reversed, as the patch's own points are.
void setTexture(SoIndexedNurbsSurface *surface, int nu, const std::vector<int32_t> &uLines,
                const std::vector<float> &sKnots, const std::vector<int32_t> &vLines, const std::vector<float> &tKnots,
                bool reverseU, std::vector<int32_t> &scratch) {
    const int ns = int(uLines.size()), nt = int(vLines.size());
    if (surface->numSControlPoints.getValue() != ns)
        surface->numSControlPoints = ns;
    if (surface->numTControlPoints.getValue() != nt)
        surface->numTControlPoints = nt;
    setIfChanged(surface->sKnotVector, sKnots.data(), int(sKnots.size()));
    setIfChanged(surface->tKnotVector, tKnots.data(), int(tKnots.size()));
    scratch.resize(size_t(ns) * nt);
    for (int j = 0; j < nt; j++)
        for (int i = 0; i < ns; i++)
            scratch[size_t(j) * ns + (reverseU ? ns - 1 - i : i)] = vLines[j] * nu + uLines[i];
    setIfChanged(surface->textureCoordIndex, scratch.data(), int(scratch.size()));
}

// The last node of a list of ones to take over, or a new one.
template <class Node> Node *taken(std::vector<Node *> &nodes) {
    if (nodes.empty())
        return new Node;
    Node *node = nodes.back();
    nodes.pop_back();
    return node;
}

float *copyKnots(const float *from, int n) {
    float *to = new float[std::max(n, 1)];
    std::copy(from, from + n, to);
    return to;
}

} // namespace

NurbMaker::NurbMaker()
    : flipNormals(0), closed(0, 0), textured(0), nurbsGroup(nullptr), patchType(CUBIC_TO_EDGE), userNumKnots(0, 0),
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
        if (patchType != USER_KNOTS) {
            if (textured)
                nurbsGroup->addChild(new SoTextureCoordinate2);
            nurbsGroup->addChild(wholeSurface(nu, nv, int(numStartsU), int(numStartsV), wrapU, wrapV));
        }
        if (previous)
            previous->unref();
        return nurbsGroup;
    }

    // After a curve edit the grid, and so every patch, is mostly the same:
    // the previous group's patches are taken over, but only when nobody
    // besides this maker still holds them.
    std::vector<SoIndexedNurbsSurface *> oldPatches;
    std::vector<SoTextureCoordinate2 *> oldTextures;
    if (previous && previous->getRefCount() == 1)
        for (int i = previous->getNumChildren() - 1; i >= 0; i--) {
            SoNode *child = previous->getChild(i);
            if (child->getRefCount() != 1)
                continue;
            if (child->isOfType(SoIndexedNurbsSurface::getClassTypeId()))
                oldPatches.push_back(static_cast<SoIndexedNurbsSurface *>(child));
            else if (child->isOfType(SoTextureCoordinate2::getClassTypeId()))
                oldTextures.push_back(static_cast<SoTextureCoordinate2 *>(child));
        }

    // Reversing every patch row turns the patch's orientation over.
    std::vector<int> position(size_t(cpU) * cpV);
    for (int j = 0; j < cpV; j++)
        for (int i = 0; i < cpU; i++)
            position[size_t(j) * cpU + i] = j * cpU + (flipNormals ? cpU - 1 - i : i);

    std::vector<int32_t> indices(position.size());
    std::vector<int32_t> uLines, vLines, textureIndex;
    std::vector<float> sKnots, tKnots;
    for (int vStart = 0; vStart <= lastV; vStart += stepV) {
        for (int uStart = 0; uStart <= lastU; uStart += stepU) {
            if (textured)
                nurbsGroup->addChild(taken(oldTextures));
            SoIndexedNurbsSurface *patch = taken(oldPatches);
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
            if (!textured) {
                clearTexture(patch);
                continue;
            }
            const auto direction = [&](bool wraps, int start, int n, int wrap, int cp, int step,
                                       const SoMFFloat &knots, std::vector<int32_t> &lines,
                                       std::vector<float> &texKnots) {
                const float *k = knots.getValues(0);
                const int num = knots.getNum(), patchOrder = num - cp;
                if (wraps && wrappedTexture(start, 1, step, n, wrap, cp, cp, k[patchOrder - 1],
                                            k[num - patchOrder] - k[patchOrder - 1], lines, texKnots))
                    return;
                lines.clear();
                for (int i = 0; i < cp; i++)
                    lines.push_back(start + i);
                texKnots.assign(k, k + num);
            };
            direction(wrapping[1] != 0, uStart, nu, wrapU, cpU, stepU, patch->uKnotVector, uLines, sKnots);
            direction(wrapping[0] != 0, vStart, nv, wrapV, cpV, stepV, patch->vKnotVector, vLines, tKnots);
            setTexture(patch, nu, uLines, sKnots, vLines, tKnots, flipNormals != 0, textureIndex);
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

SoIndexedNurbsSurface *NurbMaker::wholeSurface(int nu, int numRows, int numStartsU, int numStartsV, int wrapU,
                                                int wrapV) const {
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
    if (textured) {
        const int step = patchType == BEZIER ? 3 : 1;
        std::vector<int32_t> uLines = us, vLines = vs, scratch;
        std::vector<float> sKnots = uKnotsAll, tKnots = vKnotsAll;
        std::vector<int32_t> lines;
        std::vector<float> knots;
        if (wrapping[1] &&
            wrappedTexture(0, numStartsU, step, nu, wrapU, 4, int(us.size()), uKnotsAll[3], 1, lines, knots)) {
            uLines = lines;
            sKnots = knots;
            if (flipNormals) {
                // The rows run backwards: so do the lines, and the knots
                // mirror about the middle of the domain.
                std::reverse(uLines.begin(), uLines.end());
                const float ends = 2 * uKnotsAll[3] + float(numStartsU);
                std::reverse(sKnots.begin(), sKnots.end());
                for (float &knot : sKnots)
                    knot = ends - knot;
            }
        }
        if (wrapping[0] &&
            wrappedTexture(0, numStartsV, step, numRows, wrapV, 4, int(vs.size()), vKnotsAll[3], 1, lines, knots)) {
            vLines = lines;
            tKnots = knots;
        }
        setTexture(surface, nu, uLines, sKnots, vLines, tKnots, false, scratch);
    }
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

void NurbMaker::loadTextures(const SoMFVec2f &gridTexture) {
    if (!nurbsGroup)
        return;
    const SbVec2f *grid = gridTexture.getValues(0);
    const int numGrid = gridTexture.getNum();
    SoTextureCoordinate2 *texture = nullptr;
    for (int i = 0; i < nurbsGroup->getNumChildren(); i++) {
        SoNode *child = nurbsGroup->getChild(i);
        if (child->isOfType(SoTextureCoordinate2::getClassTypeId())) {
            texture = static_cast<SoTextureCoordinate2 *>(child);
            continue;
        }
        if (!texture || !child->isOfType(SoIndexedNurbsSurface::getClassTypeId()))
            continue;
        const SoMFInt32 &index = static_cast<SoIndexedNurbsSurface *>(child)->textureCoordIndex;
        SoMFVec2f &points = texture->point;
        const int num = index.getNum();
        bool same = points.getNum() == num;
        for (int k = 0; k < num && same; k++)
            same = index[k] >= 0 && index[k] < numGrid && points[k] == grid[index[k]];
        texture = nullptr;
        if (same)
            continue;
        points.setNum(num);
        SbVec2f *out = points.startEditing();
        for (int k = 0; k < num; k++)
            out[k] = index[k] >= 0 && index[k] < numGrid ? grid[index[k]] : SbVec2f(0, 0);
        points.finishEditing();
    }
}
