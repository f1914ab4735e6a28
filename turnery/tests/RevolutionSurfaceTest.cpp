/*
 * Checks the swept mesh and the sides field's conversions by worked numbers. The fixture feeds a
 * profile to a fresh surface for each test and reads the result back out of the surface's scene
 * graph, as rows along the profile and columns around the axis. The tests cover positions and
 * normals, the direction a profile is read in, doubled creases, profiles too short to sweep, and a
 * new number of sides.
 */
#include "turnery/NumSides.h"
#include "turnery/RevolutionSurface.h"

#include "testing/InventorTest.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cmath>
#include <vector>

namespace {

::testing::AssertionResult near(const SbVec3f &a, const SbVec3f &b) {
    // The tolerance takes up float rounding, such as a cosine of 90 degrees that is not quite 0.
    if ((a - b).length() <= 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") is not (" << b[0]
                                         << ", " << b[1] << ", " << b[2] << ")";
}

class RevolutionSurfaceTest : public suitetest::InventorTest {
  protected:
    // The profile field dies with this call. That is allowed because createSurface copies the
    // points into its own buffer, which later sweeps read.
    void build(const std::vector<SbVec3f> &points) {
        SoMFVec3f profile;
        profile.setValues(0, int(points.size()), points.data());
        surface.createSurface(&profile);
    }
    // The child numbers here and below follow the order in which the RevolutionSurface constructor
    // adds its nodes: hints 0, coordinates 1, normals 2, binding 3, mesh 4. Moving a node there
    // breaks these casts.
    SoQuadMesh *mesh() const { return static_cast<SoQuadMesh *>(surface.getSceneGraph()->getChild(4)); }
    const SoMFVec3f &vertices() const {
        return static_cast<SoCoordinate3 *>(surface.getSceneGraph()->getChild(1))->point;
    }
    const SoMFVec3f &normals() const { return static_cast<SoNormal *>(surface.getSceneGraph()->getChild(2))->vector; }
    int rows() const { return mesh()->verticesPerColumn.getValue(); }
    int sides() const { return mesh()->verticesPerRow.getValue(); }
    SbVec3f vertex(int row, int column) const { return vertices()[row * sides() + column]; }
    SbVec3f normal(int row, int column) const { return normals()[row * sides() + column]; }
    // The profile the mesh was swept from: its first column.
    std::vector<SbVec3f> profileColumn() const {
        std::vector<SbVec3f> out;
        for (int r = 0; r < rows(); r++)
            out.push_back(vertex(r, 0));
        return out;
    }

    RevolutionSurface surface;
};

TEST_F(RevolutionSurfaceTest, sweepsTheProfileAroundTheAxis) {
    surface.changeNumSides(5); // four faces around
    build({{1, 0, 0}, {2, 1, 0}});
    ASSERT_EQ(rows(), 2);
    ASSERT_EQ(sides(), 5);
    ASSERT_EQ(vertices().getNum(), 10);
    ASSERT_EQ(normals().getNum(), 10);
    EXPECT_TRUE(near(vertex(1, 0), SbVec3f(2, 1, 0)));
    // Five vertices per row stand 90 degrees apart, the fifth on the first. Column 1 turns (2, 1,
    // 0) by 90 degrees, which moves its radius 2 from x to z.
    EXPECT_TRUE(near(vertex(1, 1), SbVec3f(0, 1, 2)));
    EXPECT_TRUE(near(vertex(1, 2), SbVec3f(-2, 1, 0)));
    EXPECT_TRUE(near(vertex(0, 3), SbVec3f(0, 0, -1)));
    EXPECT_TRUE(near(vertex(1, 4), vertex(1, 0))); // the closing column
    // Away from the axis, at right angles to the profile.
    const float r = float(M_SQRT1_2);
    // The profile climbs by (1, 1), so its normal is (1, -1) scaled to length 1. Both rows share
    // it, and each column turns it around y by the column's own angle.
    EXPECT_TRUE(near(normal(0, 0), SbVec3f(r, -r, 0)));
    EXPECT_TRUE(near(normal(0, 4), SbVec3f(r, -r, 0)));
    EXPECT_TRUE(near(normal(1, 1), SbVec3f(0, -r, r)));
    EXPECT_TRUE(near(normal(1, 2), SbVec3f(-r, -r, 0)));
}

TEST_F(RevolutionSurfaceTest, profileIsWrittenFromItsLowerEnd) {
    build({{1, 0, 0}, {2, 1, 0}, {1.5f, 2, 0}});
    const std::vector<SbVec3f> upward = profileColumn();
    build({{1.5f, 2, 0}, {2, 1, 0}, {1, 0, 0}});
    // Exact comparison works because column 0 has angle 0, where the cosine is 1 and the points
    // come through unrounded.
    EXPECT_EQ(profileColumn(), upward);
    // Equal end heights: taken backwards.
    build({{1, 0, 0}, {2, 1, 0}, {3, 0, 0}});
    // Only a first point strictly lower than the last is read forward; here 0 < 0 fails, so the
    // last point leads.
    EXPECT_TRUE(near(profileColumn()[0], SbVec3f(3, 0, 0)));
}

struct CreaseCase {
    const char *name;
    std::vector<SbVec3f> profile;
    std::vector<SbVec3f> rows; // the profile as written
};

TEST_F(RevolutionSurfaceTest, bendsOfMoreThanThirtyDegreesAreDoubled) {
    // A point is doubled when the cosine between its two segments is below cos 30 degrees, about
    // 0.866. The right angle gives 0 and is doubled; the gentle bend turns about 16.7 degrees,
    // gives about 0.958 and is not. The coincident points are 0.0005 apart, under the 0.001 limit,
    // so their cosine counts as 0 and both are doubled although the line is straight.
    const CreaseCase cases[] = {
        {"rightAngle", {{1, 0, 0}, {1, 1, 0}, {0.5f, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0.5f, 1, 0}}},
        {"straight", {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}},
        {"gentleBend", {{1, 0, 0}, {1, 1, 0}, {1.3f, 2, 0}}, {{1, 0, 0}, {1, 1, 0}, {1.3f, 2, 0}}},
        {"coincidentNeighbours",
         {{1, 0, 0}, {1, 1, 0}, {1, 1.0005f, 0}, {1, 2, 0}},
         {{1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1.0005f, 0}, {1, 1.0005f, 0}, {1, 2, 0}}},
    };
    for (const CreaseCase &c : cases) {
        build(c.profile);
        const std::vector<SbVec3f> got = profileColumn();
        ASSERT_EQ(got.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_TRUE(near(got[i], c.rows[i])) << c.name << " row " << i;
    }
    // At the right angle the copies take the lower and the upper segment's normals.
    build({{1, 0, 0}, {1, 1, 0}, {0.5f, 1, 0}});
    // Each row's normal comes from the rows before and after it. Row 1 spans (1, 0) to (1, 1),
    // since row 2 repeats its point, and faces +x; row 2 spans (1, 1) to (0.5, 1) and faces +y.
    EXPECT_TRUE(near(normal(1, 0), SbVec3f(1, 0, 0)));
    EXPECT_TRUE(near(normal(2, 0), SbVec3f(0, 1, 0)));
    EXPECT_TRUE(near(normal(0, 0), SbVec3f(1, 0, 0)));
    EXPECT_TRUE(near(normal(3, 0), SbVec3f(0, 1, 0)));
}

TEST_F(RevolutionSurfaceTest, fewerThanTwoPointsMakeNoSurface) {
    for (const std::vector<SbVec3f> &profile : {std::vector<SbVec3f>{}, std::vector<SbVec3f>{{1, 0, 0}}}) {
        // A real surface comes first, so the zeros below show that the old mesh was emptied and
        // not merely never filled.
        build({{1, 0, 0}, {1, 1, 0}});
        build(profile);
        EXPECT_EQ(rows(), 0) << profile.size() << " points";
        EXPECT_EQ(vertices().getNum(), 0);
        EXPECT_EQ(normals().getNum(), 0);
    }
}

TEST_F(RevolutionSurfaceTest, changingTheSidesResweepsTheLastProfile) {
    build({{1, 0, 0}, {1, 1, 0}});
    // Four vertices per row make three faces 120 degrees apart, so columns 1 and 2 lie at x = -0.5
    // and z = plus or minus 0.866, and column 3 closes the ring.
    surface.changeNumSides(4);
    ASSERT_EQ(rows(), 2);
    ASSERT_EQ(sides(), 4);
    const float c = -0.5f, s = std::sqrt(3.0f) / 2;
    EXPECT_TRUE(near(vertex(0, 1), SbVec3f(c, 0, s)));
    EXPECT_TRUE(near(vertex(0, 2), SbVec3f(c, 0, -s)));
    EXPECT_TRUE(near(vertex(1, 3), SbVec3f(1, 1, 0)));
    EXPECT_TRUE(near(normal(1, 1), SbVec3f(c, 0, s)));
}

struct SidesCase {
    const char *text;
    int sides;
};

// Whole numbers out of range go to the nearer limit, even one too long for any integer type; other
// text leaves the 20. The literal with \x01 is split in two because a hex escape would otherwise
// swallow the digits after it.
TEST(NumSidesTest, textIsReadStrictlyClampedAndRefusedWhenNoWholeNumber) {
    // 20 is what the field held before.
    const SidesCase cases[] = {{"12", 12},   {" 12 ", 12}, {"2", 3},      {"0", 3},     {"-5", 3},
                               {"1000", 999}, {"999", 999}, {"3", 3},      {"99999999999999999999", 999},
                               {"abc", 20},  {"12abc", 20}, {"", 20},      {"\x01" "20", 20}, {"2.5", 20}};
    for (const SidesCase &c : cases)
        EXPECT_EQ(numSidesFromText(c.text, 20), c.sides) << '"' << c.text << '"';
    EXPECT_EQ(numSidesFromText(nullptr, 7), 7);
    EXPECT_EQ(numSidesText(12), "12");
}

} // namespace
