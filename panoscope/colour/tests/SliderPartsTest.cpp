// The GL sliders' parts that need no window: the callback list, where the
// track and thumb lie, and the colour ramps of the channel sliders.

#include "colour/ColorRamp.h"
#include "colour/MyFloatCallbackList.h"
#include "colour/SliderTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Serves as the user data of the callbacks below. Each registered entry carries a pointer to one
// log, so the logs show which entries ran, in which order and with which value.
struct Calls {
    std::vector<std::string> log;
};
// std::to_string prints a float with six decimals, so a call with 0.5f logs "first 0.500000". The
// expected strings below depend on that format.
void first(void *data, float v) { static_cast<Calls *>(data)->log.push_back("first " + std::to_string(v)); }
void second(void *data, float v) { static_cast<Calls *>(data)->log.push_back("second " + std::to_string(v)); }

TEST(FloatCallbackList, CallsInOrderAndRemovesOnlyTheMatchingEntry) {
    Calls a, b;
    MyFloatCallbackList list;
    list.addCallback(first, &a);
    // An entry without a function is not stored: four calls to addCallback leave a count of three,
    // and invokeCallbacks has no null function to call.
    list.addCallback(NULL, &a);
    list.addCallback(second, &a);
    list.addCallback(first, &b);
    EXPECT_EQ(list.getNumCallbacks(), 3);

    list.invokeCallbacks(0.5f);
    EXPECT_EQ(a.log, (std::vector<std::string>{"first 0.500000", "second 0.500000"}));
    EXPECT_EQ(b.log, (std::vector<std::string>{"first 0.500000"}));

    // Same function, other user data: only b's entry goes.
    list.removeCallback(first, &b);
    // This pair was never added. The function matches an entry of a and the user data matched the
    // entry just removed, so a removal that compared only one of the two would take the wrong
    // entry.
    list.removeCallback(second, &b);
    a.log.clear();
    b.log.clear();
    list.invokeCallbacks(1);
    // Both entries of a survive the two removals, while b's log stays empty because its only entry
    // is gone.
    EXPECT_EQ(a.log.size(), 2u);
    EXPECT_TRUE(b.log.empty());
}

TEST(SliderTrack, ThumbPlaceAndPointerValueFollowTheWindowWidth) {
    SliderTrack track;
    // The track starts at pixel 8 and ends 9 short of the window's size: 110 - 9 = 101 across and
    // 25 - 9 = 16 up.
    track.resize(SbVec2s(110, 25));
    EXPECT_EQ(track.xMax, 101);
    EXPECT_EQ(track.yMax, 16);

    struct Case {
        float value;
        short centre;
    } cases[] = {{0, 8}, {0.5f, 54}, {1, 101}, {0.999f, 100}};
    // The centre is 8 + value * 93, cut down to a whole pixel. Value 0.5 gives 54.5 and lands on
    // 54; 0.999 gives 100.9 and lands on 100, so only a full 1 reaches 101.
    for (const Case &c : cases) {
        track.placeThumb(c.value);
        EXPECT_EQ(track.thumbCentre, c.centre) << c.value;
        EXPECT_EQ(track.thumbXMin, c.centre - 7);
        EXPECT_EQ(track.thumbXMax, c.centre + 7);
    }
    // The way back from pointer to value: the second argument is the distance between the grab
    // point and the thumb's centre, taken off before scaling. In the last check below, 57 - 3 - 8
    // = 46 pixels out of 93.
    EXPECT_FLOAT_EQ(track.valueAt(8, 0), 0);
    EXPECT_FLOAT_EQ(track.valueAt(101, 0), 1);
    // A drag that grabbed the thumb 3 pixels right of its centre.
    EXPECT_FLOAT_EQ(track.valueAt(57, 3), 46.0f / 93);

    SliderTrack narrow;
    // A width of 17 puts the right end at 17 - 9 = 8, the same pixel as the left end. With a span
    // of zero there is nothing to divide by, so callers need hasTrack to tell them.
    narrow.resize(SbVec2s(17, 25));
    EXPECT_FALSE(narrow.hasTrack());
    EXPECT_TRUE(track.hasTrack());
}

