/*
 * Checks when the segment that joins a curve's last point to its first is shown, and that it keeps
 * up with the ziruru it follows. Scenes are read from text, so flags and points arrive as a file
 * would bring them, and the tests then call follow and ask isShown. Each ziruru comes with a
 * reference that the test has to give back, while the fixture owns the segment.
 */
#include "ZiruruTest.h"

#include "ziruru/ClosingSegment.h"

#include <Inventor/nodes/SoSeparator.h>

#include <string>

namespace zirurutest {
namespace {

// A scene of one ziruru whose cross section has the given points and flag,
// as a file may hold it; the kit is referenced.
GeneralizedCylinder *readWithSection(int closed, const std::string &points) {
    SoSeparator *root = suitetest::readScene("#Inventor V2.0 ascii\nGeneralizedCylinder { crossSectionClosed " +
                                             std::to_string(closed) + " crossSectionCoords Coordinate3 { point [ " +
                                             points + " ] } }\n");
    if (!root)
        return nullptr;
    root->ref();
    GeneralizedCylinder *ziruru = nullptr;
    if (root->getNumChildren() == 1 && root->getChild(0)->isOfType(GeneralizedCylinder::getClassTypeId())) {
        ziruru = static_cast<GeneralizedCylinder *>(root->getChild(0));
        // Taken before the root is let go, because the root's unref deletes the root and with it a
        // child that nobody else holds.
        ziruru->ref();
    }
    root->unref();
    return ziruru;
}

// Looks for this very node, so a copy with equal points does not count. The path belongs to the
// action and is gone when this returns, hence the bare comparison with null.
bool holds(SoNode *scene, SoNode *node) {
    SoSearchAction search;
    search.setNode(node);
    search.apply(scene);
    return search.getPath() != nullptr;
}

// Four corners without the first one repeated at the end, so a nonzero flag leaves a gap from
// point 3 back to point 0.
const char *const SQUARE = "1 0 1, -1 0 1, -1 0 -1, 1 0 -1";

class ClosingSegmentTest : public ZiruruTest {
  protected:
    void SetUp() override {
        ZiruruTest::SetUp();
        closing = new ClosingSegment;
    }
    void TearDown() override {
        // The segment goes before the base class tears down what it set up, the reverse of the
        // order in SetUp.
        delete closing;
        ZiruruTest::TearDown();
    }
    ClosingSegment *closing = nullptr;
};

TEST_F(ClosingSegmentTest, showsTheClosingOnlyWhereTheCurveLeavesItOut) {
    const struct {
        int closed;
        const char *points;
        bool shown;
    } cases[] = {
        {1, SQUARE, true},
        {2, SQUARE, true}, // any nonzero flag closes the sweep
        {0, SQUARE, false},
        {1, "1 0 1, -1 0 1, -1 0 -1, 1 0 -1, 1 0 1", false}, // the curve closes itself
        {1, "1 0 1, -1 0 1", false},
    };
    // With two points the way back would lie on the line already drawn, so the last case expects
    // nothing although its flag is set.
    for (const auto &c : cases) {
        GeneralizedCylinder *ziruru = readWithSection(c.closed, c.points);
        ASSERT_NE(ziruru, nullptr) << c.points;
        closing->follow(ziruru, "crossSectionCoords", &GeneralizedCylinder::crossSectionClosed);
        EXPECT_EQ(closing->isShown(), c.shown) << c.closed << ": " << c.points;
        if (c.shown) {
            EXPECT_EQ(closing->from(), 3);
            EXPECT_EQ(closing->to(), 0);
            // The segment has to draw from the ziruru's own coordinate node, so that moving a
            // point moves the segment's end too.
            EXPECT_TRUE(holds(closing->getRoot(), ziruru->getPart("crossSectionCoords", FALSE)));
        }
        // Lets go of the ziruru before its reference is dropped, which keeps this test apart from
        // the case where a followed ziruru goes away.
        closing->follow(nullptr, "crossSectionCoords", &GeneralizedCylinder::crossSectionClosed);
        ziruru->unref();
    }
}

TEST_F(ClosingSegmentTest, followsTheZiruruAndOutlivesIt) {
    GeneralizedCylinder *ziruru = readWithSection(1, SQUARE);
    ASSERT_NE(ziruru, nullptr);
    closing->follow(ziruru, "crossSectionCoords", &GeneralizedCylinder::crossSectionClosed);
    ASSERT_TRUE(closing->isShown());
    // Another curve's flag is not this one's.
    closing->follow(ziruru, "profileCoords", &GeneralizedCylinder::profileClosed);
    EXPECT_FALSE(closing->isShown());
    closing->follow(ziruru, "crossSectionCoords", &GeneralizedCylinder::crossSectionClosed);
    // No sensor queue is run between the change and the check, so the segment has to answer for
    // the new flag at once.
    ziruru->crossSectionClosed = 0;
    EXPECT_FALSE(closing->isShown());
    ziruru->crossSectionClosed = 2;
    EXPECT_TRUE(closing->isShown());
    // A new point: the point-editing rule puts the first point after it,
    // and the curve closes itself.
    SoCoordinate3 *section = static_cast<SoCoordinate3 *>(ziruru->getPart("crossSectionCoords", FALSE));
    // Index 4 is one past the last corner, so this appends. The rule then adds 1 0 1 at index 5,
    // which makes six points with the last equal to the first.
    section->point.set1Value(4, SbVec3f(2, 0, 0));
    ASSERT_EQ(section->point.getNum(), 6);
    EXPECT_FALSE(closing->isShown());
    // Gives back the test's reference while the ziruru is still being followed. After that isShown
    // has to answer false without reaching into a ziruru that may be gone.
    ziruru->unref();
    EXPECT_FALSE(closing->isShown());
}

} // namespace
} // namespace zirurutest
