/*
 * Sets fields and curves of a GeneralizedCylinder kit and checks the nodes it builds from them:
 * side shapes, caps, coordinates, texture coordinates and shape hints. Most tests use the kit of
 * the base fixture, which rebuilds its surface as soon as a field or curve changes, so that parts
 * can be read right after an assignment. The order of assignments matters where a curve must be
 * complete before it is closed or drawn in another style. A few tests read a kit from scene text,
 * and the last groups check that patch indices stay inside the grid, that grids and patch counts
 * stay bounded, and that texture covers the patches.
 */
#include "ZiruruTest.h"

#include "ziruru/NurbMaker.h"

#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>
#include <Inventor/nodes/SoTextureCoordinateBinding.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zirurutest {
namespace {

// The order is the one in which sideParts reports the parts it finds.
const char *const SIDE_PARTS[4] = {"faceSet", "triangleStripSet", "quadMesh", "nurbsSurfaceGroup"};

class SurfaceTest : public ZiruruTest {
  protected:
    // This is the live field, not a copy: a later change of the kit shows through it. Tests that
    // compare two states copy the points first.
    SoMFVec3f &coords() const { return part("coords")->point; }
    // With FALSE, getPart does not create a missing part. The result is used at once, so the part
    // must exist; tests that expect it gone ask has instead.
    SoMFInt32 &capFaces(const char *name) const {
        return static_cast<SoIndexedFaceSet *>(kit->getPart(name, FALSE))->coordIndex;
    }
    // Lists what is present, so one comparison shows both that the wanted shape was built and that
    // no other was left behind.
    std::vector<std::string> sideParts() const {
        std::vector<std::string> present;
        for (const char *name : SIDE_PARTS)
            if (has(name))
                present.push_back(name);
        return present;
    }
    std::vector<int32_t> counts(const SoMFInt32 &field) const {
        return std::vector<int32_t>(field.getValues(0), field.getValues(0) + field.getNum());
    }
    // The patches of "nurbsSurfaceGroup", each with the child before it
    // (its texture coordinates when textured).
    std::vector<std::pair<SoIndexedNurbsSurface *, SoNode *>> patches() const {
        std::vector<std::pair<SoIndexedNurbsSurface *, SoNode *>> found;
        SoGroup *group = static_cast<SoGroup *>(kit->getPart("nurbsSurfaceGroup", FALSE));
        // A missing group gives an empty list. In an untextured group the node in front of a patch
        // is simply the previous patch, so callers must check its type before using it as texture
        // coordinates.
        for (int i = 0; group && i < group->getNumChildren(); i++)
            if (group->getChild(i)->isOfType(SoIndexedNurbsSurface::getClassTypeId()))
                found.emplace_back(static_cast<SoIndexedNurbsSurface *>(group->getChild(i)),
                                   i > 0 ? group->getChild(i - 1) : nullptr);
        return found;
    }
    // Normal of the triangle a, b, c taken counter-clockwise as front.
    static SbVec3f normal(const SbVec3f &a, const SbVec3f &b, const SbVec3f &c) { return (b - a).cross(c - a); }
};

// Two rows of four open columns make three quads, hence six triangles and 18 points. The cap parts
// exist, but an open cross section leaves them empty.
TEST_F(SurfaceTest, defaultKitIsSixTrianglesWithoutCaps) {
    SoFaceSet *faces = static_cast<SoFaceSet *>(kit->getPart("faceSet", FALSE));
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(counts(faces->numVertices), std::vector<int32_t>(6, 3));
    EXPECT_EQ(faces->startIndex.getValue(), 0);
    EXPECT_EQ(coords().getNum(), 18);
    EXPECT_EQ(capFaces("topCapFaces").getNum(), 0);
    EXPECT_EQ(part("topCapCoords")->point.getNum(), 0);

    // Closing adds a fifth column equal to the first: four quads, eight triangles, 24 points. Each
    // cap is a fan of two triangles, stored as three indices and an end marker each, which gives
    // 8. The node fetched above is expected to be refilled, not replaced.
    kit->crossSectionClosed = 1;
    EXPECT_EQ(kit->fullCrossSection->point.getNum(), 5);
    EXPECT_EQ(counts(faces->numVertices), std::vector<int32_t>(8, 3));
    EXPECT_EQ(coords().getNum(), 24);
    for (const char *cap : {"topCapFaces", "bottomCapFaces"})
        EXPECT_EQ(capFaces(cap).getNum(), 8) << cap;
    EXPECT_EQ(part("topCapCoords")->point.getNum(), 5);
    // The top cap belongs to row 0, which here is the lower end at y = -1, and the bottom cap to
    // the last row at y = 1.
    EXPECT_TRUE(near(part("topCapCoords")->point[2], SbVec3f(-1, -1, -1)));
    EXPECT_TRUE(near(part("bottomCapCoords")->point[2], SbVec3f(-1, 1, -1)));
}

struct StyleCase {
    const char *name;
    GeneralizedCylinder::RenderShapeType type;
    const char *sidePart;
    int points;  // in "coords", for 4 rows of 5 columns
    int patches; // NURBS only
};

// GoogleTest finds this by the type's namespace and prints the name in messages; without it the
// bytes of the structure would be shown.
void PrintTo(const StyleCase &c, std::ostream *os) { *os << c.name; }

class StyleTest : public SurfaceTest, public ::testing::WithParamInterface<StyleCase> {};

// The flags are set before the style, so the last assignment builds the side part with closed
// section, four rows and texture all in effect.
TEST_P(StyleTest, buildsOnlyItsSidePartWithItsCounts) {
    const StyleCase &c = GetParam();
    kit->crossSectionClosed = 1;
    kit->minNumRows = 3; // R = 4
    kit->withTextureCoords = 1;
    kit->renderShapeType = c.type;
    EXPECT_EQ(sideParts(), std::vector<std::string>{c.sidePart});
    EXPECT_EQ(coords().getNum(), c.points);
    SoTextureCoordinate2 *texture = static_cast<SoTextureCoordinate2 *>(kit->getPart("textureCoords", FALSE));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->point.getNum(), c.points);
    SoShapeHints *hints = static_cast<SoShapeHints *>(kit->getPart("shapeHints", FALSE));
    // Relies on the NURBS styles coming after the polygon styles in the enumeration.
    const bool nurbs = c.type >= GeneralizedCylinder::BEZIER_SURFACE;
    EXPECT_EQ(hints->vertexOrdering.getValue(),
              nurbs ? SoShapeHints::UNKNOWN_ORDERING : SoShapeHints::COUNTERCLOCKWISE);
    switch (c.type) {
    case GeneralizedCylinder::FACE_SET:
        // Three gaps between rows times four gaps between columns, two triangles each: 24.
        EXPECT_EQ(counts(static_cast<SoFaceSet *>(kit->getPart("faceSet", FALSE))->numVertices),
                  std::vector<int32_t>(24, 3));
        break;
    case GeneralizedCylinder::TRIANGLE_STRIP_SET:
        // One strip for each gap between rows, taking two points for each of the five columns.
        EXPECT_EQ(counts(static_cast<SoTriangleStripSet *>(kit->getPart("triangleStripSet", FALSE))->numVertices),
                  std::vector<int32_t>(3, 10));
        break;
    case GeneralizedCylinder::QUAD_MESH: {
        SoQuadMesh *mesh = static_cast<SoQuadMesh *>(kit->getPart("quadMesh", FALSE));
        EXPECT_EQ(mesh->verticesPerColumn.getValue(), 4);
        EXPECT_EQ(mesh->verticesPerRow.getValue(), 5);
        break;
    }
    default: {
        // Counted through patches and not by children, since the textured group also holds a
        // coordinate node for each patch. Four distinct columns wrap into two Bezier pieces or
        // four cubic windows, and four rows give one window.
        ASSERT_EQ(int(patches().size()), c.patches);
        // Every patch indexes the grid of "coords".
        for (const auto &patch : patches()) {
            const SoMFInt32 &index = patch.first->coordIndex;
            for (int k = 0; k < index.getNum(); k++)
                EXPECT_LT(index[k], c.points);
        }
    }
    }
}

