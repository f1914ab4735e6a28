/*
 * Checks what the panel shows in flight, at a level's end and at the game's end. Values go in
 * through Panel's static setters, and the results are read back from the scene graph by node name:
 * strings gives the lines of a text, which gives the setting of a switch. The flashes run on the
 * time passed to addElapsedTime, not on a clock, so the tests decide exactly when they end. The
 * last test measures the drawn texts themselves instead of their contents.
 */
#include "game/Meter.h"
#include "game/Panel.h"
#include "game/Scene.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTransform.h>

#include <string>
#include <vector>

namespace {

// Panel is static, so it is built and taken down around each test, and cleaned up before the base
// fixture is.
class PanelTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        Panel::init();
        Panel::setScore(0);
        Panel::reset();
    }
    void TearDown() override {
        Panel::cleanUp();
        VoidrunnerTest::TearDown();
    }
};

// The score is padded to nine characters, and the time drops fractions: 83.7 s is one minute and
// 23 s, and 59.999 s still shows 00:59. With the multiplier at 2, adding 75 to 4321 gives 4471.
TEST_F(PanelTest, TextsShowLevelScoreAndTime) {
    Panel::setLevel(12);
    Panel::setScore(4321);
    Panel::setElapsedTime(SbTime(83.7));
    EXPECT_EQ(strings("PanelLevelText"), std::vector<std::string>{"12"});
    EXPECT_EQ(strings("PanelScoreText"), std::vector<std::string>{"     4321"});
    EXPECT_EQ(strings("PanelTimeText"), std::vector<std::string>{"01:23"});
    // Minutes in all: a level flown for over an hour keeps its hours.
    const struct {
        double seconds;
        const char *shown;
    } times[] = {{0, "00:00"}, {59.999, "00:59"}, {600, "10:00"}, {3725.5, "62:05"}};
    for (auto c : times) {
        Panel::setElapsedTime(SbTime(c.seconds));
        EXPECT_EQ(strings("PanelTimeText"), std::vector<std::string>{c.shown}) << c.seconds;
    }
    Panel::scoreMult = 2;
    Panel::addScore(75);
    EXPECT_EQ(Panel::score, 4471);
}

// Each meter has its own copy of the file: the four bars and alarms are apart.
TEST_F(PanelTest, MetersDrawTheirBarAndAlarmOutsideTheirRange) {
    const struct {
        float value;
        float bar;
        int alarm;
    } energy[] = {{0.5f, 0.5f, 0}, {0.05f, 0.05f, 1}, {0, 0.0001f, 1}, {-0.3f, 0.0001f, 1}, {1.5f, 1, 0}};
    for (auto c : energy) {
        SCOPED_TRACE(c.value);
        Panel::setEnergy(c.value);
        // The value is kept as it was given, even below 0 or above 1, so a caller can still tell
        // how far it ran out of range.
        EXPECT_EQ(Panel::getEnergy(), c.value);
        EXPECT_EQ(Panel::energyMeter->alarmOn, c.alarm);
    }
    // The last energy set was 1.5, which leaves that alarm off, so an alarm shared between the
    // meters would show here.
    Panel::setCentering(0.9f);
    EXPECT_EQ(Panel::centerMeter->alarmOn, 1);
    EXPECT_EQ(Panel::energyMeter->alarmOn, 0);
    Panel::reset();
    EXPECT_EQ(Panel::getEnergy(), 1.0f);
    EXPECT_EQ(Panel::getCentering(), 0.0f);
    EXPECT_EQ(Panel::centerMeter->alarmOn, 0);
}

TEST_F(PanelTest, AMeterSetToItsValueChangesNothing) {
    // A lookup by name answers with the newest node of that name, so the nodes found next belong
    // to this meter and not to one of the panel's. It has to be built before they are looked up.
    Meter meter(0.5f, 0.1f, 2);
    SoTransform *bar = static_cast<SoTransform *>(Scene::find("MeterBarScale"));
    SoSwitch *alarm = static_cast<SoSwitch *>(Scene::find("MeterAlarmSwitch"));
    EXPECT_EQ(bar->scaleFactor.getValue(), SbVec3f(0.5f, 1, 1));
    meter.setValue(0);
    // An empty bar keeps a sliver of 0.0001, as a scale of zero would give a matrix that has no
    // inverse.
    EXPECT_EQ(bar->scaleFactor.getValue(), SbVec3f(0.0001f, 1, 1));
    EXPECT_EQ(alarm->whichChild.getValue(), 0);
    alarm->whichChild = -1; // so that a second switching on would show
    // These values could not come from the meter, so if they survive the next call, setValue has
    // left the nodes alone.
    bar->scaleFactor.setValue(3, 3, 3);
    meter.setValue(0);
    EXPECT_EQ(alarm->whichChild.getValue(), -1);
    EXPECT_EQ(bar->scaleFactor.getValue(), SbVec3f(3, 3, 3));
}

