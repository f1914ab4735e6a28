/*
 * Builds groups of NURBS patches from small grids with a NurbMaker and compares their knots,
 * control point counts and indices with values worked out by hand. Most tests go through the
 * fixture's build, which sets the patch type and the closed directions and then asks for the
 * group; the static helpers pick the surfaces out of it and copy their fields into vectors. One
 * maker serves all builds of a test, so a setting stays in force until it is changed, and the
 * maker lets go of a group at the next build. Grid indices run along a row first: column c of row
 * r is r * nu + c.
 */
#include "ziruru/NurbMaker.h"

#include "testing/InventorTest.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoQuadMesh.h>

#include <vector>

namespace {

using Knots = std::vector<float>;
using Indices = std::vector<int32_t>;

// Eight knots fit four control points of a cubic, and four equal knots at each end make the piece
// start and end exactly on its outer points.
const Knots BEZIER = {0, 0, 0, 0, 1, 1, 1, 1};
// Evenly spaced knots clamp neither end: the four points are blended over the one span from 3 to
// 4, so neighbouring windows join smoothly.
const Knots UNIFORM = {0, 1, 2, 3, 4, 5, 6, 7};

class NurbMakerTest : public suitetest::InventorTest {
  protected:
    // The size is given as (u, v) but closed as (rows, columns), so SbVec2s(0, 1) closes u. The
    // same pair is passed as the repeated flags: a direction closed through this helper is also
    // said to end in a copy of its first point. The returned group is held by the maker, so a
    // caller that needs it past the next build must ref it.
    SoGroup *build(NurbMaker::PatchType type, int nu, int nv, SbVec2s closed = SbVec2s(0, 0)) {
        maker.setPatchType(type);
        maker.closed = closed;
        return maker.createNurbsGroup(SbVec2s(short(nu), short(nv)), closed);
    }
    // The patches of a group, which a textured build interleaves with the
    // texture coordinate node of each.
    static SoIndexedNurbsSurface *patch(SoGroup *group, int i) {
        // The count in i goes down only at surfaces, because the type check comes first in the
        // condition; texture coordinate nodes are passed over without using up a number.
        for (int c = 0; c < group->getNumChildren(); c++)
            if (group->getChild(c)->isOfType(SoIndexedNurbsSurface::getClassTypeId()) && i-- == 0)
                return static_cast<SoIndexedNurbsSurface *>(group->getChild(c));
        // Null past the last patch is what ends the loop in numPatches.
        return nullptr;
    }
    static int numPatches(SoGroup *group) {
        int n = 0;
        while (patch(group, n))
            n++;
        return n;
    }
    // Returns a copy, so the values stay as they were even when a later build refills or drops the
    // patch.
    static Knots uKnots(SoIndexedNurbsSurface *p) {
        return Knots(p->uKnotVector.getValues(0), p->uKnotVector.getValues(0) + p->uKnotVector.getNum());
    }
    static Knots vKnots(SoIndexedNurbsSurface *p) {
        return Knots(p->vKnotVector.getValues(0), p->vKnotVector.getValues(0) + p->vKnotVector.getNum());
    }
    static Indices indices(SoIndexedNurbsSurface *p) {
        return Indices(p->coordIndex.getValues(0), p->coordIndex.getValues(0) + p->coordIndex.getNum());
    }
    NurbMaker maker;
};

// With four columns the only window is both the first and the last one. The expected knots are
// clamped at the start and run on evenly to 4 at the end.
TEST_F(NurbMakerTest, cubicToEdgeOnAFourByFourGridIsOneClampedPatch) {
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 4, 4);
    ASSERT_EQ(group->getNumChildren(), 1);
    SoIndexedNurbsSurface *p = patch(group, 0);
    EXPECT_EQ(p->numUControlPoints.getValue(), 4);
    EXPECT_EQ(p->numVControlPoints.getValue(), 4);
    // The start-0 rule wins over the last-start rule.
    EXPECT_EQ(uKnots(p), (Knots{0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(vKnots(p), (Knots{0, 0, 0, 0, 1, 2, 3, 4}));
    Indices expected;
    for (int i = 0; i < 16; i++)
        expected.push_back(i);
    EXPECT_EQ(indices(p), expected);
}

// The number of windows is columns minus three, here 9 - 3 = 6. The first three starts have 4, 3
// and 2 equal knots in front, the last three have 2, 3 and 4 equal knots behind.
TEST_F(NurbMakerTest, cubicToEdgeKnotsClampEveryOpenBorder) {
    // Nine columns: starts 0 to 5 take the six clamped rules in turn.
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 9, 4);
    ASSERT_EQ(group->getNumChildren(), 6);
    const Knots expected[6] = {{0, 0, 0, 0, 1, 2, 3, 4}, {0, 0, 0, 1, 2, 3, 4, 5}, {0, 0, 1, 2, 3, 4, 5, 6},
                               {0, 1, 2, 3, 4, 5, 6, 6}, {0, 1, 2, 3, 4, 5, 5, 5}, {0, 1, 2, 3, 4, 4, 4, 4}};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(uKnots(patch(group, i)), expected[i]) << "patch " << i;
    // Ten columns give starts 0 to 6. Start 3 is more than two windows away from either end, so no
    // clamped rule applies and its knots are even. This build releases the previous group, which
    // is not used again.
    SoGroup *longer = build(NurbMaker::CUBIC_TO_EDGE, 10, 4);
    EXPECT_EQ(uKnots(patch(longer, 3)), UNIFORM);
}

// A cubic needs four points in each direction. Six rows would be enough, so the three columns
// alone cause the empty result, and that result is still a group and not null.
TEST_F(NurbMakerTest, tooFewColumnsGiveAnEmptyGroup) {
    for (NurbMaker::PatchType type : {NurbMaker::BEZIER, NurbMaker::CUBIC_SPLINE, NurbMaker::CUBIC_TO_EDGE})
        EXPECT_EQ(build(type, 3, 6)->getNumChildren(), 0) << "type " << type;
}

// Bezier windows advance by three columns and share one: columns 0 to 3, then 3 to 6. A third
// piece would need columns 6 to 9.
TEST_F(NurbMakerTest, bezierPatchesShareTheirBorders) {
    SoGroup *group = build(NurbMaker::BEZIER, 8, 4);
    ASSERT_EQ(group->getNumChildren(), 2); // column 7 belongs to no patch
    EXPECT_EQ(indices(patch(group, 0))[0], 0);
    EXPECT_EQ(indices(patch(group, 1))[0], 3);
    EXPECT_EQ(uKnots(patch(group, 1)), BEZIER);
    EXPECT_EQ(vKnots(patch(group, 1)), BEZIER);
}

// Cubic windows advance by one, so five columns give two starts and six rows give three. The last
// patch starts at row 2, column 1, which is index 2 * 5 + 1 = 11.
TEST_F(NurbMakerTest, cubicSplineWindowsAreUniform) {
    SoGroup *group = build(NurbMaker::CUBIC_SPLINE, 5, 6);
    ASSERT_EQ(group->getNumChildren(), 2 * 3); // u starts 0, 1; v starts 0, 1, 2
    SoIndexedNurbsSurface *last = patch(group, 5);
    EXPECT_EQ(uKnots(last), UNIFORM);
    EXPECT_EQ(indices(last)[0], 2 * 5 + 1);
}

// Indices wrap modulo the four distinct columns, so the window starting at column 3 reads 3, 0, 1,
// 2 and column 4 is not used. The closed direction has no border to clamp and gets even knots,
// while the open rows keep their clamped ones.
TEST_F(NurbMakerTest, closedDirectionWrapsAroundTheRepeatedPoint) {
    // Four distinct columns and the repeated first one.
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 5, 4, SbVec2s(0, 1));
    ASSERT_EQ(group->getNumChildren(), 4);
    SoIndexedNurbsSurface *p = patch(group, 3);
    Indices all = indices(p);
    EXPECT_EQ(Indices(all.begin(), all.begin() + 4), (Indices{3, 0, 1, 2}));
    EXPECT_EQ(uKnots(p), UNIFORM);
    EXPECT_EQ(vKnots(p), (Knots{0, 0, 0, 0, 1, 2, 3, 4}));
}

// Each patch row holds four indices, so entries 0, 4, 8 and 12 walk down the patch. The window
// starting at row 3 takes rows 3, 0, 1 and 2, whose first indices are 12, 0, 4 and 8.
TEST_F(NurbMakerTest, closedRowsWrapToo) {
    // Five rows, the last repeating the first: v starts 0 to 3.
    SoGroup *group = build(NurbMaker::CUBIC_SPLINE, 4, 5, SbVec2s(1, 0));
    ASSERT_EQ(group->getNumChildren(), 4);
    Indices last = indices(patch(group, 3));
    EXPECT_EQ((Indices{last[0], last[4], last[8], last[12]}), (Indices{12, 0, 4, 8}));
}

// Flipping reverses the columns inside each patch row and keeps the order of the rows. Reversing
// both would turn the patch around without turning its normals over.
TEST_F(NurbMakerTest, flippedNormalsReverseEveryPatchRow) {
    maker.flipNormals = 1;
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 4, 4);
    Indices all = indices(patch(group, 0));
    EXPECT_EQ(Indices(all.begin(), all.begin() + 4), (Indices{3, 2, 1, 0}));
    EXPECT_EQ(Indices(all.begin() + 4, all.begin() + 8), (Indices{7, 6, 5, 4}));
}