TEST(SliderTrack, OnlyPointsStrictlyInsideTheThumbGrabIt) {
    SliderTrack track;
    track.resize(SbVec2s(110, 25));
    track.placeThumb(0.5f); // thumb x 47..61, y 1..13
    // (54, 7) is the middle of the thumb and (48, 2) the first pixel inside its lower left corner.
    // The four points after them lie exactly on one edge each and must not count.
    EXPECT_TRUE(track.insideThumb(54, 7));
    EXPECT_TRUE(track.insideThumb(48, 2));
    EXPECT_FALSE(track.insideThumb(47, 7));
    EXPECT_FALSE(track.insideThumb(61, 7));
    EXPECT_FALSE(track.insideThumb(54, 1));
    EXPECT_FALSE(track.insideThumb(54, 13));
}

// Opens the ramp's protected steps to the tests.
class Ramp : public ColorRamp {
  public:
    explicit Ramp(Type type) : ColorRamp(type) {}
    using ColorRamp::changeBaseColor;
    using ColorRamp::changeWYSIWYG;
    using ColorRamp::makeRampGeometry;
    // Sets the base colour where the slider's value does not matter: 0 goes in as the current
    // value, and the value handed back through the reference is dropped.
    void setBase(float c0, float c1, float c2) {
        const float c[3] = {c0, c1, c2};
        float ignored;
        changeBaseColor(c, 0, ignored);
    }
};

// Compares with a small tolerance because the HSV conversions work in floats. The text passed in
// names the table row, since a failure inside a loop would otherwise not tell which case it came
// from.
void expectColor(const SbColor &actual, const SbColor &expected, const std::string &what) {
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " component " << i;
}

SbColor hsv(float h, float s, float v) {
    SbColor c;
    c.setHSVValue(h, s, v);
    return c;
}

TEST(ColorRamp, RampEndsFollowTheTypeTheBaseColourAndWYSIWYG) {
    struct Case {
        const char *name;
        ColorRamp::Type type;
        bool wysiwyg;
        // The meaning of the three numbers depends on the type: R, G, B and INTENSITY read them as
        // red, green and blue, S and V as hue, saturation and value. For S in WYSIWYG mode, (0.5,
        // 0.3, 0.4) therefore starts at saturation 0 and value 0.4, the grey (0.4, 0.4, 0.4).
        SbColor base;
        SbColor left, right;
    } cases[] = {
        {"R plain ignores the base", ColorRamp::R, false, SbColor(0.2f, 0.5f, 0.7f), SbColor(0, 0, 0), SbColor(1, 0, 0)},
        {"G plain", ColorRamp::G, false, SbColor(0.2f, 0.5f, 0.7f), SbColor(0, 0, 0), SbColor(0, 1, 0)},
        {"B plain", ColorRamp::B, false, SbColor(0.2f, 0.5f, 0.7f), SbColor(0, 0, 0), SbColor(0, 0, 1)},
        {"R wysiwyg", ColorRamp::R, true, SbColor(0.2f, 0.5f, 0.7f), SbColor(0, 0.5f, 0.7f), SbColor(1, 0.5f, 0.7f)},
        {"G wysiwyg", ColorRamp::G, true, SbColor(0.2f, 0.5f, 0.7f), SbColor(0.2f, 0, 0.7f), SbColor(0.2f, 1, 0.7f)},
        {"B wysiwyg", ColorRamp::B, true, SbColor(0.2f, 0.5f, 0.7f), SbColor(0.2f, 0.5f, 0), SbColor(0.2f, 0.5f, 1)},
        {"S plain: full value", ColorRamp::S, false, SbColor(0.5f, 0.3f, 0.4f), SbColor(1, 1, 1), hsv(0.5f, 1, 1)},
        {"S wysiwyg: at the value", ColorRamp::S, true, SbColor(0.5f, 0.3f, 0.4f), SbColor(0.4f, 0.4f, 0.4f),
         hsv(0.5f, 1, 0.4f)},
        {"V plain: full saturation", ColorRamp::V, false, SbColor(0.5f, 0.3f, 0.4f), SbColor(0, 0, 0), hsv(0.5f, 1, 1)},
        {"V wysiwyg: at the saturation", ColorRamp::V, true, SbColor(0.5f, 0.3f, 0.4f), SbColor(0, 0, 0),
         hsv(0.5f, 0.3f, 1)},
        {"V of a grey: black to white", ColorRamp::V, false, SbColor(0.5f, 0, 0.4f), SbColor(0, 0, 0), SbColor(1, 1, 1)},
        {"V of a grey, wysiwyg", ColorRamp::V, true, SbColor(0.5f, 0, 0.4f), SbColor(0, 0, 0), SbColor(1, 1, 1)},
        {"INTENSITY", ColorRamp::INTENSITY, false, SbColor(0.2f, 0.5f, 0.7f), SbColor(0, 0, 0), SbColor(0.2f, 0.5f, 0.7f)},
    };
    // Each case gets a new ramp, so no colours carry over. The mode is set before the base colour,
    // and the colours read afterwards must reflect both.
    for (const Case &c : cases) {
        Ramp ramp(c.type);
        ramp.changeWYSIWYG(c.wysiwyg);
        ramp.setBase(c.base[0], c.base[1], c.base[2]);
        // Stops the test on a wrong count, because the next lines read entries 0 and 1.
        ASSERT_EQ(ramp.getNumRampColors(), 2);
        expectColor(ramp.getRampColors()[0], c.left, std::string(c.name) + " left");
        expectColor(ramp.getRampColors()[1], c.right, std::string(c.name) + " right");
    }
}