// Completing a level gives 1000 times the level squared, 9000 for level 3; level 12 would give
// 144000 but gets 100000. Each whole second left of 120 gives 1000 times the level: 45.5 s leaves
// 74 whole seconds, so 222000 at level 3. With 119.5 s flown no whole second is left, and the line
// for it is not shown.
TEST_F(PanelTest, LevelEndBonuses) {
    const struct {
        int level;
        double seconds;
        float mult;
        // What the score gains, after the multiplier; the lines show the bonuses before it. With a
        // multiplier of 2 the gain is 462000 under the same two lines.
        int added;
        std::vector<std::string> lines;
    } cases[] = {
        {3, 45.5, 1, 231000, {"Bonus for completing level: 9000", "Bonus for time left over: 222000"}},
        {3, 45.5, 2, 462000, {"Bonus for completing level: 9000", "Bonus for time left over: 222000"}},
        {2, 130, 1, 4000, {"Bonus for completing level: 4000"}},
        {2, 120, 1, 4000, {"Bonus for completing level: 4000"}},
        {2, 119.5, 1, 4000, {"Bonus for completing level: 4000"}},
        {12, 60, 1, 100000 + 12 * 60 * 1000, {"Bonus for completing level: 100000", "Bonus for time left over: 720000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.seconds);
        Panel::setScore(10);
        Panel::scoreMult = c.mult;
        Panel::setLevel(c.level);
        Panel::setElapsedTime(SbTime(c.seconds));
        // This call both shows the lines and adds the bonuses, so it must come once per level,
        // after the level, the time and the multiplier are set.
        Panel::displayEndLevel(1);
        EXPECT_EQ(Panel::score, 10 + c.added);
        EXPECT_EQ(strings("PanelEndLevelText"), c.lines);
        EXPECT_EQ(which("PanelEndLevelSwitch"), SO_SWITCH_ALL);
        Panel::displayEndLevel(0);
        EXPECT_EQ(which("PanelEndLevelSwitch"), SO_SWITCH_NONE);
        EXPECT_EQ(Panel::score, 10 + c.added) << "switching off adds nothing";
    }
}

TEST_F(PanelTest, FlashesLastHalfASecondOfFlightAndRestartOnANewHit) {
    Panel::startEffect(&Panel::crash);
    EXPECT_EQ(which("PanelCrashSwitch"), SO_SWITCH_ALL);
    Panel::addElapsedTime(SbTime(0.3));
    Panel::startEffect(&Panel::crash);
    // 0.6 s have passed since the first hit but 0.3 s since the second. The next 0.25 s bring that
    // to 0.55 s, past the half second a flash lasts.
    Panel::addElapsedTime(SbTime(0.3));
    EXPECT_EQ(which("PanelCrashSwitch"), SO_SWITCH_ALL) << "the second hit restarted the flash";
    Panel::addElapsedTime(SbTime(0.25));
    EXPECT_EQ(which("PanelCrashSwitch"), SO_SWITCH_NONE);
    EXPECT_EQ(Panel::crash.active, 0);
    EXPECT_EQ(which("PanelRingSwitch"), SO_SWITCH_NONE);

    // A flash still running when the flight ends is gone at the next level's start.
    Panel::startEffect(&Panel::crash);
    Panel::startEffect(&Panel::explode);
    Panel::reset();
    EXPECT_EQ(which("PanelCrashSwitch"), SO_SWITCH_NONE);
    EXPECT_EQ(which("PanelExplodeSwitch"), SO_SWITCH_NONE);
    // Reset must clear the effect's own state as well as its switch, or the next hit might be
    // taken for one already showing.
    Panel::startEffect(&Panel::crash);
    EXPECT_EQ(which("PanelCrashSwitch"), SO_SWITCH_ALL) << "a new hit flashes again";
}

TEST_F(PanelTest, EndOfGameTexts) {
    Panel::display(1);
    EXPECT_EQ(which("PanelMainSwitch"), SO_SWITCH_ALL);
    Panel::setScore(98765);
    // The score goes into the text here, so it must be final before this call.
    Panel::displayEnd();
    EXPECT_EQ(which("PanelMainSwitch"), SO_SWITCH_NONE);
    EXPECT_EQ(which("PanelEndSwitch"), SO_SWITCH_ALL);
    EXPECT_EQ(strings("PanelEndText"), (std::vector<std::string>{"Energy depleted.", "Final score: 98765", "Try again soon."}));
    Panel::displayNothing();
    EXPECT_EQ(which("PanelEndSwitch"), SO_SWITCH_NONE);
}

// In flight every label and its value stay apart, also with the widest
// values the texts take: three-digit levels and nine-digit scores.
TEST_F(PanelTest, LabelsAndValuesDoNotOverlap) {
    // The search below passes over children that a switch hides, so the panel must be on for its
    // texts to be found, and texts not shown in flight stay out.
    Panel::display(1);
    Panel::setLevel(888);
    Panel::setScore(888888888);
    Panel::setElapsedTime(SbTime(59 * 60 + 58.0));
    SoSearchAction search;
    search.setType(SoText3::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(Panel::root);
    struct Box {
        std::string text;
        SbBox3f box;
    };
    std::vector<Box> boxes;
    SoGetBoundingBoxAction measure(SbViewportRegion(900, 720));
    for (int i = 0; i < search.getPaths().getLength(); i++) {
        SoPath *path = search.getPaths()[i];
        // Measuring along the path from the root includes the transformations above each text, so
        // all boxes are in the same space and can be compared.
        measure.apply(path);
        boxes.push_back({static_cast<SoText3 *>(path->getTail())->string[0].getString(), measure.getBoundingBox()});
    }
    ASSERT_GE(boxes.size(), 10u) << "the labels, the three values and the meter names";
    for (size_t i = 0; i < boxes.size(); i++)
        for (size_t j = i + 1; j < boxes.size(); j++) {
            const SbBox3f &a = boxes[i].box, &b = boxes[j].box;
            // Two boxes are apart if a vertical or a horizontal line separates them; sharing an
            // edge is allowed, and depth plays no part.
            const bool apart = a.getMax()[0] <= b.getMin()[0] || b.getMax()[0] <= a.getMin()[0] ||
                               a.getMax()[1] <= b.getMin()[1] || b.getMax()[1] <= a.getMin()[1];
            EXPECT_TRUE(apart) << "\"" << boxes[i].text << "\" and \"" << boxes[j].text << "\"";
        }
}

} // namespace