// The count of 2 is the maker's own reference plus the one taken here. Because the first group is
// still alive during the second build, the two addresses cannot coincide by reuse of memory.
TEST_F(NurbMakerTest, eachBuildIsANewGroupAndTheOldOneIsReleased) {
    SoGroup *first = build(NurbMaker::BEZIER, 4, 4);
    first->ref(); // as the kit's part would
    EXPECT_EQ(first->getRefCount(), 2);
    SoGroup *second = build(NurbMaker::BEZIER, 4, 4);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getRefCount(), 1);
    first->unref();
}

// In this form no repeated flag is passed, so the maker has to find the repeated column from the
// coordinates themselves. The column number modulo 4 makes column 4 equal to column 0 in every
// row.
TEST_F(NurbMakerTest, quadMeshFormFindsTheRepeatedColumn) {
    SoQuadMesh *mesh = new SoQuadMesh;
    mesh->ref();
    mesh->verticesPerRow = 5;
    mesh->verticesPerColumn = 4;
    SoCoordinate3 *coords = new SoCoordinate3;
    coords->ref();
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 5; col++)
            coords->point.set1Value(row * 5 + col, SbVec3f(float(col % 4), float(row), 0));
    maker.setPatchType(NurbMaker::CUBIC_SPLINE);
    maker.closed.setValue(0, 1);
    EXPECT_EQ(maker.createNurbsGroup(mesh, coords)->getNumChildren(), 4);
    // Point 4 is the end of row 0. One row that does not close is enough to make all five columns
    // count as distinct, which gives five wrapped windows in place of four.
    coords->point.set1Value(4, SbVec3f(9, 9, 9));
    EXPECT_EQ(maker.createNurbsGroup(mesh, coords)->getNumChildren(), 5);
    mesh->unref();
    coords->unref();
}

