/*
 * Checks the node structure and geometry of road curves, the group that switches children by
 * distance, and the sky's corner points, without drawing anything. For curves, a helper sorts the
 * nodes of a built segment by type, and the tests compare counts, edge positions and texture order
 * with figures derived from the number of arc steps. The group is asked which child suits an eye
 * distance and is also traversed by Inventor's search and bounding box actions. Nodes are held by
 * ref during their checks, as Inventor deletes a node when its last reference goes.
 */
#include "tests/LapsterFixture.h"

#include "game/Curve.h"
#include "game/LODD.h"
#include "game/Sky.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <cmath>
#include <vector>

namespace {

using CurveTest = LapsterTest;

// The road's shapes in the order they are drawn.
struct Road {
    SoCoordinate3 *coordinates = nullptr, *slotCoordinates = nullptr;
    SoTriangleStripSet *tarmac = nullptr;
    std::vector<SoIndexedTriangleStripSet *> strips; // shoulders, outer kerb
    std::vector<SoIndexedFaceSet *> kerbs;           // red, white
    SoLineSet *slots = nullptr;
    std::vector<SoNode *> textures;
};

// Sorts the children of the curve's last child by node type. The first coordinate node is taken as
// the road's and the next as the slots', so their order matters. The pointers are borrowed and
// stay valid while the caller holds the curve.
Road roadOf(Curve *curve) {
    Road road;
    EXPECT_TRUE(curve->getChild(0)->isOfType(SoTransform::getClassTypeId()));
    SoGroup *group = static_cast<SoGroup *>(curve->getChild(curve->getNumChildren() - 1));
    for (int i = 0; i < group->getNumChildren(); i++) {
        SoNode *node = group->getChild(i);
        if (node->isOfType(SoCoordinate3::getClassTypeId()))
            (road.coordinates ? road.slotCoordinates : road.coordinates) = static_cast<SoCoordinate3 *>(node);
        else if (node->isOfType(SoTriangleStripSet::getClassTypeId()))
            road.tarmac = static_cast<SoTriangleStripSet *>(node);
        else if (node->isOfType(SoIndexedTriangleStripSet::getClassTypeId()))
            road.strips.push_back(static_cast<SoIndexedTriangleStripSet *>(node));
        else if (node->isOfType(SoIndexedFaceSet::getClassTypeId()))
            road.kerbs.push_back(static_cast<SoIndexedFaceSet *>(node));
        else if (node->isOfType(SoLineSet::getClassTypeId()))
            road.slots = static_cast<SoLineSet *>(node);
        else if (node->isOfType(SoTexture2::getClassTypeId()))
            road.textures.push_back(node);
    }
    return road;
}

// Each -1 in the index list ends a face, so the ends are counted; a last face without one would be
// missed.
int faces(const SoIndexedFaceSet *set) {
    int count = 0;
    for (int i = 0; i < set->coordIndex.getNum(); i++)
        count += set->coordIndex[i] == -1;
    return count;
}

struct CountCase {
    // Angles are in whole turns of 24 steps, whatever the radius: 0.125 makes 3 steps. Each step
    // has one kerb quad and red takes the odd one, here 2 red and 1 white.
    float radius, angle;
    int steps, redQuads, whiteQuads;
};

TEST_F(CurveTest, RoadShapesCountOneSectionPerArcStep) {
    const CountCase cases[] = {
        {1, 0.25f, 6, 3, 3},
        {2, 0.5f, 12, 6, 6},
        {1, 0.125f, 3, 2, 1},
        {1, 1.0f / 24, 1, 1, 0},
        {-1, -0.25f, 6, 3, 3},
        {1, 16, 384, 192, 192},
    };
    for (const CountCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " angle " << c.angle);
        Curve *curve = new Curve(c.radius, c.angle);
        curve->ref();
        const int n = c.steps;
        EXPECT_EQ(Curve::arcSteps(c.angle), n);
        Road road = roadOf(curve);
        ASSERT_NE(road.coordinates, nullptr);
        // Six points at each of n + 1 cross-sections make 42 for n = 6. Two of the six are tarmac
        // edges, so its strip has 14 vertices.
        EXPECT_EQ(road.coordinates->point.getNum(), 6 * (n + 1));
        EXPECT_EQ(road.tarmac->numVertices[0], 2 * n + 2);
        ASSERT_EQ(road.strips.size(), 2u);
        // A strip takes 2n + 2 indices and a closing -1. For n = 6 that is 15 entries, so the two
        // shoulders need 30 and the outer kerb 15.
        EXPECT_EQ(road.strips[0]->coordIndex.getNum(), 4 * n + 6);
        EXPECT_EQ(road.strips[1]->coordIndex.getNum(), 2 * n + 3);
        ASSERT_EQ(road.kerbs.size(), 2u);
        EXPECT_EQ(faces(road.kerbs[0]), c.redQuads);
        EXPECT_EQ(faces(road.kerbs[1]), c.whiteQuads);
        EXPECT_EQ(road.slotCoordinates->point.getNum(), 6 * (3 * n + 1));
        ASSERT_EQ(road.slots->numVertices.getNum(), 6);
        EXPECT_EQ(road.slots->numVertices[5], 3 * n + 1);
        curve->unref();
    }
}

