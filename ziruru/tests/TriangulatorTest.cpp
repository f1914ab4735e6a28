/*
 * Checks how outlines lying in the y = 0 plane are cut into triangles, and the orientation,
 * crossing and inside tests that go with the cutting. Points and index lists are written as plain
 * vectors, turned into Inventor fields for the call and turned back for comparison. Polygons go in
 * as runs of indices separated by -1; triangles come out as three indices and a -1, so four
 * entries each. Failures are checked by return value, by the state of the output field and by the
 * exact text captured from standard output or standard error.
 */
#include "ziruru/Triangulator.h"
#include "testing/Slowdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

SoMFVec3f pointsOf(const std::vector<SbVec3f> &pts) {
    SoMFVec3f field;
    field.setValues(0, int(pts.size()), pts.data());
    return field;
}

// An empty vector leaves the field with no values and skips setValues, since data() of an empty
// vector may be null.
SoMFInt32 listOf(const std::vector<int32_t> &values) {
    SoMFInt32 field;
    field.setNum(0);
    if (!values.empty())
        field.setValues(0, int(values.size()), values.data());
    return field;
}

// Copies getNum() entries out, so that a failed EXPECT_EQ compares and prints element by element.
std::vector<int32_t> valuesOf(const SoMFInt32 &field) {
    return std::vector<int32_t>(field.getValues(0), field.getValues(0) + field.getNum());
}

// The indices in polygons and expected both refer to points.
struct TriangulationCase {
    const char *name;
    std::vector<SbVec3f> points;
    std::vector<int32_t> polygons;
    std::vector<int32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; otherwise a failing case is shown as raw bytes.
void PrintTo(const TriangulationCase &c, std::ostream *os) { *os << c.name; }

class TriangulatorCases : public ::testing::TestWithParam<TriangulationCase> {};

TEST_P(TriangulatorCases, GivesTheExpectedTriangles) {
    const TriangulationCase &c = GetParam();
    SoMFVec3f points = pointsOf(c.points);
    SoMFInt32 result;
    EXPECT_TRUE(Triangulator::triangulate(points, listOf(c.polygons), result));
    EXPECT_EQ(valuesOf(result), c.expected);
}

// The turning sense is as seen from +y, with x to the right and z towards the viewer: SQUARE_CCW
// goes bottom right, top right, top left, bottom left. L_SHAPE and T_SHAPE run clockwise in their
// listed order.
const std::vector<SbVec3f> SQUARE_CCW = {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}};
const std::vector<SbVec3f> SQUARE_CW = {{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
const std::vector<SbVec3f> L_SHAPE = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
const std::vector<SbVec3f> T_SHAPE = {{0, 0, 0}, {4, 0, 0}, {4, 0, 1}, {3, 0, 1},
                                      {3, 0, 3}, {1, 0, 3}, {1, 0, 1}, {0, 0, 1}};

// The expected lists fix the order of the triangles and the first corner of each, not just the
// area covered. The counter-clockwise square is read backwards as 3 2 1 0 and then cut like the
// clockwise one. In the T, points 3 and 6 lie on the line z = 1 between 7 and 2, so eight corners
// give four triangles instead of six. The case names become test names and must be unique, with
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Outlines, TriangulatorCases,
    ::testing::Values(
        TriangulationCase{"counterClockwiseSquareIsReversed", SQUARE_CCW, {0, 1, 2, 3, -1}, {3, 1, 0, -1, 3, 2, 1, -1}},
        TriangulationCase{"clockwiseSquare", SQUARE_CW, {0, 1, 2, 3, -1}, {0, 2, 3, -1, 0, 1, 2, -1}},
        TriangulationCase{"lShape",
                          L_SHAPE,
                          {0, 1, 2, 3, 4, 5, -1},
                          {0, 4, 5, -1, 0, 1, 2, -1, 0, 2, 3, -1, 0, 3, 4, -1}},
        TriangulationCase{"tShapeDropsPointsLeftOnAStraightEdge",
                          T_SHAPE,
                          {3, 4, 5, 6, 7, 0, 1, 2, -1},
                          {7, 1, 2, -1, 3, 4, 5, -1, 3, 5, 6, -1, 7, 0, 1, -1}},
        TriangulationCase{"emptySeparatorsVanish", SQUARE_CW, {-1, 0, 1, 2, 3, -1, -1}, {0, 2, 3, -1, 0, 1, 2, -1}},
        TriangulationCase{"twoPointPolygonVanishes", SQUARE_CW, {0, 1, -1, 0, 1, 2, 3, -1}, {0, 2, 3, -1, 0, 1, 2, -1}},
        TriangulationCase{"lastPolygonWithoutEndMark", SQUARE_CW, {0, 1, 2, 3}, {0, 2, 3, -1, 0, 1, 2, -1}},
        // Three corners are oriented like every cut triangle.
        TriangulationCase{"counterClockwiseTriangleIsReversed", SQUARE_CCW, {0, 1, 2, -1}, {2, 1, 0, -1}},
        TriangulationCase{"clockwiseTriangleIsKept", SQUARE_CW, {0, 1, 2, -1}, {0, 1, 2, -1}}),
    [](const ::testing::TestParamInfo<TriangulationCase> &info) { return std::string(info.param.name); });

TEST(Triangulator, everyTriangleRunsClockwise) {
    SoMFVec3f points = pointsOf(T_SHAPE);
    SoMFInt32 result;
    // The T is passed backwards, so it runs counter-clockwise and the triangles must come out
    // turned round.
    ASSERT_TRUE(Triangulator::triangulate(points, listOf({7, 6, 5, 4, 3, 2, 1, 0, -1}), result));
    // This has to stop the test on failure: the loop steps by four and reads three indices at each
    // step, which an incomplete group would push past the end.
    ASSERT_EQ(result.getNum() % 4, 0);
    for (int i = 0; i < result.getNum(); i += 4)
        EXPECT_TRUE(Triangulator::clockWiseTest(points, result, i, 3)) << "triangle at " << i;
}

TEST(Triangulator, pointOffThePlaneFailsAndLeavesTheOutput) {
    std::vector<SbVec3f> pts = SQUARE_CW;
    pts.push_back(SbVec3f(5, 0.0001f, 5)); // not even indexed
    SoMFVec3f points = pointsOf(pts);
    // Filled beforehand, so an output left alone can be told from one that was cleared.
    SoMFInt32 result = listOf({7, 7, 7});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Triangulator::triangulate(points, listOf({0, 1, 2, 3, -1}), result));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Error in triangulation: not all points \n  lie in the y = 0 plane\n");
    EXPECT_EQ(valuesOf(result), (std::vector<int32_t>{7, 7, 7}));
}