// The control point count follows from the knots: 10 - 4 = 6 in u and 8 - 4 = 4 in v. A grid of 6
// by 4 therefore holds exactly one patch.
TEST_F(NurbMakerTest, userKnots) {
    float u[10] = {0, 0, 0, 0, 1, 2, 2, 2, 2, 2}, v[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    maker.setUserKnots(SbVec2s(10, 8), u, v);
    SoGroup *group = build(NurbMaker::USER_KNOTS, 6, 4);
    ASSERT_EQ(group->getNumChildren(), 1); // patches of 6 by 4 points
    EXPECT_EQ(patch(group, 0)->numUControlPoints.getValue(), 6);
    EXPECT_EQ(uKnots(patch(group, 0)), Knots(u, u + 10));
    SbVec2s counts;
    float back[10];
    // A null array leaves that direction's knots out, while the counts of both directions are
    // still reported.
    maker.getUserKnots(counts, back, nullptr);
    EXPECT_EQ(counts, SbVec2s(10, 8));
    EXPECT_EQ(Knots(back, back + 10), Knots(u, u + 10));
}

} // namespace

namespace {

// Closed directions of one to four points, with and without the repeated
// point, in either direction: no patch may index past the grid.
TEST_F(NurbMakerTest, closedDirectionsOfFewPointsStayInsideTheGrid) {
    for (NurbMaker::PatchType type : {NurbMaker::BEZIER, NurbMaker::CUBIC_SPLINE, NurbMaker::CUBIC_TO_EDGE})
        for (int n = 1; n <= 4; n++)
            for (short repeated : {0, 1})
                for (bool alongRows : {false, true}) {
                    // The other direction has four points, just enough for one window, so that the
                    // direction under test decides whether patches appear.
                    const int nu = alongRows ? 4 : n, nv = alongRows ? n : 4;
                    const SbVec2s closed = alongRows ? SbVec2s(1, 0) : SbVec2s(0, 1);
                    maker.setPatchType(type);
                    maker.closed = closed;
                    // Called directly and not through build, because here a direction can be
                    // closed without its last point repeating the first.
                    SoGroup *group = maker.createNurbsGroup(
                        SbVec2s(short(nu), short(nv)), alongRows ? SbVec2s(repeated, 0) : SbVec2s(0, repeated));
                    // An empty group is accepted too. Child numbers serve as patch numbers here
                    // because an untextured group holds nothing but patches.
                    for (int p = 0; p < group->getNumChildren(); p++)
                        for (int32_t index : indices(patch(group, p)))
                            ASSERT_TRUE(index >= 0 && index < nu * nv)
                                << "type " << type << ", " << n << " points, repeated " << repeated
                                << (alongRows ? ", rows" : ", columns") << ": index " << index;
                }
}

TEST_F(NurbMakerTest, closedDirectionOfTooFewDistinctPointsIsBuiltOpen) {
    // Four columns, the last repeating the first: three distinct points are
    // too few to wrap, so the one open patch is built.
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 4, 4, SbVec2s(0, 1));
    ASSERT_EQ(group->getNumChildren(), 1);
    EXPECT_EQ(uKnots(patch(group, 0)), (Knots{0, 0, 0, 0, 1, 2, 3, 4}));
    // Index 3 stays in place: built open, the patch uses the repeated column itself and does not
    // wrap it to 0.
    const Indices all = indices(patch(group, 0));
    EXPECT_EQ(Indices(all.begin(), all.begin() + 4), (Indices{0, 1, 2, 3}));
}