// Face set points are stored apart, 6 for each of the 3 * 4 quads, or 72; strips store 2 * 5 for
// each of 3 gaps, or 30; the mesh and the patches share the 20 grid points. The names label the
// test instances, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleTest,
    ::testing::Values(StyleCase{"faceSet", GeneralizedCylinder::FACE_SET, "faceSet", 6 * 3 * 4, 0},
                      StyleCase{"triangleStrips", GeneralizedCylinder::TRIANGLE_STRIP_SET, "triangleStripSet",
                                2 * 5 * 3, 0},
                      StyleCase{"quadMesh", GeneralizedCylinder::QUAD_MESH, "quadMesh", 20, 0},
                      StyleCase{"bezier", GeneralizedCylinder::BEZIER_SURFACE, "nurbsSurfaceGroup", 20, 2},
                      StyleCase{"cubicSpline", GeneralizedCylinder::CUBIC_SPLINE_SURFACE, "nurbsSurfaceGroup", 20, 4},
                      StyleCase{"cubicToEdge", GeneralizedCylinder::CUBIC_TO_EDGE_SURFACE, "nurbsSurfaceGroup", 20,
                                4}),
    [](const ::testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, stripsFollowTheColumnCount) {
    kit->crossSectionClosed = 1;
    kit->renderShapeType = GeneralizedCylinder::TRIANGLE_STRIP_SET;
    SoTriangleStripSet *strips = static_cast<SoTriangleStripSet *>(kit->getPart("triangleStripSet", FALSE));
    EXPECT_EQ(counts(strips->numVertices), std::vector<int32_t>{10});
    SoMFVec3f &section = part("crossSectionCoords")->point;
    // The new point is a sixth column, so the strip grows from 2 * 5 to 2 * 6 points. Both steps
    // edit the field in place, and the kit has to notice them without a new curve being set.
    section.insertSpace(2, 1);
    section.set1Value(2, SbVec3f(0, 0, -1.5f));
    EXPECT_EQ(counts(strips->numVertices), std::vector<int32_t>{12});
    EXPECT_EQ(strips->startIndex.getValue(), 0);
}

