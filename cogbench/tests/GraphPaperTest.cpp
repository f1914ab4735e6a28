// Graph paper: the paper quad and the unit grid for given bounds.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "workspace/GraphPaper.h"

#include <Inventor/nodekits/SoAppearanceKit.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using GraphPaperTest = CogbenchTest;

// The unit grid copied out of the paper's parts: points holds the line ends in pairs and counts
// the vertices per line, so counts.size() is the number of lines.
struct Grid {
    std::vector<SbVec3f> points;
    std::vector<int> counts;
};

// Reads the fields at the moment of the call, so a grid taken earlier does not follow later
// changes to the bounds. Both parts must be present.
Grid gridOf(GraphPaper *paper) {
    Grid grid;
    SoCoordinate3 *coords = partOf<SoCoordinate3>(paper, "lineCoordinate3");
    for (int i = 0; i < coords->point.getNum(); i++)
        grid.points.push_back(coords->point[i]);
    SoLineSet *lines = partOf<SoLineSet>(paper, "lineLineSet");
    for (int i = 0; i < lines->numVertices.getNum(); i++)
        grid.counts.push_back(lines->numVertices[i]);
    return grid;
}

// The default bounds run from -4 to 4 on both axes, which gives 4 - (-4) + 1 = 9 lines each way,
// 18 lines and 36 points in all.
TEST_F(GraphPaperTest, DefaultsGiveNineLinesEachWay) {
    Held<GraphPaper> paper;
    SoCoordinate3 *corners = partOf<SoCoordinate3>(paper.get(), "paperCoordinate3");
    ASSERT_EQ(corners->point.getNum(), 4);
    EXPECT_EQ(corners->point[0], SbVec3f(-4, 0, -4));
    EXPECT_EQ(corners->point[1], SbVec3f(-4, 0, 4));
    EXPECT_EQ(corners->point[2], SbVec3f(4, 0, 4));
    EXPECT_EQ(corners->point[3], SbVec3f(4, 0, -4));
    SoFaceSet *face = partOf<SoFaceSet>(paper.get(), "paperFaceSet");
    ASSERT_EQ(face->numVertices.getNum(), 1);
    // In Inventor, -1 stands for all remaining vertices, so the four corners form one face.
    EXPECT_EQ(face->numVertices[0], -1);

    Grid grid = gridOf(paper.get());
    ASSERT_EQ(grid.points.size(), 36u);
    EXPECT_EQ(grid.counts, std::vector<int>(18, 2));
    // The nine lines of constant z come first and fill points 0 to 17; the lines of constant x
    // start at 18. For i = 0 the pairs are (-4, 0, -4) to (4, 0, -4) and (-4, 0, -4) to (-4, 0,
    // 4).
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(grid.points[2 * i], SbVec3f(-4, 0, float(i - 4)));
        EXPECT_EQ(grid.points[2 * i + 1], SbVec3f(4, 0, float(i - 4)));
        EXPECT_EQ(grid.points[18 + 2 * i], SbVec3f(float(i - 4), 0, -4));
        EXPECT_EQ(grid.points[18 + 2 * i + 1], SbVec3f(float(i - 4), 0, 4));
    }
    EXPECT_EQ(partOf<SoTranslation>(paper.get(), "paperHeightPlacer")->translation.getValue(),
              SbVec3f(0, 0, 0));
    EXPECT_EQ(partOf<SoTranslation>(paper.get(), "lineHeightPlacer")->translation.getValue(),
              SbVec3f(0, 0.01f, 0));
    EXPECT_EQ(partOf<SoNormalBinding>(paper.get(), "lineNormalBinding")->value.getValue(),
              SoNormalBinding::OVERALL);
    EXPECT_EQ(partOf<SoNormal>(paper.get(), "lineNormal")->vector[0], SbVec3f(0, 1, 0));
}

// Lines stand on the whole numbers inside the bounds (truncated towards
// zero); a huge or broken bound gives no lines where it would be needed,
// since the grid must stay bounded.
TEST_F(GraphPaperTest, GridFollowsTruncatedBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A count is last - first + 1 after truncation: -3.5 to 2.7 becomes -3 to 2, so 6 lines of
    // constant x. From -1000 to 999 there are 2000 lines, which are still made; -1000 to 1000
    // would need 2001 and gives none. Reversed bounds make the count zero or less, so that
    // direction stays empty.
    struct Case {
        const char *name;
        float l, r, n, f;
        int constZ, constX;    // lines of constant z, then of constant x
        float firstX, lastX;   // ends of the lines of constant z
        float firstZ, lastZ;   // ends of the lines of constant x
    } cases[] = {
        {"fractional", -3.5f, 2.7f, 4, -4, 9, 6, -3, 2, -4, 4},
        {"one line of x", -0.5f, 0.5f, 1, -1, 3, 1, 0, 0, -1, 1},
        {"reversed x", 2, 1, 1, -1, 3, 0, 2, 1, -1, 1},
        {"reversed both", 2, 1, -1, 1, 0, 0, 0, 0, 0, 0},
        {"huge left", -1e9f, 4, 4, -4, 9, 0, -1e9f, 4, 0, 0},
        {"just within cap", -1000, 999, 1, -1, 3, 2000, -1000, 999, -1, 1},
        {"just past cap", -1000, 1000, 1, -1, 3, 0, -1000, 1000, 0, 0},
        {"infinite right", -4, inf, 4, -4, 0, 0, 0, 0, 0, 0},
        {"NaN far", -4, 4, 4, nan, 0, 0, 0, 0, 0, 0},
    };
    // One paper goes through all the cases, so the grid must also recover from being empty: nine
    // lines of constant z follow the case that had none.
    Held<GraphPaper> paper;
    for (const Case &c : cases) {
        paper->left = c.l;
        paper->right = c.r;
        paper->near = c.n;
        paper->far = c.f;
        Grid grid = gridOf(paper.get());
        ASSERT_EQ(grid.counts.size(), size_t(c.constZ + c.constX)) << c.name;
        // A wrong size ends the test here, because the indexing below relies on these counts.
        ASSERT_EQ(grid.points.size(), 2 * grid.counts.size()) << c.name;
        if (c.constZ > 0) {
            EXPECT_EQ(grid.points[0][0], c.firstX) << c.name;
            EXPECT_EQ(grid.points[1][0], c.lastX) << c.name;
        }
        if (c.constX > 0) {
            // Lines of constant x follow those of constant z, two points each: with constZ = 9 the
            // first one starts at point 18.
            const SbVec3f &first = grid.points[2 * c.constZ];
            const SbVec3f &second = grid.points[2 * c.constZ + 1];
            EXPECT_EQ(first[0], c.firstX) << c.name;
            EXPECT_EQ(first[2], c.firstZ) << c.name;
            EXPECT_EQ(second[2], c.lastZ) << c.name;
        }
    }
}