// Past the patch bound the grid becomes one surface drawing the same spline.
struct WholeCase {
    const char *name;
    NurbMaker::PatchType type;
    int nu;
    // Closed and repeated are separate: a closed direction whose last column is a copy has one
    // distinct column fewer than nu.
    short closedU, repeatedU;
    Indices firstRow; // the u indices of the surface's first row, in order
    Knots uKnots;
};

// The end is left out: range(0, 70) gives the 70 indices 0 to 69.
Indices range(int from, int to) {
    Indices out;
    for (int i = from; i < to; i++)
        out.push_back(i);
    return out;
}

Knots counting(int from, int to) {
    Knots out;
    for (int i = from; i < to; i++)
        out.push_back(float(i));
    return out;
}

// Gives numPoints + 4 knots for at least four points: clamped(5) is 0, 0, 0, 0, 1, 2, 2, 2, 2, and
// clamped(4) is the single Bezier piece's vector.
Knots clamped(int numPoints) {
    Knots out(4, 0.0f);
    for (int k = 1; k <= numPoints - 4; k++)
        out.push_back(float(k));
    out.insert(out.end(), 4, float(numPoints - 3));
    return out;
}

// Each inner joint is a triple knot, which lets the curve pass through the shared point. Two
// pieces give 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2: eleven knots for seven points.
Knots bezier(int numPieces) {
    Knots out(4, 0.0f);
    for (int p = 1; p < numPieces; p++)
        out.insert(out.end(), 3, float(p));
    out.insert(out.end(), 4, float(numPieces));
    return out;
}