TEST(Triangulator, selfCrossingOutlineReportsOnStandardOutput) {
    // A star of crossing edges: no corner gives an ear.
    SoMFVec3f points = pointsOf({{1, 0, 2}, {0, 0, 0}, {2, 0, 3}, {3, 0, 1}, {0, 0, 3}});
    SoMFInt32 result;
    testing::internal::CaptureStdout();
    int ok = Triangulator::triangulate(points, listOf({0, 1, 2, 3, 4, -1}), result);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "Error: could not triangulate this polygon\nIt may look funny!\n");
    // Five corner indices and the closing -1.
    EXPECT_EQ(result.getNum(), 6); // the unfinished polygon stays a polygon
}

// Outlines of many corners, as a file can hold: a clean one is cut in full,
// a tangled one gives up soon instead of holding the window for minutes.
TEST(Triangulator, largeOutlinesEndInBoundedTime) {
    struct Case {
        const char *what;
        int corners;
        bool tangled;
    } cases[] = {{"clean, 2000 corners", 2000, false}, {"tangled, 20000 corners", 20000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SbVec3f> pts;
        std::vector<int32_t> ring;
        uint32_t seed = 12345;
        // The 32-bit seed wraps around; its upper 24 bits divided by 2^24 give a float in [0, 1)
        // without rounding. The fixed seed repeats the same sequence for each case.
        auto random = [&] { return float((seed = seed * 1103515245u + 12345u) >> 8) / float(1 << 24); };
        for (int i = 0; i < c.corners; i++) {
            // A ring of jagged radius is simple; corners anywhere in a square cross everywhere.
            const float a = 6.2831853f * float(i) / float(c.corners), r = 1 + 0.5f * random();
            pts.push_back(c.tangled ? SbVec3f(random(), 0, random()) : SbVec3f(r * std::cos(a), 0, r * std::sin(a)));
            ring.push_back(i);
        }
        ring.push_back(-1);
        SoMFVec3f points = pointsOf(pts);
        SoMFInt32 result;
        testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        const int ok = Triangulator::triangulate(points, listOf(ring), result);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        testing::internal::GetCapturedStdout();
        // Compares an int with a bool, so success must be exactly 1 and not just nonzero.
        EXPECT_EQ(ok, !c.tangled);
        if (!c.tangled) {
            // A simple outline of n corners gives n - 2 triangles of four entries, here 4 * 1998 =
            // 7992. A corner dropped from a straight edge would make it shorter.
            EXPECT_EQ(result.getNum(), 4 * (c.corners - 2));
        }
        // Unbounded, the tangled outline takes minutes (well under a second
        // bounded, in a plain run).
        EXPECT_LT(seconds, 20.0 * suitetest::runSlowdown());
    }
}

TEST(Triangulator, orientation) {
    SoMFVec3f ccw = pointsOf(SQUARE_CCW), cw = pointsOf(SQUARE_CW);
    SoMFInt32 square = listOf({0, 1, 2, 3});
    EXPECT_FALSE(Triangulator::clockWiseTest(ccw, square, 0, 4));
    EXPECT_TRUE(Triangulator::clockWiseTest(cw, square, 0, 4));
    // The start offset skips the leading 9, which is no valid index into the four points.
    EXPECT_TRUE(Triangulator::clockWiseTest(cw, listOf({9, 0, 1, 2, 3}), 1, 4));
}

TEST(Triangulator, orientationAtAStraightCornerIsANumber) {
    // At the middle corner the two unit vectors are exactly opposite, and
    // their rounded dot product lies just below -1.
    const SbVec3f d(0.1f, 0, 6 * 0.1f);
    SoMFVec3f points = pointsOf({-d, {0, 0, 0}, d, {-1, 0, 0.5f}});
    // Reversing the order must flip the answer. Were the angle NaN, comparisons with it would be
    // false both ways and the two answers would agree.
    EXPECT_NE(Triangulator::clockWiseTest(points, listOf({0, 1, 2, 3}), 0, 4),
              Triangulator::clockWiseTest(points, listOf({3, 2, 1, 0}), 0, 4));
}

TEST(Triangulator, segmentCrossing) {
    SoMFVec3f points = pointsOf({{0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, {1, 0, 1}, {4, 0, 4}});
    // Here 0 means the segments cross, at (1, 0, 1), and 1 means they do not.
    EXPECT_EQ(Triangulator::triangEdgeTest(points, 0, 1, 2, 3), 0);
    EXPECT_EQ(Triangulator::triangEdgeTest(points, 0, 2, 1, 3), 1); // parallel
    EXPECT_EQ(Triangulator::triangEdgeTest(points, 2, 3, 4, 5), 1); // touching at an end
}

TEST(Triangulator, pointInTriangle) {
    SoMFVec3f points = pointsOf({{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {1, 0, 1}, {3, 0, 3}, {2, 0, 0}});
    // The corners 0, 2, 1 run clockwise, as the test needs. Their long edge is x + z = 4, so point
    // 3 with sum 2 is inside and point 4 with sum 6 is outside.
    EXPECT_EQ(Triangulator::triangInsideTest(points, 3, 0, 2, 1), 1);
    EXPECT_EQ(Triangulator::triangInsideTest(points, 4, 0, 2, 1), 0);
    EXPECT_EQ(Triangulator::triangInsideTest(points, 5, 0, 2, 1), 0); // on an edge
    EXPECT_EQ(Triangulator::triangInsideTest(points, 3, 0, 1, 2), 0); // other orientation
}

} // namespace