TEST_F(CurveTest, EdgesStartAtTheSameSidesInLeftAndRightBends) {
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        Curve *curve = new Curve(sign, sign * 0.25f);
        curve->ref();
        Road road = roadOf(curve);
        const int n = 6;
        const SoMFVec3f &p = road.coordinates->point;
        // The first 2n + 2 points are left and right pairs along the tarmac, which makes point 2n
        // the left edge at the far end; the outer points follow from 2n + 2.
        EXPECT_NEAR(p[0][0], -32.5f, 1e-3);
        EXPECT_NEAR(p[1][0], 32.5f, 1e-3);
        EXPECT_NEAR(p[2 * n + 2][0], -50.5f, 1e-3);
        EXPECT_NEAR(p[2 * n + 2][1], -1, 1e-6);
        EXPECT_NEAR(p[2 * n + 4][0], 36.5f, 1e-3);
        // The end of a quarter turn: the centre is 100 to the side, the
        // road's left edge 67.5 (left bend) or 132.5 (right bend) from it.
        const SbVec3f leftEnd = p[2 * n];
        EXPECT_NEAR(leftEnd[0], sign > 0 ? -100 : 100, 1e-2);
        EXPECT_NEAR(leftEnd[2], sign > 0 ? -67.5f : -132.5f, 1e-2);
        // The inner kerb's quads are on the inner side.
        const int32_t firstKerbIndex = road.kerbs[0]->coordIndex[0];
        EXPECT_EQ(firstKerbIndex, sign > 0 ? 2 * n + 3 : 1);
        // The slots start slightly before the segment, backwards along -Z.
        EXPECT_GT(road.slotCoordinates->point[0][2], 0);
        curve->unref();
    }
}

TEST_F(CurveTest, TheTexturedDetailAddsDirtAndSwitchesItOffBeforeTheKerbs) {
    SoTexture2 *off = new SoTexture2;
    off->ref();
    off->setName("OffTexture");
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        setTrackType(type);
        Curve *curve = new Curve(1, 0.25f);
        curve->ref();
        Road road = roadOf(curve);
        SoGroup *group = static_cast<SoGroup *>(curve->getChild(1));
        SoBaseColor *tarmacColour = static_cast<SoBaseColor *>(group->getChild(1));
        if (type == 2) {
            ASSERT_EQ(road.textures.size(), 2u);
            EXPECT_EQ(static_cast<SoTexture2 *>(road.textures[0])->filename.getValue(), "dirt.rgb");
            EXPECT_EQ(road.textures[1], off);
            // Inventor state carries on to later siblings, so without this order the kerbs would
            // be drawn with the dirt texture too.
            EXPECT_LT(group->findChild(off), group->findChild(road.kerbs[0]));
            EXPECT_FLOAT_EQ(tarmacColour->rgb[0][0], 0.9f);
        } else {
            EXPECT_TRUE(road.textures.empty());
            EXPECT_FLOAT_EQ(tarmacColour->rgb[0][0], 0.6f);
        }
        curve->unref();
    }
    off->setName("");
    off->unref();
}

using LODDTest = LapsterTest;