// A closed cubic repeats its first three points after the last one: wrapped(73, 70) runs 0 to 69
// and then 0, 1, 2.
Indices wrapped(int count, int wrap) {
    Indices out;
    for (int i = 0; i < count; i++)
        out.push_back(i % wrap);
    return out;
}

TEST_F(NurbMakerTest, beyondThePatchBoundOneSurfaceCoversTheGrid) {
    const int nv = 70; // 67 open cubic windows
    const WholeCase cases[] = {
        {"cubicSplineOpen", NurbMaker::CUBIC_SPLINE, 70, 0, 0, range(0, 70), counting(0, 74)},
        {"cubicToEdgeOpen", NurbMaker::CUBIC_TO_EDGE, 70, 0, 0, range(0, 70), clamped(70)},
        {"cubicToEdgeClosed", NurbMaker::CUBIC_TO_EDGE, 71, 1, 1, wrapped(73, 70), counting(0, 77)},
        // 3 * 67 + 1 columns: 67 Bezier pieces sharing their ends.
        {"bezierOpen", NurbMaker::BEZIER, 202, 0, 0, range(0, 202), bezier(67)},
        {"bezierClosed", NurbMaker::BEZIER, 202, 1, 0, wrapped(205, 202), bezier(68)},
    };
    for (const WholeCase &c : cases) {
        maker.setPatchType(c.type);
        maker.closed.setValue(0, c.closedU);
        // Bezier windows advance by three, so 202 rows are needed for the 67 pieces that 70 rows
        // give the cubic types.
        SoGroup *group = maker.createNurbsGroup(SbVec2s(short(c.nu), short(c.type == NurbMaker::BEZIER ? 202 : nv)),
                                                SbVec2s(0, c.repeatedU));
        ASSERT_EQ(group->getNumChildren(), 1) << c.name;
        SoIndexedNurbsSurface *surface = patch(group, 0);
        const int numU = surface->numUControlPoints.getValue(), numV = surface->numVControlPoints.getValue();
        ASSERT_EQ(numU, int(c.firstRow.size())) << c.name;
        ASSERT_EQ(surface->coordIndex.getNum(), numU * numV) << c.name;
        EXPECT_EQ(Indices(surface->coordIndex.getValues(0), surface->coordIndex.getValues(0) + numU), c.firstRow)
            << c.name;
        EXPECT_EQ(uKnots(surface), c.uKnots) << c.name;
        EXPECT_EQ(int(uKnots(surface).size()), numU + 4) << c.name;
        EXPECT_EQ(int(vKnots(surface).size()), numV + 4) << c.name;
        // The second row starts one grid row further on.
        EXPECT_EQ(surface->coordIndex[numU], c.nu + c.firstRow[0]) << c.name;
    }
}

TEST_F(NurbMakerTest, flippedWholeSurfaceRunsEveryRowBackwards) {
    maker.flipNormals = 1;
    SoGroup *group = build(NurbMaker::CUBIC_SPLINE, 70, 70);
    ASSERT_EQ(group->getNumChildren(), 1);
    const SoMFInt32 &index = patch(group, 0)->coordIndex;
    EXPECT_EQ(index[0], 69);
    EXPECT_EQ(index[69], 0);
    EXPECT_EQ(index[70], 70 + 69);
}

// The maker may take patch nodes of its previous group over into the next one. With somebody else
// holding that group this would change a surface still in use, so no child may be shared and the
// old indices must stay.
TEST_F(NurbMakerTest, patchesOfAGroupSomebodyHoldsAreLeftAlone) {
    SoGroup *first = build(NurbMaker::CUBIC_SPLINE, 5, 4);
    first->ref(); // somebody keeps the old surface
    ASSERT_EQ(first->getNumChildren(), 2);
    const Indices before = indices(patch(first, 1));
    SoGroup *second = build(NurbMaker::CUBIC_SPLINE, 6, 4);
    EXPECT_EQ(first->getNumChildren(), 2);
    EXPECT_EQ(indices(patch(first, 1)), before);
    for (int i = 0; i < second->getNumChildren(); i++)
        for (int j = 0; j < first->getNumChildren(); j++)
            EXPECT_NE(second->getChild(i), first->getChild(j));
    first->unref();
}