TEST_F(SurfaceTest, rowOrderAndWindingTurnOverWithTheFlag) {
    kit->renderShapeType = GeneralizedCylinder::QUAD_MESH;
    setCurve("profileCoords", {{1, -1, 0}, {1.5f, 0, 0}, {1, 1, 0}}); // R = 3, C = 4
    std::vector<SbVec3f> rows[3];
    for (int r = 0; r < 3; r++) {
        // loadRow writes through a bare pointer, so the buffer must already have room for the four
        // columns.
        rows[r].resize(4);
        kit->loadRow(r, rows[r].data());
    }
    ASSERT_EQ(coords().getNum(), 12);
    // Unflipped rows are stored from the last column to the first, so mesh point 0 is column 3 of
    // row 0.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(coords()[r * 4 + c], rows[r][3 - c]) << r << ", " << c;
    kit->normsFlipped = 1;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(coords()[r * 4 + c], rows[r][c]) << r << ", " << c;
    // The hint stays the same for both settings. The order of the stored points alone turns the
    // surface over, so changing the hint as well would cancel the effect.
    EXPECT_EQ(static_cast<SoShapeHints *>(kit->getPart("shapeHints", FALSE))->vertexOrdering.getValue(),
              SoShapeHints::COUNTERCLOCKWISE);

    // The flag is still set here, and the strip starts with the upper row's point, followed by the
    // lower row's point of the same column.
    kit->renderShapeType = GeneralizedCylinder::TRIANGLE_STRIP_SET;
    EXPECT_EQ(coords()[0], rows[1][0]);
    EXPECT_EQ(coords()[1], rows[0][0]);
    kit->renderShapeType = GeneralizedCylinder::FACE_SET;
    // Copied, because clearing the flag rebuilds the same coordinates.
    const std::vector<SbVec3f> flipped = pointsOf(coords());
    kit->normsFlipped = 0;
    const std::vector<SbVec3f> plain = pointsOf(coords());
    ASSERT_EQ(plain.size(), flipped.size());
    // Each triangle keeps its middle point and swaps the outer two: a, b, c becomes c, b, a, which
    // reverses its winding in place.
    for (size_t i = 0; i < plain.size(); i += 3) {
        EXPECT_EQ(plain[i], flipped[i + 2]);
        EXPECT_EQ(plain[i + 1], flipped[i + 1]);
    }
}

// Side faces and both caps face the same way (all out or all in), for
// cross sections drawn either way round and with three or four corners.
struct CapCase {
    const char *name;
    // The last point repeats the first, so five points describe a square and four a triangle.
    std::vector<SbVec3f> section; // closed
};

void PrintTo(const CapCase &c, std::ostream *os) { *os << c.name; }

