// Voidrunner under X, driven with the real pointer: the start screen's
// Start button starts a game, the ship flies the first level (the test's
// autopilot moves the pointer, the first button is held down) into the
// chamber; a game whose energy runs out ends with the score table.
//
// The game runs in this process, so the test can see its state and steer.

// GoogleTest before the X headers, whose macros (None, Bool) it cannot take.
#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include "game/Game.h"
#include "game/HighScore.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Setup.h"
#include "game/Ship.h"
#include "main/RenderAreaView.h"
#include "main/VRRenderArea.h"
#include "main/XStuff.h"
#include "tests/Autopilot.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>
#include <X11/Intrinsic.h>
#include <X11/Shell.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using suitetest::processEventsUntil;

// The real window, except that quitting is only counted.
class TestView : public RenderAreaView {
  public:
    using RenderAreaView::RenderAreaView;
    void quit() override { quits++; }
    // Counted as they begin, for input sent while the main loop stands still.
    void sleepFor(double seconds) override {
        sleeps++;
        RenderAreaView::sleepFor(seconds);
    }
    int quits = 0;
    std::atomic<int> sleeps{0};
};

VRRenderArea *area = nullptr;
TestView *view = nullptr;
suitetest::TempDir *scoreFolder = nullptr;

class VoidrunnerWindowTest : public suitetest::WindowTest {
  protected:
    void SetUp() override {
        suitetest::WindowTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(chdir(VOIDRUNNER_DATA_DIR), 0);
        if (area == nullptr) {
            scoreFolder = new suitetest::TempDir;
            setenv("XDG_DATA_HOME", scoreFolder->path().c_str(), 1);
            Setup::init();
            area = new VRRenderArea(topLevel);
            view = new TestView(area);
            Options o;
            o.gameSeed = 5;
            o.soundOn = 0;
            o.skipAnimation = 1;
            o.playerName = "flyer";
            srand48(o.gameSeed);
            Game::setUp(o, view);
            area->showGame(topLevel);
        }
        // The speed test after the first frame shows the start screen.
        ASSERT_TRUE(processEventsUntil([] { return area->getSceneGraph() == Setup::root || Game::mainGraph; }, 30))
            << "no start screen after the first frame";
        // Back to the start screen from wherever the test before left the game.
        if (Game::frameTimer)
            Game::frameTimer->unschedule();
        if (Game::levelAlarm)
            Game::levelAlarm->unschedule();
        Setup::restart();
        area->setSceneGraph(Setup::getGraph());
        window = area->windowId();
    }
    void TearDown() override {
        if (steering)
            steering->unschedule();
        suitetest::xdotool({"mouseup", "1"});
    }

    // Presses and releases the first button over window pixel (x, y from the top).
    void clickAt(int x, int y) {
        int ox, oy, w, h;
        ASSERT_TRUE(suitetest::windowOrigin(window, ox, oy, w, h));
        suitetest::xdotool({"mousemove", std::to_string(ox + x), std::to_string(oy + y)});
        suitetest::xdotool({"click", "1"});
    }
    // The start screen's Start button lies 106 units below its centre
    // (2.25 pixels a unit).
    void startAGame() {
        clickAt(450, 360 + 238);
        ASSERT_TRUE(processEventsUntil([] { return Game::flying(); }, 30)) << "Start did not start a game";
    }
    static void steer(void *, SoSensor *) {
        if (Game::flying())
            XStuff::movePointer(autopilotCursor(Ship::initCursor));
    }
    suitetest::Image picture() { return suitetest::grabWindow(window); }

    suitetest::XWindowId window = 0;
    SoTimerSensor *steering = nullptr;
};

TEST_F(VoidrunnerWindowTest, FliesTheFirstLevelIntoTheChamberAndQuits) {
    const suitetest::Image startScreen = picture();
    ASSERT_TRUE(suitetest::showsMoreThanBackground(startScreen));
    startAGame();
    EXPECT_EQ(Panel::level, 1);
    ASSERT_TRUE(processEventsUntil([&] { return picture().pixels != startScreen.pixels; }, 10));
    EXPECT_TRUE(suitetest::showsMoreThanBackground(picture())) << "the tunnel is drawn";

    steering = new SoTimerSensor(steer, nullptr);
    steering->setInterval(SbTime(1.0 / 30));
    steering->schedule();
    suitetest::xdotool({"mousedown", "1"});
    ASSERT_TRUE(processEventsUntil([] { return Ship::speed > 0.5f; }, 10)) << "the held button does not speed up";
    // 1000 units at up to 60 units a second.
    ASSERT_TRUE(processEventsUntil([] { return !Game::flying(); }, 60)) << "the flight did not end";
    suitetest::xdotool({"mouseup", "1"});
    EXPECT_GT(Panel::getEnergy(), 0) << "the game ended instead of the level";
    EXPECT_EQ(Game::currentLevel, 2);
    ASSERT_TRUE(processEventsUntil([] {
        SoSwitch *chamber = static_cast<SoSwitch *>(Scene::find("VRChamberSwitch"));
        return chamber->whichChild.getValue() == SO_SWITCH_ALL;
    }, 10)) << "no chamber after the level";
    const suitetest::Image chamber = picture();
    EXPECT_TRUE(suitetest::showsMoreThanBackground(chamber));

    suitetest::xdotool({"key", "q"});
    EXPECT_TRUE(processEventsUntil([] { return view->quits == 1; }, 10)) << "q did not quit";
}

