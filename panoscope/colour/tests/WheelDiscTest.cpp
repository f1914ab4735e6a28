// The colour wheel's disc: its size in the widget, its vertices and
// colours, the hue and saturation a pointer picks and the marker's place.

#include "colour/WheelDisc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WheelDisc, SizeSetsRadiusCentreAndRings) {
    WheelDisc disc;
    disc.resize(SbVec2s(100, 100));
    // The radius is half the smaller side less 9: 100 / 2 - 9 = 41, and for the 160 x 60 window
    // below 60 / 2 - 9 = 21.
    EXPECT_EQ(disc.getRadius(), 41);
    EXPECT_EQ(disc.getCentre()[0], 50);
    EXPECT_EQ(disc.getCentre()[1], 50);

    const SbVec2f *g = disc.getGeometry();
    EXPECT_EQ(g[0], SbVec2f(50, 50));
    // Ring 1 at a fifth of the radius, ring 5 at the rim; entry 8 is a
    // quarter turn, entry 32 closes the ring.
    EXPECT_NEAR(g[1][0], 50 + 8.2f, 1e-4);
    EXPECT_NEAR(g[1][1], 50, 1e-4);
    // Entry 0 is the centre and the rings follow one after another, so ring 5 starts after the
    // centre and four full rings. Each ring has 33 entries, numbered 0 to 32, the last repeating
    // the first.
    const SbVec2f *rim = g + 1 + 4 * WheelDisc::RING_ENTRIES;
    EXPECT_NEAR(rim[8][0], 50, 1e-3);
    EXPECT_NEAR(rim[8][1], 91, 1e-3);
    EXPECT_NEAR(rim[32][0], rim[0][0], 1e-3);
    EXPECT_NEAR(rim[32][1], rim[0][1], 1e-3);

    // The smaller side decides; the centre is the window's.
    disc.resize(SbVec2s(160, 60));
    EXPECT_EQ(disc.getRadius(), 21);
    EXPECT_EQ(disc.getCentre()[0], 80);
    EXPECT_EQ(disc.getCentre()[1], 30);
}

TEST(WheelDisc, ColoursGoRoundInHueAndOutInSaturation) {
    SbColor colors[WheelDisc::NUM_VERTICES];
    WheelDisc::makeWheelColors(colors, 0.5f);
    // The centre has saturation 0, which leaves a grey at the given value whatever the hue.
    EXPECT_EQ(colors[0], SbColor(0.5f, 0.5f, 0.5f));
    for (int ring = 1; ring <= WheelDisc::RINGS; ring++) {
        const SbColor *entries = colors + 1 + (ring - 1) * WheelDisc::RING_ENTRIES;
        // Samples entries around the ring, including the last one before it closes. Hue is k / 32,
        // so entry 16 is at 0.5.
        for (int k : {0, 5, 16, 31}) {
            float h, s, v;
            SbColor expected;
            expected.setHSVValue(k / 32.0f, 0.2f * ring, 0.5f);
            EXPECT_TRUE(entries[k].equals(expected, 1e-5f)) << "ring " << ring << " entry " << k;
            entries[k].getHSVValue(h, s, v);
            EXPECT_NEAR(s, 0.2f * ring, 1e-5);
        }
        // Compared exactly: the closing entry must match the first, or a seam would show where the
        // ring meets itself.
        EXPECT_EQ(entries[32], entries[0]);
    }
}