// Texture surfaces: over an open grid each patch's texture coordinates are
// blended exactly as its points, from the grid point of the same index.
TEST_F(NurbMakerTest, openPatchesBlendTheirTextureCoordinatesAsTheirPoints) {
    struct Case {
        NurbMaker::PatchType type;
        int nu, nv, flip;
    };
    const Case cases[] = {{NurbMaker::BEZIER, 7, 4, 0},        {NurbMaker::CUBIC_SPLINE, 5, 6, 0},
                          {NurbMaker::CUBIC_TO_EDGE, 9, 5, 0}, {NurbMaker::CUBIC_TO_EDGE, 6, 4, 1},
                          {NurbMaker::CUBIC_SPLINE, 70, 70, 1}}; // the last one surface past the bound
    maker.textured = 1;
    for (const Case &c : cases) {
        maker.flipNormals = c.flip;
        SoGroup *group = build(c.type, c.nu, c.nv);
        // Without this check an empty group would pass the loop below without comparing anything.
        ASSERT_GT(numPatches(group), 0) << "type " << c.type;
        for (int i = 0; i < numPatches(group); i++) {
            SoIndexedNurbsSurface *p = patch(group, i);
            EXPECT_EQ(p->numSControlPoints.getValue(), p->numUControlPoints.getValue()) << "type " << c.type;
            EXPECT_EQ(p->numTControlPoints.getValue(), p->numVControlPoints.getValue()) << "type " << c.type;
            EXPECT_EQ(Knots(p->sKnotVector.getValues(0), p->sKnotVector.getValues(0) + p->sKnotVector.getNum()),
                      uKnots(p));
            EXPECT_EQ(Knots(p->tKnotVector.getValues(0), p->tKnotVector.getValues(0) + p->tKnotVector.getNum()),
                      vKnots(p));
            // Equal indices, counts and knots make the texture follow the same blend as the
            // points, for flipped patches as well, since both index lists are then reversed alike.
            EXPECT_EQ(Indices(p->textureCoordIndex.getValues(0),
                              p->textureCoordIndex.getValues(0) + p->textureCoordIndex.getNum()),
                      indices(p))
                << "type " << c.type << ", patch " << i;
        }
    }
}