TEST_F(LODDTest, TheChildFollowsTheFirstDistanceAboveTheEye) {
    LODD *lod = new LODD;
    lod->ref();
    lod->distance.setValues(0, 3, std::vector<float>{500, 800, 1200}.data());
    for (int i = 0; i < 4; i++)
        lod->addChild(new SoCube);
    const struct {
        // An eye exactly at a distance has passed it: 500 gives child 1, as 800 is the first value
        // above it. Past all three distances the index is 3.
        float eye;
        int child;
    } cases[] = {{0, 0}, {499, 0}, {500, 1}, {799, 1}, {800, 2}, {1199.9f, 2}, {1200, 3}, {1e6f, 3}};
    for (auto c : cases)
        EXPECT_EQ(lod->childFor(c.eye), c.child) << "eye at " << c.eye;
    lod->removeChild(3);
    EXPECT_EQ(lod->childFor(5000), 2) << "beyond the children: the last one";

    LODD *plain = new LODD;
    plain->ref();
    // No children gives -1. With one child, an eye at 10 passes the distance 0 and would ask for
    // child 1, but is held at the last child, 0.
    EXPECT_EQ(plain->childFor(0), -1);
    plain->addChild(new SoCube);
    EXPECT_EQ(plain->childFor(10), 0);
    plain->addChild(new SoCube);
    EXPECT_EQ(plain->childFor(10), 1) << "the default distance 0 passes every eye";
    plain->unref();
    lod->unref();
}

TEST_F(LODDTest, SearchAndBoundingBoxSeeEveryChild) {
    LODD *lod = new LODD;
    lod->ref();
    lod->distance.setValue(100);
    SoCube *near = new SoCube;
    lod->addChild(near);
    SoSeparator *far = new SoSeparator;
    SoTranslation *away = new SoTranslation;
    away->translation.setValue(50, 0, 0);
    far->addChild(away);
    far->addChild(new SoCube);
    lod->addChild(far);
    SoSearchAction search;
    search.setType(SoCube::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(lod);
    EXPECT_EQ(search.getPaths().getLength(), 2);
    SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
    box.apply(lod);
    float xmin, ymin, zmin, xmax, ymax, zmax;
    box.getBoundingBox().getBounds(xmin, ymin, zmin, xmax, ymax, zmax);
    EXPECT_FLOAT_EQ(xmin, -1);
    // The near cube spans -1 to 1 and the far one 49 to 51, so reaching 51 needs both in the box.
    EXPECT_FLOAT_EQ(xmax, 51);
    lod->unref();
}

TEST(SkyCorners, SpanTheViewAcrossAndSkipAVerticalView) {
    // Two quads share the middle pair: corners 0 and 1 are at the bottom, 2 and 3 at the horizon
    // height, 4 and 5 at the top.
    SbVec3f c[6];
    ASSERT_TRUE(Sky::corners(SbVec3f(0, 10, 0), SbVec3f(0, 0, -1), 1, 100, 100, c));
    // M lies at 1 + 98 along -Z; the quads run across it, along X.
    EXPECT_EQ(c[0], SbVec3f(10000, 0, -99));
    EXPECT_EQ(c[1], SbVec3f(-10000, 0, -99));
    EXPECT_EQ(c[2], SbVec3f(10000, 100, -99));
    // The top pair lies 500 back from the lower ones, -99 + 500 = 401, so the upper quad leans
    // over the eye at z = 0.
    EXPECT_EQ(c[5], SbVec3f(-10000, 10000, 401));
    ASSERT_TRUE(Sky::corners(SbVec3f(0, 10, 0), SbVec3f(0, 0, -1), 1, 100, 0, c));
    EXPECT_EQ(c[0], c[2]) << "a horizon of height 0 collapses the first quad";
    // A view straight down has no horizontal direction to set the quads across. A NaN direction
    // must be refused too, or it would spread into the corners.
    EXPECT_FALSE(Sky::corners(SbVec3f(0, 10, 0), SbVec3f(0, -1, 0), 1, 100, 100, c));
    EXPECT_FALSE(Sky::corners(SbVec3f(0, 10, 0), SbVec3f(NAN, 0, 0), 1, 100, 100, c));
}

} // namespace