TEST(ColorRamp, HueRampRunsRoundTheHuesAndTakesValueAndMinimumInWYSIWYG) {
    Ramp ramp(ColorRamp::H);
    ASSERT_EQ(ramp.getNumRampColors(), 7);
    // The stops are a sixth of the hue circle apart. Red stands at both ends because hue 0 and hue
    // 1 are the same colour.
    const SbColor plain[7] = {SbColor(1, 0, 0), SbColor(1, 1, 0), SbColor(0, 1, 0), SbColor(0, 1, 1),
                              SbColor(0, 0, 1), SbColor(1, 0, 1), SbColor(1, 0, 0)};
    // Saturation 0.5 and value 0.8 must leave no trace in the plain ramp, which shows the pure
    // hues.
    ramp.setBase(0.3f, 0.5f, 0.8f);
    for (int k = 0; k < 7; k++)
        expectColor(ramp.getRampColors()[k], plain[k], "plain stop " + std::to_string(k));

    // Value 0.8 at saturation 0.5: the smallest component is 0.4.
    ramp.changeWYSIWYG(TRUE);
    for (int k = 0; k < 7; k++) {
        SbColor expected = plain[k];
        // The plain stops hold only exact zeros and ones, so comparing with 1 is reliable. Ones
        // become the value 0.8, and zeros become 0.8 * (1 - 0.5) = 0.4.
        for (int i = 0; i < 3; i++)
            expected[i] = expected[i] == 1 ? 0.8f : 0.4f;
        expectColor(ramp.getRampColors()[k], expected, "wysiwyg stop " + std::to_string(k));
    }
}