class CapFacingTest : public SurfaceTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CapFacingTest, capsFaceLikeTheSides) {
    kit->crossSectionClosed = 1;
    setCurve("crossSectionCoords", GetParam().section);
    // A file may give any non-zero value; each means flipped.
    for (short flipped : {0, 1, 2, -1}) {
        kit->normsFlipped = flipped;
        const SoMFVec3f &side = coords();
        // The first side triangle, and which way is out from the axis there.
        const SbVec3f sideNormal = normal(side[0], side[1], side[2]);
        // The middle of the triangle's first edge, with its height dropped, points away from the y
        // axis. A positive product with the normal means that the sides face outwards.
        const SbVec3f centre = (side[0] + side[1]) * 0.5f;
        const bool sideOut = sideNormal.dot(SbVec3f(centre[0], 0, centre[2])) > 0;
        for (const char *capName : {"topCapCoords", "bottomCapCoords"}) {
            const SoMFVec3f &cap = part(capName)->point;
            // Turns topCapCoords into topCapFaces by replacing the six letters of the ending, so
            // one loop serves both parts of each cap.
            const SoMFInt32 &faces = capFaces(std::string(capName).replace(std::string(capName).find("Coords"), 6,
                                                                           "Faces")
                                                  .c_str());
            ASSERT_GT(faces.getNum(), 0) << capName;
            // Outwards is down for the top cap and up for the bottom one, so the product with the
            // normal's y is positive for an outward triangle whichever cap it is.
            const float outward = std::string(capName) == "topCapCoords" ? -1.0f : 1.0f; // row 0 is lowest
            // Each triangle takes four entries, three indices and the end marker, so 8 entries are
            // read at 0 and 4. The result is compared with the sides and not with a fixed
            // direction, because which way the sides face depends on how the section is drawn.
            for (int i = 0; i + 2 < faces.getNum(); i += 4) {
                const SbVec3f n = normal(cap[faces[i]], cap[faces[i + 1]], cap[faces[i + 2]]);
                EXPECT_EQ(n[1] * outward > 0, sideOut) << capName << " triangle " << i / 4 << " flipped " << flipped;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, CapFacingTest,
    ::testing::Values(CapCase{"squareCounterClockwise", {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}},
                      CapCase{"squareClockwise", {{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}},
                      CapCase{"triangleCounterClockwise", {{1, 0, 1}, {1, 0, -1}, {-1, 0, 0}, {1, 0, 1}}},
                      CapCase{"triangleClockwise", {{1, 0, 1}, {-1, 0, 0}, {1, 0, -1}, {1, 0, 1}}}),
    [](const ::testing::TestParamInfo<CapCase> &info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, capsNeedThreeDistinctCorners) {
    kit->crossSectionClosed = 1;
    // Edits give a closed curve of three points a fourth; put them in unannounced.
    SoMFVec3f &section = part("crossSectionCoords")->point;
    // With notification off the kit does not see the edit and cannot add its point. The third
    // point is a copy of the first, which leaves two distinct corners.
    section.enableNotify(FALSE);
    section.setNum(3);
    section.set1Value(2, section[0]);
    section.enableNotify(TRUE);
    // Nothing has announced the change, so the rebuild must be asked for by hand.
    kit->updateSurface();
    EXPECT_EQ(kit->fullCrossSection->point.getNum(), 3);
    EXPECT_EQ(capFaces("topCapFaces").getNum(), 0);
    EXPECT_EQ(part("topCapCoords")->point.getNum(), 0);
    setCurve("crossSectionCoords", {{1, 0, 1}, {1, 0, -1}, {-1, 0, 0}, {1, 0, 1}});
    // One triangle: three indices and the end marker.
    EXPECT_EQ(capFaces("topCapFaces").getNum(), 4);
    EXPECT_EQ(capFaces("bottomCapFaces").getNum(), 4);
}

// Sides and caps are switched separately. Without sides the coords part is removed altogether,
// while switching off one cap keeps its part and empties it.
TEST_F(SurfaceTest, capsWithoutSidesAndSidesWithoutCaps) {
    kit->crossSectionClosed = 1;
    kit->withSides = 0;
    EXPECT_TRUE(sideParts().empty());
    EXPECT_FALSE(has("coords"));
    EXPECT_EQ(capFaces("topCapFaces").getNum(), 8);
    kit->withSides = 1;
    kit->withTopCap = 0;
    EXPECT_EQ(coords().getNum(), 24);
    EXPECT_EQ(capFaces("topCapFaces").getNum(), 0);
    EXPECT_EQ(capFaces("bottomCapFaces").getNum(), 8);
}

// The old part has to go with each switch, as two side parts present together would both be drawn.
TEST_F(SurfaceTest, switchingStylesReplacesTheSidePart) {
    kit->renderShapeType = GeneralizedCylinder::QUAD_MESH;
    EXPECT_EQ(sideParts(), std::vector<std::string>{"quadMesh"});
    kit->renderShapeType = GeneralizedCylinder::FACE_SET;
    EXPECT_EQ(sideParts(), std::vector<std::string>{"faceSet"});
    kit->renderShapeType = GeneralizedCylinder::CUBIC_SPLINE_SURFACE;
    EXPECT_EQ(sideParts(), std::vector<std::string>{"nurbsSurfaceGroup"});
    // A number outside the enumeration builds no side shape.
    kit->renderShapeType.setValue(9);
    // The coords part is still there but empty, so no points are left over from the previous
    // style.
    EXPECT_TRUE(sideParts().empty());
    EXPECT_EQ(coords().getNum(), 0);
}

// One profile point leaves a single row, which spans no surface. The shapes are removed but coords
// stays, emptied, and a second profile point must bring back the full 24 points and both caps.
TEST_F(SurfaceTest, singleRowRemovesTheShapesAndEmptiesTheCoordinates) {
    kit->crossSectionClosed = 1;
    setCurve("profileCoords", {{1, 0, 0}});
    EXPECT_TRUE(sideParts().empty());
    EXPECT_FALSE(has("topCapFaces"));
    EXPECT_FALSE(has("bottomCapFaces"));
    ASSERT_TRUE(has("coords"));
    EXPECT_EQ(coords().getNum(), 0);
    setCurve("profileCoords", {{1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(coords().getNum(), 24);
    EXPECT_EQ(capFaces("topCapFaces").getNum(), 8);
}

TEST_F(SurfaceTest, textureCoordinatesFollowTheSideVertices) {
    kit->crossSectionClosed = 1;
    kit->withTextureCoords = 1;
    const SoMFVec2f &texture = static_cast<SoTextureCoordinate2 *>(kit->getPart("textureCoords", FALSE))->point;
    ASSERT_EQ(texture.getNum(), 24);
    // First triangle: lower row columns 0 and 1, then upper column 0.
    EXPECT_EQ(texture[0], SbVec2f(0, 0));
    EXPECT_EQ(texture[1], SbVec2f(0.25f, 0));
    EXPECT_EQ(texture[2], SbVec2f(0, 1));
    const SoMFVec2f &cap = static_cast<SoTextureCoordinate2 *>(kit->getPart("capTextureCoords", FALSE))->point;
    ASSERT_EQ(cap.getNum(), 5);
    // Opposite corners of the square section take opposite corners of the texture.
    EXPECT_EQ(cap[0], SbVec2f(1, 0));
    EXPECT_EQ(cap[2], SbVec2f(0, 1));
    // The cap coordinates are kept while at least one cap is on and the section is closed; losing
    // either condition removes the part. The reference taken above must not be used from here on.
    kit->withTopCap = 0;
    kit->withBottomCap = 0;
    EXPECT_FALSE(has("capTextureCoords"));
    kit->withTopCap = 1;
    EXPECT_TRUE(has("capTextureCoords"));
    kit->crossSectionClosed = 0;
    EXPECT_FALSE(has("capTextureCoords"));
}

TEST_F(SurfaceTest, largeGridsAreBuiltWhole) {
    kit->renderShapeType = GeneralizedCylinder::QUAD_MESH;
    kit->minNumRows = 32767;
    kit->minNumCols = 32767;
    // A subdivision counts the gaps, so the largest one gives one row more than its number. The
    // requested 32767, the top of a short, is cut down to it.
    const int rows = GeneralizedCylinder::MAX_SUBDIVISION + 1;
    SoQuadMesh *mesh = static_cast<SoQuadMesh *>(kit->getPart("quadMesh", FALSE));
    EXPECT_EQ(mesh->verticesPerColumn.getValue(), rows);
    // The product is checked so that a grid filled only in part, or a count that ran over, would
    // show.
    EXPECT_EQ(coords().getNum(), rows * mesh->verticesPerRow.getValue());
}

// The largest rows and columns the panel takes (three digits) must give a
// surface the toolkit draws at once: about 1.5 million face-set points
// already hold the window for seconds while it generates the normals.
TEST_F(SurfaceTest, largestPanelSubdivisionStaysDrawable) {
    kit->minNumRows = 999;
    kit->minNumCols = 999;
    // At six points for each quad, the lower limit asks for more than 200 by 200 quads, so the
    // bound is not met by a coarse surface. The upper one allows about 66,000 quads, or some 258
    // by 258.
    EXPECT_GT(coords().getNum(), 6 * 200 * 200);
    EXPECT_LE(coords().getNum(), 400000);
}

// Curves of many points of their own (a file can hold any number) make a
// grid beyond what the toolkit draws at once: it is refused, not built.
TEST_F(SurfaceTest, curvesOfManyPointsAreRefusedWithAMessage) {
    // 600 rows and 600 columns would need 6 * 599 * 599 points, over two million. The profile
    // alone, with the default section, is still a modest grid, so both curves are needed to go
    // past the limit.
    std::vector<SbVec3f> profile, section;
    for (int i = 0; i < 600; i++) {
        profile.push_back(SbVec3f(1, -1 + i / 300.0f, 0));
        const float a = float(i) / 600 * 6.2831853f;
        section.push_back(SbVec3f(std::cos(a), 0, std::sin(a)));
    }
    // Capturing starts before the curves are set, because the message is written during the
    // rebuild that the assignment triggers.
    testing::internal::CaptureStderr();
    setCurve("profileCoords", profile);
    setCurve("crossSectionCoords", section);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(coords().getNum(), 0);
    EXPECT_NE(said.find("too large to build"), std::string::npos) << said;
}

// Closed directions of too few points: every patch must index a point of
// "coords", or drawing and bounding boxes read past them.
struct FewPointsCase {
    const char *name;
    short spineClosed, crossSectionClosed;
    std::vector<SbVec3f> spine, section, profile;
};

TEST_F(SurfaceTest, nurbsPatchesOfFewClosedPointsIndexOnlyTheGrid) {
    const std::vector<SbVec3f> twoProfile = {{1, -1, 0}, {1, 1, 0}};
    const std::vector<SbVec3f> square = {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}};
    const FewPointsCase cases[] = {
        {"spineOfOnePoint", 1, 0, {{0, 0, 0}}, square, twoProfile},
        {"spineOfTwoEqualPoints", 1, 0, {{0, 1, 0}, {0, 1, 0}}, square, twoProfile},
        // The default kit with one spine point deleted, the spine closed.
        {"defaultLessOneSpinePoint", 1, 0, {{0, -1, 0}}, square, twoProfile},
        {"sectionOfOnePoint", 0, 1, {{0, -1, 0}, {0, 1, 0}}, {{1, 0, 0}}, twoProfile},
        {"sectionOfTwoPoints", 0, 1, {{0, -1, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, twoProfile},
        {"sectionOfThreePoints", 0, 1, {{0, -1, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}}, twoProfile},
        {"bothOfFourPoints", 1, 1, {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, square,
         {{1, -1, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}}},
    };
    for (const FewPointsCase &c : cases)
        for (int style : {GeneralizedCylinder::BEZIER_SURFACE, GeneralizedCylinder::CUBIC_SPLINE_SURFACE,
                          GeneralizedCylinder::CUBIC_TO_EDGE_SURFACE}) {
            // Both curves are opened before they are set, since editing a closed curve may add
            // points to it and the case would no longer have the few points it describes. The
            // flags follow, and the NURBS style comes last, so the patches are built from the
            // finished case.
            kit->renderShapeType = GeneralizedCylinder::FACE_SET;
            kit->spineClosed = 0;
            kit->crossSectionClosed = 0;
            setCurve("spineCoords", c.spine);
            setCurve("crossSectionCoords", c.section);
            setCurve("profileCoords", c.profile);
            kit->spineClosed = c.spineClosed;
            kit->crossSectionClosed = c.crossSectionClosed;
            kit->renderShapeType = style;
            SoGroup *group = static_cast<SoGroup *>(kit->getPart("nurbsSurfaceGroup", FALSE));
            // The group must be there even when too few points leave it without patches.
            ASSERT_NE(group, nullptr) << c.name;
            const int numPoints = coords().getNum();
            // Every child is cast to a surface, which holds only while texture is off and the
            // group has no coordinate nodes.
            for (int p = 0; p < group->getNumChildren(); p++) {
                const SoMFInt32 &index = static_cast<SoIndexedNurbsSurface *>(group->getChild(p))->coordIndex;
                for (int i = 0; i < index.getNum(); i++)
                    ASSERT_TRUE(index[i] >= 0 && index[i] < numPoints)
                        << c.name << ", style " << style << ": patch " << p << " indexes " << index[i] << " of "
                        << numPoints;
            }
            // Walks the patches as the toolkit does and reads the points they index, on top of the
            // check of the indices themselves.
            SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
            box.apply(kit);
        }
}

TEST_F(SurfaceTest, fineClosedNurbsGridIsBoundedInPatches) {
    // 150 bytes of file once made a million patch nodes.
    SoSeparator *root = suitetest::readScene(
        "GeneralizedCylinder { renderShapeType CUBIC_SPLINE_SURFACE spineClosed 1 crossSectionClosed 1 "
        "minNumRows 1024 minNumCols 1024 }");
    ASSERT_NE(root, nullptr);
    // Held until the end, because the kit, its group and the fields referred to below all belong
    // to this root.
    root->ref();
    GeneralizedCylinder *read = static_cast<GeneralizedCylinder *>(root->getChild(0));
    SoGroup *group = static_cast<SoGroup *>(read->getPart("nurbsSurfaceGroup", FALSE));
    ASSERT_NE(group, nullptr);
    // The bound must not be kept by leaving the surface out: at least one patch has to remain.
    EXPECT_GE(group->getNumChildren(), 1);
    EXPECT_LE(group->getNumChildren(), NurbMaker::MAX_PATCHES);
    const int numPoints = static_cast<SoCoordinate3 *>(read->getPart("coords", FALSE))->point.getNum();
    // The finest grid the kit builds.
    EXPECT_GT(numPoints, GeneralizedCylinder::MAX_SUBDIVISION * GeneralizedCylinder::MAX_SUBDIVISION);
    for (int p = 0; p < group->getNumChildren(); p++) {
        const SoMFInt32 &index = static_cast<SoIndexedNurbsSurface *>(group->getChild(p))->coordIndex;
        const int32_t *values = index.getValues(0);
        // One check for a whole patch, as a single surface over this grid carries more than a
        // million indices.
        EXPECT_TRUE(std::all_of(values, values + index.getNum(), [&](int32_t i) { return i >= 0 && i < numPoints; }));
    }
    root->unref();
}

TEST_F(SurfaceTest, aNurbsGroupSomebodyHoldsKeepsItsPatches) {
    kit->renderShapeType = GeneralizedCylinder::CUBIC_SPLINE_SURFACE;
    // Four rows over the default four open columns give one window, hence one patch.
    setCurve("profileCoords", {{1, -1, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}});
    SoGroup *held = static_cast<SoGroup *>(kit->getPart("nurbsSurfaceGroup", FALSE));
    ASSERT_NE(held, nullptr);
    held->ref(); // a copy of the scene, say
    ASSERT_EQ(held->getNumChildren(), 1);
    const SoMFInt32 &index = static_cast<SoIndexedNurbsSurface *>(held->getChild(0))->coordIndex;
    // A copy of the values, since the reference above follows any change made to the held patch.
    const std::vector<int32_t> before(index.getValues(0), index.getValues(0) + index.getNum());
    // A fifth column makes two windows and forces a rebuild. The kit must then put a new group in
    // its part; refilling the old patch would alter the surface of whoever still holds it.
    setCurve("crossSectionCoords", {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}, {0, 0, 2}});
    EXPECT_NE(kit->getPart("nurbsSurfaceGroup", FALSE), held);
    ASSERT_EQ(held->getNumChildren(), 1);
    EXPECT_EQ(std::vector<int32_t>(index.getValues(0), index.getValues(0) + index.getNum()), before);
    held->unref();
}

// The NURBS styles map the texture as the polygon styles do: their patches'
// texture surfaces index the side texture coordinates, which keep one entry
// per point of "coords", and together span the whole texture; around a
// closed cross section the patches of a row wrap it exactly once.
TEST_F(SurfaceTest, nurbsPatchesSpanTheTextureAsThePolygonStylesDo) {
    for (short closed : {0, 1})
        for (int style : {GeneralizedCylinder::BEZIER_SURFACE, GeneralizedCylinder::CUBIC_SPLINE_SURFACE,
                          GeneralizedCylinder::CUBIC_TO_EDGE_SURFACE}) {
            kit->crossSectionClosed = closed;
            kit->minNumRows = 6; // seven rows, whole Bezier pieces
            kit->withTextureCoords = 1;
            kit->renderShapeType = style;
            const std::string name = "style " + std::to_string(style) + (closed ? ", closed" : ", open");
            const SoMFVec2f &texture = static_cast<SoTextureCoordinate2 *>(kit->getPart("textureCoords", FALSE))->point;
            // Closing adds the repeated column to the four of the default section, and grid rows
            // are found below by dividing an index by this width.
            const int numPoints = coords().getNum(), numCols = closed ? 5 : 4;
            ASSERT_EQ(texture.getNum(), numPoints) << name;
            ASSERT_FALSE(patches().empty()) << name;
            // Start beyond any texture value, so the first point replaces both limits.
            SbVec2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
            float aroundFirstRow = 0;
            int firstRow = -1;
            for (const auto &found : patches()) {
                SoIndexedNurbsSurface *patch = found.first;
                const int ns = patch->numSControlPoints.getValue(), nt = patch->numTControlPoints.getValue();
                const SoMFInt32 &index = patch->textureCoordIndex;
                ASSERT_TRUE(ns > 0 && nt > 0) << name << ": a patch has no texture surface";
                // The toolkit reads as many control points as the geometry has.
                ASSERT_EQ(ns, patch->numUControlPoints.getValue()) << name;
                ASSERT_EQ(nt, patch->numVControlPoints.getValue()) << name;
                ASSERT_EQ(index.getNum(), ns * nt) << name;
                // A knot vector has more knots than control points, the difference being the
                // order.
                ASSERT_GT(patch->sKnotVector.getNum(), ns) << name;
                ASSERT_GT(patch->tKnotVector.getNum(), nt) << name;
                // What the toolkit draws from: the node in front of the patch,
                // holding the named grid coordinates in order.
                ASSERT_TRUE(found.second && found.second->isOfType(SoTextureCoordinate2::getClassTypeId())) << name;
                const SoMFVec2f &own = static_cast<SoTextureCoordinate2 *>(found.second)->point;
                ASSERT_EQ(own.getNum(), ns * nt) << name;
                for (int i = 0; i < index.getNum(); i++) {
                    ASSERT_TRUE(index[i] >= 0 && index[i] < numPoints) << name << ": index " << index[i];
                    ASSERT_EQ(own[i], texture[index[i]]) << name;
                    for (int d = 0; d < 2; d++) {
                        low[d] = std::min(low[d], own[i][d]);
                        high[d] = std::max(high[d], own[i][d]);
                    }
                }
                // The first patch names the grid row to follow; patches whose texture starts in
                // that row lie side by side around the section.
                if (firstRow < 0)
                    firstRow = index[0] / numCols;
                if (index[0] / numCols == firstRow)
                    aroundFirstRow += std::fabs(own[ns - 1][0] - own[0][0]);
            }
            EXPECT_EQ(low, SbVec2f(0, 0)) << name;
            EXPECT_EQ(high, SbVec2f(1, 1)) << name;
            if (closed) {
                EXPECT_NEAR(aroundFirstRow, 1, 1e-5) << name;
            }
        }
    // Without texture the patches are as before: no texture surface, and
    // the group holds the patches only.
    kit->withTextureCoords = 0;
    // Equal counts show that the coordinate nodes left the group together with the texture.
    SoGroup *group = static_cast<SoGroup *>(kit->getPart("nurbsSurfaceGroup", FALSE));
    EXPECT_EQ(group->getNumChildren(), int(patches().size()));
    for (const auto &found : patches())
        EXPECT_EQ(found.first->textureCoordIndex.getNum(), 0);
}

TEST_F(SurfaceTest, aTexturedKitReadFromAFileBindsItsTextureAsTheKitDoes) {
    SoSeparator *root = suitetest::readScene("GeneralizedCylinder { renderShapeType CUBIC_TO_EDGE_SURFACE "
                                             "crossSectionClosed 1 minNumRows 4 withTextureCoords 1 }");
    ASSERT_NE(root, nullptr);
    root->ref();
    GeneralizedCylinder *read = static_cast<GeneralizedCylinder *>(root->getChild(0));
    // The sides list their texture coordinates in vertex order, while the caps are indexed face
    // sets and look theirs up by index, so the two bindings differ.
    const struct {
        const char *part;
        int binding;
    } bindings[] = {{"textureBinding", SoTextureCoordinateBinding::PER_VERTEX},
                    {"capTextureBinding", SoTextureCoordinateBinding::PER_VERTEX_INDEXED}};
    for (const auto &b : bindings) {
        SoTextureCoordinateBinding *node = static_cast<SoTextureCoordinateBinding *>(read->getPart(b.part, FALSE));
        ASSERT_NE(node, nullptr) << b.part;
        EXPECT_EQ(node->value.getValue(), b.binding) << b.part;
    }
    // The bindings were not in the text read, and the kit sets them itself, so they must not turn
    // up when it is written. The shared word covers both part names and the node's type.
    EXPECT_EQ(suitetest::writeScene(read).find("Binding"), std::string::npos);
    root->unref();
}

} // namespace
} // namespace zirurutest
