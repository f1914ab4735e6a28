// The walls and holes built from the arrays: one box per run of segments,
// one 16-gon per hole, for a small board and for the built-in mazes.

#include "MazeFixture.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <cmath>

namespace {

// A wall's footprint on the board, in scene coordinates with the board's centre at the origin;
// height is checked where the points are read, not kept.
struct Box {
    float minX, maxX, minZ, maxZ;
};

// The boxes in the wall nodes, from their bottom and top points.
std::vector<Box> wallBoxes() {
    // Each box owns eight consecutive points, the bottom four at height 0 before the top four at
    // 0.6. The loop stops before an incomplete group, since the count check above it reports a
    // mismatch but does not end the function.
    std::vector<Box> boxes;
    const int n = mazeCoords->point.getNum();
    EXPECT_EQ(n % 8, 0);
    for (int b = 0; b + 8 <= n; b += 8) {
        // The limits start inside out, so the first point replaces all four.
        Box box{1e9f, -1e9f, 1e9f, -1e9f};
        for (int i = 0; i < 8; i++) {
            const SbVec3f p = mazeCoords->point[b + i];
            EXPECT_FLOAT_EQ(p[1], i < 4 ? 0.0f : 0.6f);
            box.minX = std::min(box.minX, p[0]);
            box.maxX = std::max(box.maxX, p[0]);
            box.minZ = std::min(box.minZ, p[2]);
            box.maxZ = std::max(box.maxZ, p[2]);
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Edges count as inside, and one box containing the point is enough.
bool covered(const std::vector<Box> &boxes, float x, float z) {
    for (const Box &b : boxes)
        if (x >= b.minX && x <= b.maxX && z >= b.minZ && z <= b.maxZ)
            return true;
    return false;
}

class MazeGeometryTest : public MazeTest {};

// The border stays open here, so the only boxes are the three runs set below, row runs first and
// the column run last.
TEST_F(MazeGeometryTest, RunsOfSegmentsBecomeBoxesWithTheirFacesAndNormals) {
    memset(mazeRows, 0, sizeof mazeRows);
    memset(mazeColumns, 0, sizeof mazeColumns);
    memset(mazeHoles, 0, sizeof mazeHoles);
    mazeRows[3][2] = mazeRows[3][3] = mazeRows[3][4] = 1; // line y = 3 from x = 2 to 5
    mazeColumns[6][8] = 1;                                // line x = 8 from y = 6 to 7
    // Entry 10 spans x = 10 to 11 and entry 11 lies past the board, so the run must stop at 11
    // rather than 12.
    mazeRows[4][10] = mazeRows[4][11] = 1;                // to the board's edge
    mazeHoles[2][9] = 1;
    mazeHoles[4][4] = 7; // a hole code with no disc
    rebuildMazeGeometry();

    ASSERT_EQ(mazeCoords->point.getNum(), 24);
    // Board lines shift by 5.5 to centre the board, and each side grows by 0.08: x = 2 to 5
    // becomes -3.58 to -0.42.
    const SbVec3f alongX[4] = {{2 - 5.5f - 0.08f, 0, 3 - 5.5f + 0.08f}, {5 - 5.5f + 0.08f, 0, 3 - 5.5f + 0.08f},
                               {5 - 5.5f + 0.08f, 0, 3 - 5.5f - 0.08f}, {2 - 5.5f - 0.08f, 0, 3 - 5.5f - 0.08f}};
    const SbVec3f alongZ[4] = {{8 - 5.5f - 0.08f, 0, 6 - 5.5f - 0.08f}, {8 - 5.5f - 0.08f, 0, 7 - 5.5f + 0.08f},
                               {8 - 5.5f + 0.08f, 0, 7 - 5.5f + 0.08f}, {8 - 5.5f + 0.08f, 0, 6 - 5.5f - 0.08f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(mazeCoords->point[i].equals(alongX[i], 1e-5f)) << i;
        EXPECT_TRUE(mazeCoords->point[4 + i].equals(alongX[i] + SbVec3f(0, 0.6f, 0), 1e-5f)) << i;
        EXPECT_TRUE(mazeCoords->point[16 + i].equals(alongZ[i], 1e-5f)) << i;
    }
    // The run to the edge ends at x = 11.
    EXPECT_NEAR(mazeCoords->point[9][0], 11 - 5.5f + 0.08f, 1e-5f);

    ASSERT_EQ(mazeFaces->coordIndex.getNum(), 3 * 6 * 5);
    // The second box is compared because its corners start at point 8, which shows that the
    // indices are offset per box; -1 ends each face.
    const int quads[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (int q = 0; q < 6; q++) {
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(mazeFaces->coordIndex[6 * 5 + q * 5 + i], 8 + quads[q][i]);
        EXPECT_EQ(mazeFaces->coordIndex[q * 5 + 4], -1);
    }
    // The column box starts its corners on another side, so its side faces take normals 5, 2, 3, 4
    // instead of 2, 3, 4, 5.
    const int normals[18] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 5, 2, 3, 4};
    ASSERT_EQ(mazeFaces->normalIndex.getNum(), 18);
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(mazeFaces->normalIndex[i], normals[i]) << i;
    // Each face's normal points away from its box.
    for (int f = 0; f < 18; f++) {
        SbVec3f centre(0, 0, 0), boxCentre(0, 0, 0);
        for (int i = 0; i < 4; i++)
            centre += mazeCoords->point[mazeFaces->coordIndex[f * 5 + i]];
        for (int i = 0; i < 8; i++)
            boxCentre += mazeCoords->point[(f / 6) * 8 + i];
        EXPECT_GT((centre / 4 - boxCentre / 8).dot(mazeNormals[mazeFaces->normalIndex[f]]), 0) << f;
    }

    ASSERT_EQ(holeStrips->numVertices.getNum(), 1);
    EXPECT_EQ(holeStrips->numVertices[0], 16);
    ASSERT_EQ(holeCoords->point.getNum(), 16);
    // The middle of cell (2, 9) is 9 + 0.5 - 5.5 = 4 in x and -3 in z.
    const SbVec3f centre(9 - 5.0f, 0.04f, 2 - 5.0f);
    EXPECT_TRUE(holeCoords->point[0].equals(centre + SbVec3f(0, 0, 0.38f), 1e-5f));
    EXPECT_TRUE(holeCoords->point[15].equals(centre - SbVec3f(0, 0, 0.38f), 1e-5f));
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR((holeCoords->point[i] - centre).length(), 0.38f, 1e-5f) << i;
}

TEST_F(MazeGeometryTest, BuiltInMazesDrawEveryWallAndHole) {
    const int holes[3] = {16, 30, 52};
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE(n);
        loadBuiltInMaze(n);
        rebuildMazeGeometry();
        EXPECT_EQ(startRow * 100 + startColumn, 7);
        EXPECT_EQ(finishLocation, SbVec2s(10, 10));
        EXPECT_EQ(holeStrips->numVertices.getNum(), holes[n - 1]);
        EXPECT_EQ(holeCoords->point.getNum(), 16 * holes[n - 1]);
        // A box has eight points and six face normals, so both products equal 48 per box.
        EXPECT_EQ(mazeFaces->normalIndex.getNum() * 8, mazeCoords->point.getNum() * 6);
        // Every segment's middle lies in a box, and every box covers segments only.
        const std::vector<Box> boxes = wallBoxes();
        for (int i = 0; i < 12; i++)
            for (int j = 0; j < 11; j++) {
                // A segment's middle is half a cell from any crossing wall, which reaches only
                // 0.08 past its line, so a neighbour cannot cover it by mistake.
                EXPECT_EQ(covered(boxes, j + 0.5f - 5.5f, i - 5.5f), mazeRows[i][j] != 0) << "row " << i << "," << j;
                EXPECT_EQ(covered(boxes, i - 5.5f, j + 0.5f - 5.5f), mazeColumns[j][i] != 0) << "col " << j << "," << i;
            }
    }
}

} // namespace