// The paper quad keeps the fractional bounds, -3.5 and 2.7, where the grid truncates them to -3
// and 2.
TEST_F(GraphPaperTest, PaperCoversExactBounds) {
    Held<GraphPaper> paper;
    paper->left = -3.5f;
    paper->right = 2.7f;
    SoCoordinate3 *corners = partOf<SoCoordinate3>(paper.get(), "paperCoordinate3");
    EXPECT_EQ(corners->point[0], SbVec3f(-3.5f, 0, -4));
    EXPECT_EQ(corners->point[2], SbVec3f(2.7f, 0, 4));
    paper->paperHeight = 0.5f;
    paper->lineHeight = 0.7f;
    EXPECT_EQ(partOf<SoTranslation>(paper.get(), "paperHeightPlacer")->translation.getValue(),
              SbVec3f(0, 0.5f, 0));
    EXPECT_EQ(partOf<SoTranslation>(paper.get(), "lineHeightPlacer")->translation.getValue(),
              SbVec3f(0, 0.7f, 0));
}

TEST_F(GraphPaperTest, ReadFromFileWithHugeBoundStaysBounded) {
    Held<SoSeparator> scene(suitetest::readScene("GraphPaper { left -1e9 }"));
    ASSERT_EQ(scene->getNumChildren(), 1);
    GraphPaper *paper = static_cast<GraphPaper *>(scene->getChild(0));
    EXPECT_FLOAT_EQ(paper->left.getValue(), -1e9f);
    Grid grid = gridOf(paper);
    // The nine lines of constant z remain; the lines of constant x, about a billion of them, are
    // left out.
    EXPECT_EQ(grid.counts.size(), 9u);
}

TEST_F(GraphPaperTest, DisconnectedPaperIgnoresChangesUntilReconnected) {
    Held<GraphPaper> paper;
    // setUpConnections returns the state before the call: TRUE here, since a new paper is
    // connected, and FALSE at the reconnection below.
    EXPECT_TRUE(paper->setUpConnections(FALSE, FALSE));
    paper->left = -1;
    EXPECT_EQ(gridOf(paper.get()).counts.size(), 18u);
    EXPECT_FALSE(paper->setUpConnections(TRUE, FALSE));
    // Reconnecting brings in the bound set meanwhile: x from -1 to 4 gives 6 lines, plus 9 of
    // constant z.
    EXPECT_EQ(gridOf(paper.get()).counts.size(), 15u);
}

TEST_F(GraphPaperTest, RemovedPartsAreSkipped) {
    Held<GraphPaper> paper;
    // Empties the part through its field, found by name. The paper must then still update the
    // parts that remain.
    static_cast<SoSFNode *>(paper->getField("lineCoordinate3"))->setValue(nullptr);
    paper->left = -2;
    // x from -2 to 4 gives 7 lines, plus 9 of constant z.
    EXPECT_EQ(partOf<SoLineSet>(paper.get(), "lineLineSet")->numVertices.getNum(), 16);
    EXPECT_EQ(partOf<SoCoordinate3>(paper.get(), "paperCoordinate3")->point[0], SbVec3f(-2, 0, -4));
}

TEST_F(GraphPaperTest, AppearancesComeFromResourceNodes) {
    // The named nodes are made before the paper, and Held keeps them alive, since Inventor's name
    // lookup holds no reference of its own.
    Held<SoSeparator> resources(suitetest::readScene(
        "DEF graphPaperPaperAppearance AppearanceKit { }\n"
        "DEF graphPaperLineAppearance AppearanceKit { }\n"));
    Held<GraphPaper> paper;
    EXPECT_EQ(partOf(paper.get(), "paperAppearance"), SoNode::getByName("graphPaperPaperAppearance"));
    EXPECT_EQ(partOf(paper.get(), "lineAppearance"), SoNode::getByName("graphPaperLineAppearance"));
}

TEST_F(GraphPaperTest, MissingAppearancesLeaveTheirPartsEmpty) {
    Held<GraphPaper> paper;
    EXPECT_EQ(partOf(paper.get(), "paperAppearance"), nullptr);
    EXPECT_EQ(partOf(paper.get(), "lineAppearance"), nullptr);
}

} // namespace