// Across the seam of a wrapped direction the grid's texture coordinates
// jump back by a whole turn: each knot span runs linearly between two grid
// lines, the one past the seam taken from the start, the repeated line kept.
// The texture surface has the geometry's count of control points (the
// toolkit reads it with the geometry's rows), the extra ones outside the
// domain.
TEST_F(NurbMakerTest, wrappedDirectionsTextureEachSpanBetweenTwoGridLines) {
    struct Case {
        const char *name;
        NurbMaker::PatchType type;
        int nu, nv;
        SbVec2s closed;
        int flip;
        std::vector<Indices> lines; // of each patch, in the wrapped direction, in order
        Knots firstKnots;           // of the first patch in that direction
    };
    const Case cases[] = {
        {"cubicToEdgeColumns", NurbMaker::CUBIC_TO_EDGE, 5, 4, SbVec2s(0, 1), 0, {{1, 2}, {2, 3}, {3, 4}, {0, 1}},
         {1, 2, 3, 4, 5, 6}},
        {"flippedColumns", NurbMaker::CUBIC_SPLINE, 5, 4, SbVec2s(0, 1), 1, {{2, 1}, {3, 2}, {4, 3}, {1, 0}},
         {1, 2, 3, 4, 5, 6}},
        {"bezierColumns", NurbMaker::BEZIER, 5, 4, SbVec2s(0, 1), 0, {{0, 3}, {3, 4}}, {-2, -1, 0, 1, 2, 3}},
        {"cubicSplineRows", NurbMaker::CUBIC_SPLINE, 4, 5, SbVec2s(1, 0), 0, {{1, 2}, {2, 3}, {3, 4}, {0, 1}},
         {1, 2, 3, 4, 5, 6}},
    };
    maker.textured = 1;
    for (const Case &c : cases) {
        maker.flipNormals = c.flip;
        SoGroup *group = build(c.type, c.nu, c.nv, c.closed);
        ASSERT_EQ(numPatches(group), int(c.lines.size())) << c.name;
        const bool rows = c.closed[0] != 0;
        for (int i = 0; i < numPatches(group); i++) {
            SoIndexedNurbsSurface *p = patch(group, i);
            const SoMFInt32 &texture = p->textureCoordIndex;
            const int ns = p->numSControlPoints.getValue(), nt = p->numTControlPoints.getValue();
            ASSERT_EQ(ns, 4) << c.name;
            ASSERT_EQ(nt, 4) << c.name;
            ASSERT_EQ(texture.getNum(), ns * nt) << c.name;
            // Lines 1 and 2 span the domain; 0 and 3 repeat them outside it.
            Indices lines, all;
            // Down the rows the first entry of each patch row is taken and divided by the grid
            // width to give its row; along the columns the remainder gives the column.
            for (int k = 0; k < 4; k++)
                all.push_back(rows ? texture[k * ns] / c.nu : texture[k] % c.nu);
            lines = {all[1], all[2]};
            EXPECT_EQ(lines, c.lines[i]) << c.name << ", patch " << i;
            EXPECT_EQ(all[0], all[1]) << c.name;
            EXPECT_EQ(all[3], all[2]) << c.name;
            const SoMFFloat &knots = rows ? p->tKnotVector : p->sKnotVector;
            if (i == 0) {
                EXPECT_EQ(Knots(knots.getValues(0), knots.getValues(0) + knots.getNum()), c.firstKnots) << c.name;
            }
        }
    }
    // Past the patch bound one surface: a span for each window, the texture
    // started afresh at the seam with a double knot.
    maker.flipNormals = 0;
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 71, 70, SbVec2s(0, 1));
    ASSERT_EQ(numPatches(group), 1);
    SoIndexedNurbsSurface *whole = patch(group, 0);
    const int ns = whole->numSControlPoints.getValue();
    ASSERT_EQ(ns, whole->numUControlPoints.getValue());
    ASSERT_EQ(ns, 73);
    ASSERT_EQ(whole->sKnotVector.getNum(), ns + 2);
    const SoMFFloat &knots = whole->sKnotVector;
    EXPECT_EQ((Knots{knots[0], knots[1], knots[2], knots[3], knots[ns - 2], knots[ns - 1], knots[ns], knots[ns + 1]}),
              (Knots{1, 2, 3, 4, 72, 72, 73, 74}));
    const SoMFInt32 &texture = whole->textureCoordIndex;
    EXPECT_EQ((Indices{texture[0], texture[1], texture[2], texture[ns - 3], texture[ns - 2], texture[ns - 1]}),
              (Indices{1, 1, 2, 70, 0, 1}));
}

// The textured build has to come first: only patches that once carried a texture surface can show
// that every one of its fields is emptied when they are used again.
TEST_F(NurbMakerTest, untexturedPatchesHaveNoTextureSurface) {
    maker.textured = 1;
    ASSERT_GT(build(NurbMaker::CUBIC_SPLINE, 5, 4)->getNumChildren(), 0);
    maker.textured = 0; // the same patches are taken over
    SoGroup *group = build(NurbMaker::CUBIC_SPLINE, 5, 4);
    for (int i = 0; i < numPatches(group); i++) {
        EXPECT_EQ(patch(group, i)->numSControlPoints.getValue(), 0);
        EXPECT_EQ(patch(group, i)->numTControlPoints.getValue(), 0);
        EXPECT_EQ(patch(group, i)->textureCoordIndex.getNum(), 0);
        EXPECT_EQ(patch(group, i)->sKnotVector.getNum(), 0);
    }
}

} // namespace