TEST(ColorRamp, GeometryCoversTheTrackAndSplitsTheHueRampInSixths) {
    SliderTrack track;
    track.resize(SbVec2s(110, 25)); // track 8..101 x 8..16
    Ramp r(ColorRamp::R);
    r.makeRampGeometry(track);
    // The corners run bottom left, top left, top right, bottom right. The far edges lie one past
    // the last track pixel, 101 + 1 and 16 + 1, so that the filled area includes that pixel.
    const SbVec2f quad[4] = {SbVec2f(8, 8), SbVec2f(8, 17), SbVec2f(102, 17), SbVec2f(102, 8)};
    ASSERT_EQ(r.getNumRampPoints(), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(r.getRampGeometry()[i], quad[i]) << i;

    Ramp h(ColorRamp::H);
    h.makeRampGeometry(track);
    // Seven stops with two points each, the bottom one at an even index and the top one after it.
    ASSERT_EQ(h.getNumRampPoints(), 14);
    // Positions are cut down to whole pixels: stop 1 is at 8 + 15.67 = 23.67, giving 23, and stop
    // 4 at 70.67, giving 70.
    const float xs[7] = {8, 23, 39, 55, 70, 86, 102}; // 8 + k * 94 / 6
    for (int k = 0; k < 7; k++) {
        EXPECT_EQ(h.getRampGeometry()[2 * k], SbVec2f(xs[k], 8)) << k;
        EXPECT_EQ(h.getRampGeometry()[2 * k + 1], SbVec2f(xs[k], 17)) << k;
    }
}

// A ramp already sweeps its own channel, so a change in that channel alone needs no new colours. R
// in WYSIWYG mode keeps its ramp when red goes from 0 to 0.3, but not when green changes as well.
// Plain S shows only the hue, so a new value component leaves it alone.
TEST(ColorRamp, BaseColourChangesRecomputeOnlyWhatTheRampShowsAndPickTheChannel) {
    struct Case {
        ColorRamp::Type type;
        bool wysiwyg;
        float from[3], to[3];
        bool recomputed;
        float value; // the slider's value after; it was 0.9
    } cases[] = {
        {ColorRamp::R, false, {0, 0, 0}, {0.3f, 0.4f, 0.5f}, false, 0.3f},
        {ColorRamp::R, true, {0, 0, 0}, {0.3f, 0, 0}, false, 0.3f},
        {ColorRamp::R, true, {0, 0, 0}, {0.3f, 0.4f, 0}, true, 0.3f},
        {ColorRamp::G, true, {0, 0, 0}, {0, 0.4f, 0}, false, 0.4f},
        {ColorRamp::G, true, {0, 0, 0}, {0, 0.4f, 0.5f}, true, 0.4f},
        {ColorRamp::B, true, {0, 0, 0}, {0.1f, 0, 0.5f}, true, 0.5f},
        {ColorRamp::B, false, {0, 0, 0}, {0.1f, 0, 0.5f}, false, 0.5f},
        {ColorRamp::H, true, {0, 0, 0}, {0.6f, 0, 0}, false, 0.6f},
        {ColorRamp::H, true, {0, 0, 0}, {0.6f, 0, 0.3f}, true, 0.6f},
        {ColorRamp::S, false, {0, 0, 0}, {0.6f, 0.2f, 0}, true, 0.2f},
        {ColorRamp::S, false, {0, 0, 0}, {0, 0.2f, 0.7f}, false, 0.2f},
        {ColorRamp::S, true, {0, 0, 0}, {0, 0.2f, 0.7f}, true, 0.2f},
        {ColorRamp::V, false, {0, 0.5f, 0}, {0, 0.7f, 0.4f}, false, 0.4f},
        {ColorRamp::V, true, {0, 0.5f, 0}, {0, 0.7f, 0.4f}, true, 0.4f},
        {ColorRamp::V, false, {0, 0, 0}, {0.2f, 0, 0.4f}, true, 0.4f},
        // Leaving grey turns the right end from white to a hue.
        {ColorRamp::V, false, {0, 0, 0.5f}, {0, 0.5f, 0.5f}, true, 0.5f},
        {ColorRamp::INTENSITY, false, {0, 0, 0}, {0, 0, 0.1f}, true, 0.9f},
        {ColorRamp::INTENSITY, false, {0, 0, 0.1f}, {0, 0, 0.1f}, false, 0.9f},
    };
    for (const Case &c : cases) {
        Ramp ramp(c.type);
        ramp.changeWYSIWYG(c.wysiwyg);
        float ignored;
        // Puts the ramp into its starting state; only the second call, below, is measured.
        ramp.changeBaseColor(c.from, 0, ignored);
        float value;
        // 0.9 stands for the slider's current value. The channel types replace it with their
        // component of the new colour, while INTENSITY has no such component and hands 0.9 back.
        EXPECT_EQ(bool(ramp.changeBaseColor(c.to, 0.9f, value)), c.recomputed)
            << "type " << c.type << " wysiwyg " << c.wysiwyg;
        EXPECT_FLOAT_EQ(value, c.value) << "type " << c.type;
        // The new base colour is stored even when the ramp's colours stay as they are. Otherwise
        // the next comparison would start from an outdated colour.
        EXPECT_EQ(ramp.getBaseColor()[2], c.to[2]);
    }
}

TEST(ColorRamp, TurningWYSIWYGOnRecomputesAndRepeatingItChangesNothing) {
    Ramp s(ColorRamp::S);
    s.setBase(0, 0.5f, 0.25f);
    expectColor(s.getRampColors()[0], SbColor(1, 1, 1), "S plain");
    EXPECT_TRUE(s.changeWYSIWYG(TRUE));
    expectColor(s.getRampColors()[0], SbColor(0.25f, 0.25f, 0.25f), "S wysiwyg");
    // The return value tells whether the colours were recomputed, so setting the mode it already
    // has reports FALSE.
    EXPECT_FALSE(s.changeWYSIWYG(TRUE));
    EXPECT_TRUE(s.changeWYSIWYG(FALSE));
    expectColor(s.getRampColors()[0], SbColor(1, 1, 1), "S plain again");
}

} // namespace
