#include "ZiruruTest.h"

#include <cmath>
#include <vector>

namespace zirurutest {
namespace {

// Rotations compared by what they do to the axes (q and -q are one turn).
::testing::AssertionResult sameTurn(const SbRotation &a, const SbRotation &b) {
    const SbVec3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const SbVec3f &axis : axes) {
        SbVec3f u, v;
        a.multVec(axis, u);
        b.multVec(axis, v);
        ::testing::AssertionResult r = near(u, v);
        if (!r)
            return r << " for an axis";
    }
    return ::testing::AssertionSuccess();
}

SbVec3f turned(const SbRotation &r, const SbVec3f &v) {
    SbVec3f out;
    r.multVec(v, out);
    return out;
}

class SweepTest : public ZiruruTest {
  protected:
    std::vector<SbVec3f> row(int r) {
        std::vector<SbVec3f> out(kit->fullCrossSection->point.getNum());
        kit->loadRow(r, out.data());
        return out;
    }
    std::vector<SbVec2f> textureRow(int r) {
        std::vector<SbVec2f> out(kit->fullCrossSection->point.getNum());
        kit->loadTextureRow(r, out.data());
        return out;
    }
    std::vector<SbVec3f> fullProfile() const { return pointsOf(kit->fullProfile->point); }
    std::vector<SbVec3f> fullCrossSection() const { return pointsOf(kit->fullCrossSection->point); }
};

TEST_F(SweepTest, defaultKitSweepsTheSquareFromBottomToTop) {
    kit->initUpdateInfo();
    EXPECT_EQ(kit->profileHeight, 2.0f);
    EXPECT_EQ(kit->profileMinY, -1.0f);
    EXPECT_EQ(fullProfile().size(), 2u);
    EXPECT_TRUE(sameTurn(kit->spineKeyPointRotations[0], SbRotation::identity()));
    EXPECT_TRUE(sameTurn(kit->spineKeyPointRotations[1], SbRotation::identity()));
    SbRotation twist;
    kit->getTwistInfo(0.5f, twist);
    EXPECT_TRUE(sameTurn(twist, SbRotation::identity()));
    const std::vector<SbVec3f> bottom = row(0), top = row(1);
    const SbVec3f square[4] = {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(near(bottom[i], square[i] + SbVec3f(0, -1, 0)));
        EXPECT_TRUE(near(top[i], square[i] + SbVec3f(0, 1, 0)));
    }
}

TEST_F(SweepTest, rowIsTwistedScaledTurnedAndMoved) {
    // Radius 2 at the top, a quarter turn of twist there, a spine leaning
    // over to +x: the top row is the turned, doubled square at the spine's end.
    setCurve("profileCoords", {{1, 0, 0}, {2, 1, 0}});
    setCurve("twistCoords", {{0, 0, 0}, {float(M_PI / 2), 1, 0}});
    setCurve("spineCoords", {{0, 0, 0}, {3, 3, 0}});
    kit->initUpdateInfo();
    const SbRotation spine(SbVec3f(0, 1, 0), SbVec3f(1, 1, 0));
    const SbRotation quarter(SbVec3f(0, 1, 0), float(M_PI / 2));
    const std::vector<SbVec3f> top = row(1);
    const SbVec3f corner(1, 0, 1);
    EXPECT_TRUE(near(top[0], SbVec3f(3, 3, 0) + turned(spine, turned(quarter, corner) * 2)));
    EXPECT_TRUE(near(row(0)[0], turned(spine, corner)));
}

TEST_F(SweepTest, flatProfileHasHeightOneAndEveryRowAtTheStart) {
    setCurve("profileCoords", {{1, 0.5f, 0}, {2, 0.5f, 0}, {3, 0.5f, 0}});
    kit->initUpdateInfo();
    EXPECT_EQ(kit->profileHeight, 1.0f);
    for (int r = 0; r < 3; r++)
        EXPECT_TRUE(near(row(r)[0], SbVec3f(float(r + 1), -1, float(r + 1))));
}

TEST_F(SweepTest, bentSpineAddsARowAtItsKeyPoint) {
    // Arc length of the middle point: 1 of 3, so profile height -1 + 2/3.
    setCurve("spineCoords", {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}});
    kit->initUpdateInfo();
    const std::vector<SbVec3f> full = fullProfile();
    ASSERT_EQ(full.size(), 3u);
    EXPECT_TRUE(near(full[1], SbVec3f(1, -1 + 2.0f / 3, 0)));
    EXPECT_TRUE(near(row(1)[0] - row(1)[2], turned(kit->spineKeyPointRotations[1], SbVec3f(2, 0, 2))));
    // A profile point already at that height gets no second row.
    setCurve("profileCoords", {{1, -1, 0}, {1, -1 + 2.0f / 3, 0}, {1, 1, 0}});
    kit->initUpdateInfo();
    EXPECT_EQ(fullProfile().size(), 3u);
}

