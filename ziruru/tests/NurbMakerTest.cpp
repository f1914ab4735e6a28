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

const Knots BEZIER = {0, 0, 0, 0, 1, 1, 1, 1};
const Knots UNIFORM = {0, 1, 2, 3, 4, 5, 6, 7};

class NurbMakerTest : public suitetest::InventorTest {
  protected:
    SoGroup *build(NurbMaker::PatchType type, int nu, int nv, SbVec2s closed = SbVec2s(0, 0)) {
        maker.setPatchType(type);
        maker.closed = closed;
        return maker.createNurbsGroup(SbVec2s(short(nu), short(nv)), closed);
    }
    static SoIndexedNurbsSurface *patch(SoGroup *group, int i) {
        return static_cast<SoIndexedNurbsSurface *>(group->getChild(i));
    }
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

TEST_F(NurbMakerTest, cubicToEdgeKnotsClampEveryOpenBorder) {
    // Nine columns: starts 0 to 5 take the six clamped rules in turn.
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 9, 4);
    ASSERT_EQ(group->getNumChildren(), 6);
    const Knots expected[6] = {{0, 0, 0, 0, 1, 2, 3, 4}, {0, 0, 0, 1, 2, 3, 4, 5}, {0, 0, 1, 2, 3, 4, 5, 6},
                               {0, 1, 2, 3, 4, 5, 6, 6}, {0, 1, 2, 3, 4, 5, 5, 5}, {0, 1, 2, 3, 4, 4, 4, 4}};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(uKnots(patch(group, i)), expected[i]) << "patch " << i;
    SoGroup *longer = build(NurbMaker::CUBIC_TO_EDGE, 10, 4);
    EXPECT_EQ(uKnots(patch(longer, 3)), UNIFORM);
}

TEST_F(NurbMakerTest, tooFewColumnsGiveAnEmptyGroup) {
    for (NurbMaker::PatchType type : {NurbMaker::BEZIER, NurbMaker::CUBIC_SPLINE, NurbMaker::CUBIC_TO_EDGE})
        EXPECT_EQ(build(type, 3, 6)->getNumChildren(), 0) << "type " << type;
}

TEST_F(NurbMakerTest, bezierPatchesShareTheirBorders) {
    SoGroup *group = build(NurbMaker::BEZIER, 8, 4);
    ASSERT_EQ(group->getNumChildren(), 2); // column 7 belongs to no patch
    EXPECT_EQ(indices(patch(group, 0))[0], 0);
    EXPECT_EQ(indices(patch(group, 1))[0], 3);
    EXPECT_EQ(uKnots(patch(group, 1)), BEZIER);
    EXPECT_EQ(vKnots(patch(group, 1)), BEZIER);
}

TEST_F(NurbMakerTest, cubicSplineWindowsAreUniform) {
    SoGroup *group = build(NurbMaker::CUBIC_SPLINE, 5, 6);
    ASSERT_EQ(group->getNumChildren(), 2 * 3); // u starts 0, 1; v starts 0, 1, 2
    SoIndexedNurbsSurface *last = patch(group, 5);
    EXPECT_EQ(uKnots(last), UNIFORM);
    EXPECT_EQ(indices(last)[0], 2 * 5 + 1);
}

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

TEST_F(NurbMakerTest, closedRowsWrapToo) {
    // Five rows, the last repeating the first: v starts 0 to 3.
    SoGroup *group = build(NurbMaker::CUBIC_SPLINE, 4, 5, SbVec2s(1, 0));
    ASSERT_EQ(group->getNumChildren(), 4);
    Indices last = indices(patch(group, 3));
    EXPECT_EQ((Indices{last[0], last[4], last[8], last[12]}), (Indices{12, 0, 4, 8}));
}

TEST_F(NurbMakerTest, flippedNormalsReverseEveryPatchRow) {
    maker.flipNormals = 1;
    SoGroup *group = build(NurbMaker::CUBIC_TO_EDGE, 4, 4);
    Indices all = indices(patch(group, 0));
    EXPECT_EQ(Indices(all.begin(), all.begin() + 4), (Indices{3, 2, 1, 0}));
    EXPECT_EQ(Indices(all.begin() + 4, all.begin() + 8), (Indices{7, 6, 5, 4}));
}

TEST_F(NurbMakerTest, eachBuildIsANewGroupAndTheOldOneIsReleased) {
    SoGroup *first = build(NurbMaker::BEZIER, 4, 4);
    first->ref(); // as the kit's part would
    EXPECT_EQ(first->getRefCount(), 2);
    SoGroup *second = build(NurbMaker::BEZIER, 4, 4);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getRefCount(), 1);
    first->unref();
}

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
    coords->point.set1Value(4, SbVec3f(9, 9, 9));
    EXPECT_EQ(maker.createNurbsGroup(mesh, coords)->getNumChildren(), 5);
    mesh->unref();
    coords->unref();
}

TEST_F(NurbMakerTest, userKnots) {
    float u[10] = {0, 0, 0, 0, 1, 2, 2, 2, 2, 2}, v[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    maker.setUserKnots(SbVec2s(10, 8), u, v);
    SoGroup *group = build(NurbMaker::USER_KNOTS, 6, 4);
    ASSERT_EQ(group->getNumChildren(), 1); // patches of 6 by 4 points
    EXPECT_EQ(patch(group, 0)->numUControlPoints.getValue(), 6);
    EXPECT_EQ(uKnots(patch(group, 0)), Knots(u, u + 10));
    SbVec2s counts;
    float back[10];
    maker.getUserKnots(counts, back, nullptr);
    EXPECT_EQ(counts, SbVec2s(10, 8));
    EXPECT_EQ(Knots(back, back + 10), Knots(u, u + 10));
}

} // namespace