TEST_F(VoidrunnerWindowTest, AGameThatRunsOutOfEnergyShowsTheScoreTable) {
    startAGame();
    Panel::setScore(4242);
    Panel::setEnergy(0.0001f);
    suitetest::xdotool({"mousedown", "1"}); // accelerating uses the last of it
    ASSERT_TRUE(processEventsUntil([] { return area->getSceneGraph() == Setup::root; }, 20))
        << "the game did not end";
    suitetest::xdotool({"mouseup", "1"});
    SoSwitch *table = static_cast<SoSwitch *>(Scene::find("SetupHighScoreSwitch"));
    EXPECT_EQ(table->whichChild.getValue(), SO_SWITCH_ALL);
    const SoMFString &names = *static_cast<SoMFString *>(Scene::find("SetupHighScoreNames")->getField("string"));
    const SoMFString &points = *static_cast<SoMFString *>(Scene::find("SetupHighScores")->getField("string"));
    bool listed = false;
    for (int i = 1; i < names.getNum() && i < points.getNum(); i++)
        listed = listed || (names[i] == "flyer" && points[i] == "4242");
    EXPECT_TRUE(listed) << "the game is not in the table";
    ASSERT_TRUE(processEventsUntil([&] { return suitetest::showsMoreThanBackground(picture()); }, 10));
    // The table was saved where the next run reads it.
    const std::string saved = HighScore::defaultFileName();
    HighScore::init(saved.c_str());
    bool stored = false;
    for (int i = 0; i < HighScore::getNumScores(); i++) {
        const char *name;
        int level, score;
        HighScore::getScore(i, name, level, score);
        stored = stored || (std::string(name) == "flyer" && score == 4242);
    }
    EXPECT_TRUE(stored) << saved;
}

// Shots fired on while the game-over screen stands still are not taken by
// the score table shown after it: its Quit lies where the player may aim.
TEST_F(VoidrunnerWindowTest, ClicksDuringTheGameOverDoNotPressTheTable) {
    startAGame();
    static int quits = 0;
    quits = 0;
    struct CountQuits {
        void (*const saved)() = Setup::quitCB;
        CountQuits() { Setup::quitCB = [] { quits++; }; }
        ~CountQuits() { Setup::quitCB = saved; }
    } counting;
    int ox, oy, w, h;
    ASSERT_TRUE(suitetest::windowOrigin(window, ox, oy, w, h));
    // The table's Quit button, 50 units right of the centre and 106 below.
    suitetest::xdotool({"mousemove", std::to_string(ox + 450 + 112), std::to_string(oy + 360 + 238)});
    // The game ends at its next frame and stands still for 1 and 2 seconds;
    // the shots go out in the first pause and the start of the second.
    const int before = view->sleeps;
    Panel::setEnergy(0);
    std::thread firing([before] {
        for (int i = 0; i < 2000 && view->sleeps == before; i++)
            usleep(10000);
        for (int late = 0, i = 0; late < 3 && i < 100; i++, late += view->sleeps >= before + 2)
            suitetest::xdotool({"click", "3"});
    });
    const bool ended = processEventsUntil([] { return area->getSceneGraph() == Setup::root; }, 20);
    firing.join();
    ASSERT_TRUE(ended) << "the game did not end";
    EXPECT_FALSE(processEventsUntil([] { return quits > 0; }, 1.5)) << "a shot pressed Quit";
    // A click on the table itself still counts.
    suitetest::xdotool({"click", "1"});
    EXPECT_TRUE(processEventsUntil([] { return quits > 0; }, 10)) << "Quit is not where the test clicked";
}