TEST_F(SweepTest, rowsAtKeyPointsRunWithEachProfileSegment) {
    // Spine key points at a quarter of the height each: an upward segment
    // takes the heights going up, a downward one going down, and a point
    // repeated on the spine gives its row once.
    setCurve("profileCoords", {{1, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    setCurve("spineCoords", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, {1, 2, 0}, {1, 3, 0}});
    kit->initUpdateInfo();
    const std::vector<SbVec3f> expected = {{1, 0, 0},    {1, 0.5f, 0}, {1, 1, 0},     {1, 1.5f, 0},   {1, 2, 0},
                                           {1.25f, 1.5f, 0}, {1.5f, 1, 0}, {1.75f, 0.5f, 0}, {2, 0, 0}};
    const std::vector<SbVec3f> full = fullProfile();
    ASSERT_EQ(full.size(), expected.size());
    for (size_t i = 0; i < full.size(); i++)
        EXPECT_TRUE(near(full[i], expected[i])) << "row " << i;
    // The rows sit on the spine where their heights say.
    SbVec3f point;
    SbRotation frame;
    kit->getSpineInfo(0.625f, point, frame);
    EXPECT_TRUE(near(point, SbVec3f(0.5f, 2, 0)));
}

TEST_F(SweepTest, spineFramesFollowTheBend) {
    setCurve("spineCoords", {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 2, 0}});
    kit->initUpdateInfo();
    const SbRotation *rot = kit->spineKeyPointRotations;
    // Local y is the tangent, local z the bend normal, kept towards +z.
    EXPECT_TRUE(near(turned(rot[0], SbVec3f(0, 1, 0)), SbVec3f(0, 1, 0)));
    EXPECT_TRUE(near(turned(rot[0], SbVec3f(0, 0, 1)), SbVec3f(0, 0, 1)));
    EXPECT_TRUE(near(turned(rot[1], SbVec3f(0, 1, 0)), SbVec3f(1, 2, 0) * (1 / std::sqrt(5.0f))));
    EXPECT_TRUE(near(turned(rot[2], SbVec3f(0, 1, 0)), SbVec3f(2, 1, 0) * (1 / std::sqrt(5.0f))));
    for (int k = 0; k < 4; k++)
        EXPECT_TRUE(near(turned(rot[k], SbVec3f(0, 0, 1)), SbVec3f(0, 0, 1))) << "frame " << k;
    EXPECT_TRUE(near(turned(rot[3], SbVec3f(0, 1, 0)), SbVec3f(1, 0, 0)));

    SbVec3f point;
    SbRotation frame;
    kit->getSpineInfo(2.0f, point, frame);
    EXPECT_EQ(point, SbVec3f(2, 2, 0));
    EXPECT_TRUE(sameTurn(frame, rot[3]));
    kit->getSpineInfo(-1.0f, point, frame);
    EXPECT_EQ(point, SbVec3f(0, 0, 0));
    kit->getSpineInfo(1.0f, point, frame);
    EXPECT_TRUE(near(point, SbVec3f(2, 2, 0)));
    EXPECT_TRUE(sameTurn(frame, rot[3]));
    const float length = 1 + std::sqrt(2.0f) + 1;
    kit->getSpineInfo(0.5f / length, point, frame);
    EXPECT_TRUE(near(point, SbVec3f(0, 0.5f, 0)));
    EXPECT_TRUE(sameTurn(frame, SbRotation::slerp(rot[0], rot[1], 0.5f)));
}

TEST_F(SweepTest, straightSpineHasOneFrameAlongIt) {
    setCurve("spineCoords", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    kit->initUpdateInfo();
    const SbRotation along(SbVec3f(0, 1, 0), SbVec3f(1, 0, 0));
    for (int k = 0; k < 4; k++)
        EXPECT_TRUE(sameTurn(kit->spineKeyPointRotations[k], along)) << "frame " << k;
}

TEST_F(SweepTest, spineWithoutLengthStandsUpright) {
    for (const std::vector<SbVec3f> &spine :
         {std::vector<SbVec3f>{{3, 3, 3}}, std::vector<SbVec3f>{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}},
          std::vector<SbVec3f>{}}) {
        setCurve("spineCoords", spine);
        kit->initUpdateInfo();
        EXPECT_EQ(kit->spineLength, 0.0f);
        SbVec3f point;
        SbRotation frame;
        kit->getSpineInfo(0.75f, point, frame);
        EXPECT_EQ(point, SbVec3f(0, 1.5f, 0));
        EXPECT_TRUE(sameTurn(frame, SbRotation::identity()));
        EXPECT_TRUE(near(row(1)[0], SbVec3f(1, 2, 1)));
    }
}

TEST_F(SweepTest, closedSpineEndsWithItsFirstFrame) {
    kit->spineClosed = 1;
    setCurve("spineCoords", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
    kit->initUpdateInfo();
    const SbRotation *rot = kit->spineKeyPointRotations;
    EXPECT_TRUE(sameTurn(rot[4], rot[0]));
    // The first tangent follows the chord from the point before the closing
    // one to the second point.
    EXPECT_TRUE(near(turned(rot[0], SbVec3f(0, 1, 0)), SbVec3f(1, -1, 0) * (1 / std::sqrt(2.0f))));
    EXPECT_TRUE(near(turned(rot[0], SbVec3f(0, 0, 1)), SbVec3f(0, 0, 1)));
}

struct SubdivisionCase {
    const char *name;
    bool profile; // else the cross section
    short minimum;
    size_t points;
    float piece; // length of the first piece
};

void PrintTo(const SubdivisionCase &c, std::ostream *os) { *os << c.name; }

class SubdivisionTest : public SweepTest, public ::testing::WithParamInterface<SubdivisionCase> {};

TEST_P(SubdivisionTest, cutsSegmentsIntoEqualPieces) {
    const SubdivisionCase &c = GetParam();
    if (c.profile)
        kit->minNumRows = c.minimum;
    else
        kit->minNumCols = c.minimum;
    const std::vector<SbVec3f> full = c.profile ? fullProfile() : fullCrossSection();
    ASSERT_EQ(full.size(), c.points);
    EXPECT_NEAR((full[1] - full[0]).length(), c.piece, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, SubdivisionTest,
    ::testing::Values(SubdivisionCase{"profileOfTwoPointsIntoFourRows", true, 4, 5, 0.5f},
                      SubdivisionCase{"profileAtTwoRowsStaysWhole", true, 2, 2, 2.0f},
                      // The square's three sides of 2, in steps of 6 / 8.
                      SubdivisionCase{"crossSectionIntoEighths", false, 8, 10, 0.75f},
                      SubdivisionCase{"crossSectionOfFourPointsAtFourStaysWhole", false, 4, 4, 2.0f},
                      // Huge requests are held to the largest subdivision.
                      SubdivisionCase{"hugeRowCountIsClamped", true, 32767,
                                      size_t(GeneralizedCylinder::MAX_SUBDIVISION) + 1,
                                      2.0f / GeneralizedCylinder::MAX_SUBDIVISION}),
    [](const ::testing::TestParamInfo<SubdivisionCase> &info) { return std::string(info.param.name); });

TEST_F(SweepTest, subdivisionEndsWhenAStepCannotMoveThePoint) {
    // Far from the origin a step of 1/16 is below the spacing of floats.
    setCurve("profileCoords", {{1, 1e8f, 0}, {1, 1e8f + 64, 0}});
    kit->minNumRows = 1000;
    EXPECT_LE(fullProfile().size(), size_t(1002));
    EXPECT_EQ(fullProfile().front(), SbVec3f(1, 1e8f, 0));
    EXPECT_EQ(fullProfile().back(), SbVec3f(1, 1e8f + 64, 0));
}

TEST_F(SweepTest, twistIsReadAgainstItsOwnHeightRange) {
    setCurve("twistCoords", {{0, 10, 0}, {1, 20, 0}});
    kit->initUpdateInfo();
    SbRotation twist;
    kit->getTwistInfo(0.5f, twist);
    EXPECT_TRUE(sameTurn(twist, SbRotation(SbVec3f(0, 1, 0), 0.5f)));
    kit->getTwistInfo(3.0f, twist); // clamped to the curve's top
    EXPECT_TRUE(sameTurn(twist, SbRotation(SbVec3f(0, 1, 0), 1.0f)));
    setCurve("twistCoords", {{0.7f, 0, 0}});
    kit->initUpdateInfo();
    kit->getTwistInfo(0.5f, twist);
    EXPECT_TRUE(sameTurn(twist, SbRotation::identity()));
}

// Curves lying wholly beyond 1e8 from the origin, above it or below: each
// is read against its own range, as near the origin.
TEST_F(SweepTest, curvesFarFromTheOriginAreReadAgainstTheirOwnRanges) {
    for (const float low : {2e8f, -4e8f}) {
        SCOPED_TRACE(low);
        const float high = low + 2e8f;
        setCurve("profileCoords", {{1, low, 0}, {2, high, 0}});
        setCurve("twistCoords", {{0, low, 0}, {1, high, 0}});
        setCurve("crossSectionCoords", {{low, 0, low}, {low, 0, high}, {high, 0, high}, {high, 0, low}});
        kit->initUpdateInfo();
        // The profile's rows run from the start of the spine to its end.
        EXPECT_EQ(textureRow(0)[0][1], 0.0f);
        EXPECT_EQ(textureRow(1)[0][1], 1.0f);
        SbRotation twist;
        kit->getTwistInfo(0.5f, twist);
        EXPECT_TRUE(sameTurn(twist, SbRotation(SbVec3f(0, 1, 0), 0.5f)));
        // The caps' texture covers the cross section's bounds.
        const std::vector<SbVec2f> cap = textureRow(-1);
        const SbVec2f corners[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(cap[i], corners[i]) << "corner " << i;
    }
}

TEST_F(SweepTest, flatTwistCurveGivesNumbers) {
    setCurve("twistCoords", {{0.5f, 0, 0}, {1.5f, 0, 0}});
    kit->initUpdateInfo();
    SbRotation twist;
    kit->getTwistInfo(0.5f, twist);
    EXPECT_TRUE(sameTurn(twist, SbRotation(SbVec3f(0, 1, 0), 0.5f)));
    const SoMFVec3f &coords = part("coords")->point;
    ASSERT_GT(coords.getNum(), 0);
    for (int i = 0; i < coords.getNum(); i++)
        for (int k = 0; k < 3; k++)
            ASSERT_TRUE(std::isfinite(coords[i][k])) << "point " << i;
}

TEST_F(SweepTest, textureRowsRunAroundAndUp) {
    kit->initUpdateInfo();
    const std::vector<SbVec2f> bottom = textureRow(0), top = textureRow(1), cap = textureRow(-1);
    const SbVec2f expectedBottom[4] = {{0, 0}, {1 / 3.0f, 0}, {2 / 3.0f, 0}, {1, 0}};
    const SbVec2f expectedCap[4] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(bottom[i][0], expectedBottom[i][0], 1e-6f);
        EXPECT_EQ(bottom[i][1], 0.0f);
        EXPECT_EQ(top[i][1], 1.0f);
        EXPECT_EQ(cap[i], expectedCap[i]) << "corner " << i;
    }
}

} // namespace
} // namespace zirurutest