TEST(WheelDisc, PointerOffsetsGiveHueAndSaturation) {
    WheelDisc disc;
    disc.resize(SbVec2s(100, 100)); // radius 41
    struct Case {
        int dx, dy;
        float hue, saturation;
    } cases[] = {
        {0, 0, 0, 0},         // the centre
        {41, 0, 0, 1},        // the rim, right
        {0, 41, 0.25f, 1},    // up
        {-20, 0, 0.5f, 20.0f / 41},
        {0, -41, 0.75f, 1},
        {200, 200, 0.125f, 1}, // past the rim: saturation stays 1
        {-30, -30, 0.625f, 1},
    };
    for (const Case &c : cases) {
        // The starting hue and saturation differ from those of every case, so the first move
        // always has something to change, even the one to the centre, which writes 0 and 0.
        float hsv[3] = {0.9f, 0.9f, 0.4f};
        // Offsets count from the disc's centre with y upwards. (-30, -30) is 42.4 pixels out, more
        // than the radius of 41, so saturation is held at 1, and its direction of 225 degrees
        // gives hue 0.625.
        EXPECT_TRUE(disc.moveMarker(c.dx, c.dy, hsv)) << c.dx << "," << c.dy;
        EXPECT_NEAR(hsv[0], c.hue, 1e-5) << c.dx << "," << c.dy;
        EXPECT_NEAR(hsv[1], c.saturation, 1e-5) << c.dx << "," << c.dy;
        EXPECT_EQ(hsv[2], 0.4f) << "the value is kept";
        // The same place again changes nothing.
        EXPECT_FALSE(disc.moveMarker(c.dx, c.dy, hsv));
    }
}

TEST(WheelDisc, PressesCountWithinFivePixelsOfTheRim) {
    WheelDisc disc;
    disc.resize(SbVec2s(100, 100));
    // The limit is 41 + 5 = 46 and is itself excluded. It is a true distance, not a box: (33, -33)
    // is 46.7 pixels out and is refused although both offsets are below 46.
    EXPECT_TRUE(disc.acceptsPress(0, 0));
    EXPECT_TRUE(disc.acceptsPress(45, 0));
    EXPECT_FALSE(disc.acceptsPress(46, 0));
    EXPECT_TRUE(disc.acceptsPress(-32, 32)); // 45.25 from the centre
    EXPECT_FALSE(disc.acceptsPress(33, -33));
}

TEST(WheelDisc, AWidgetTooSmallForADiscIgnoresThePointer) {
    // Half of 19 is 9 in whole numbers, which leaves radius 0; a side of 1 gives -9. A radius of
    // zero or less must be caught before saturation is worked out as distance over radius.
    for (short side : {19, 18, 10, 1}) {
        WheelDisc disc;
        disc.resize(SbVec2s(side, side));
        EXPECT_LE(disc.getRadius(), 0) << side;
        EXPECT_FALSE(disc.acceptsPress(0, 0)) << side;
        float hsv[3] = {0.3f, 0.3f, 1};
        EXPECT_FALSE(disc.moveMarker(1, 1, hsv)) << side;
        EXPECT_EQ(hsv[0], 0.3f);
        EXPECT_EQ(hsv[1], 0.3f);
    }
    WheelDisc disc;
    // The smallest side that gives a disc: 20 / 2 - 9 = 1.
    disc.resize(SbVec2s(20, 20));
    EXPECT_EQ(disc.getRadius(), 1);
    EXPECT_TRUE(disc.acceptsPress(0, 0));
}

TEST(WheelDisc, MarkerSitsAtHueAndSaturationAndIsWhiteOnlyOnADarkWYSIWYGDisc) {
    WheelDisc disc;
    disc.resize(SbVec2s(100, 100));
    struct Case {
        float hsv[3];
        short x, y;
    } cases[] = {{{0, 0, 1}, 50, 50}, {{0.25f, 1, 1}, 50, 91}, {{0.5f, 0.5f, 1}, 30, 50}, {{0, 1, 1}, 91, 50}};
    for (const Case &c : cases) {
        short x, y;
        // The place is the centre plus saturation * radius in the direction of the hue. Hue 0.5 at
        // saturation 0.5 lies 20.5 pixels to the left, at 29.5, and is reported as 30.
        disc.markerPosition(c.hsv, x, y);
        EXPECT_EQ(x, c.x) << c.hsv[0] << " " << c.hsv[1];
        EXPECT_EQ(y, c.y) << c.hsv[0] << " " << c.hsv[1];
    }
    // A value of exactly 0.5 still counts as dark. Without WYSIWYG the marker stays black even for
    // a value of 0.1, because the disc does not show the value then.
    EXPECT_TRUE(WheelDisc::markerIsWhite(TRUE, 0.5f));
    EXPECT_FALSE(WheelDisc::markerIsWhite(TRUE, 0.6f));
    EXPECT_FALSE(WheelDisc::markerIsWhite(FALSE, 0.1f));
}

} // namespace