// In a window narrower than the screens' shape they fill its width, centred:
// Start is picked where it is drawn, and the panel's labels are in view.
TEST_F(VoidrunnerWindowTest, ANarrowWindowShowsAndPicksTheScreensWhole) {
    auto resize = [this](int w, int h) {
        area->setSize(SbVec2s(short(w), short(h)));
        return processEventsUntil([&] {
            int x, y, width, height;
            return suitetest::windowOrigin(window, x, y, width, height) && width == w && height == h;
        }, 10);
    };
    ASSERT_TRUE(resize(500, 720)) << "the window kept its size";
    // 1.25 pixels a unit; Start's face is 106 units below the middle.
    clickAt(250, 360 + 132);
    const bool started = processEventsUntil([] { return Game::flying(); }, 10);
    // "LEVEL", top left: 0.05 units in from the left, 0.9 up, 200 pixels a unit.
    auto labelShown = [this] {
        const suitetest::Image now = picture();
        for (int y = 160; y < 190; y++)
            for (int x = 5; x < 75; x++) {
                const uint32_t p = now.at(x, y);
                const int r = p >> 16, g = (p >> 8) & 0xff, b = p & 0xff;
                if (std::abs(r - 153) <= 3 && std::abs(g - 229) <= 3 && b >= 250)
                    return true;
            }
        return false;
    };
    const bool labelled = started && processEventsUntil(labelShown, 10);
    EXPECT_TRUE(resize(900, 720));
    EXPECT_TRUE(started) << "Start was not picked where it is drawn";
    EXPECT_TRUE(labelled) << "no \"LEVEL\" at the panel's top left";
}

// The flight starts with the pointer where steering is neutral, and the
// pointer moved while the game was paused steers at once on resuming, before
// any further motion.
TEST_F(VoidrunnerWindowTest, APointerMovedDuringAPauseSteersAtOnce) {
    startAGame();
    // Positions are measured in the drawing window, inside the area's border.
    int ox, oy, w, h;
    ASSERT_TRUE(suitetest::windowOrigin(area->getNormalWindow(), ox, oy, w, h));
    ASSERT_TRUE(processEventsUntil([] { return Ship::curCursor == Ship::initCursor; }, 5))
        << "the pointer was put beside the middle: the ship turns by itself";
    EXPECT_EQ(Ship::initCursor, SbVec2s(short(w / 2), short(h / 2)));
    suitetest::xdotool({"key", "p"});
    ASSERT_TRUE(processEventsUntil([] { return !Game::flying(); }, 10)) << "p did not pause";
    suitetest::xdotool({"mousemove", "--sync", std::to_string(ox + 700), std::to_string(oy + 100)});
    suitetest::xdotool({"key", "p"});
    ASSERT_TRUE(processEventsUntil([] { return Game::flying(); }, 10)) << "p did not resume";
    EXPECT_EQ(Ship::curCursor, SbVec2s(700, short(h - 1 - 100))) << "steering from the pointer before the pause";
}

// A flight the player cannot see, its window iconified or covered whole by
// another, is paused: its clock stands still, also once the window is back,
// until the pause key resumes it.
TEST_F(VoidrunnerWindowTest, AWindowPutAwayPausesTheFlight) {
    const Window shell = XtWindow(topLevel);
    Widget cover = nullptr;
    const struct {
        const char *how;
        std::function<void()> hide, show;
    } ways[] = {
        {"iconified", [&] { suitetest::xdotool({"windowminimize", "--sync", std::to_string(shell)}); },
         [&] { suitetest::xdotool({"windowmap", "--sync", std::to_string(shell)}); }},
        {"covered",
         [&] {
             int ox, oy, w, h;
             suitetest::windowOrigin(window, ox, oy, w, h);
             cover = XtVaCreatePopupShell("cover", overrideShellWidgetClass, topLevel, XtNx, ox - 10, XtNy, oy - 10,
                                          XtNwidth, w + 20, XtNheight, h + 20, nullptr);
             XtPopup(cover, XtGrabNone);
         },
         [&] {
             XtDestroyWidget(cover);
             cover = nullptr;
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        startAGame();
        way.hide();
        ASSERT_TRUE(processEventsUntil([] { return !Game::flying(); }, 10)) << "the flight went on unseen";
        const SbTime clock = Panel::getElapsedTime();
        way.show();
        ASSERT_TRUE(processEventsUntil([] { return !Game::windowHidden; }, 10)) << "the window did not come back";
        EXPECT_FALSE(Game::flying()) << "the flight resumed on its own";
        EXPECT_EQ(Panel::getElapsedTime(), clock);
        suitetest::xdotool({"key", "p"});
        ASSERT_TRUE(processEventsUntil([&] { return Panel::getElapsedTime() > clock; }, 10))
            << "p did not resume the clock";
        Game::frameTimer->unschedule();
        Setup::restart();
        area->setSceneGraph(Setup::getGraph());
    }
}

} // namespace
