#include "game/Blaster.h"
#include "game/Chamber.h"
#include "game/Game.h"
#include "game/HighScore.h"
#include "game/Options.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Setup.h"
#include "game/Ship.h"
#include "game/Tunnel.h"

#include "tests/Autopilot.h"
#include "tests/HeadlessGame.h"
#include "tests/VoidrunnerFixture.h"
#include "testing/ProgramRun.h"

#include <Inventor/SoDB.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::vector<std::string> args;

bool parse(std::vector<std::string> words, Options &o) {
    args = words;
    args.insert(args.begin(), "Voidrunner");
    std::vector<char *> argv;
    for (std::string &w : args)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return parseArgs(int(argv.size() - 1), argv.data(), o);
}

TEST(OptionsTest, ParsesTheCommandLine) {
    Options o;
    ASSERT_TRUE(parse({"-a", "-c", "-d", "-q", "-R", "-l", "7", "-n", "ann", "-r", "42"}, o));
    EXPECT_EQ(o.airplaneMode, 1);
    EXPECT_EQ(o.skipAnimation, 1);
    EXPECT_EQ(o.darkMode, 1);
    EXPECT_EQ(o.soundOn, 0);
    EXPECT_EQ(o.printSeed, 1);
    EXPECT_EQ(o.startLevel, 7);
    EXPECT_EQ(o.playerName, "ann");
    EXPECT_EQ(o.gameSeed, 42);
    ASSERT_TRUE(parse({}, o));
    EXPECT_EQ(o.startLevel, 1);
    EXPECT_EQ(o.soundOn, 1);
    EXPECT_EQ(o.playerName, "");
    EXPECT_NEAR(double(o.gameSeed), double(time(nullptr)), 5);

    // The tunnel divides by the level: it is held to the start screen's range.
    const struct {
        const char *level;
        int held;
    } levels[] = {{"0", 1}, {"-3", 1}, {"50", 50}, {"51", 50}, {"99999999999999999999", 50}, {" 7 ", 7}};
    for (auto c : levels) {
        ASSERT_TRUE(parse({"-l", c.level}, o));
        EXPECT_EQ(o.startLevel, c.held) << c.level;
    }
    ASSERT_TRUE(parse({"-r", "-9223372036854775808"}, o));
    EXPECT_EQ(o.gameSeed, LONG_MIN);
}

// A name longer than the score file holds is cut between characters, so
// what is drawn and stored stays whole UTF-8.
TEST(OptionsTest, ALongNameIsCutBetweenCharacters) {
    const std::string e = "\xc3\xa9"; // two bytes
    const struct {
        std::string given, kept;
    } cases[] = {
        {std::string(300, 'z'), std::string(HighScore::maxNameLength, 'z')},
        {std::string(HighScore::maxNameLength - 1, 'z') + e, std::string(HighScore::maxNameLength - 1, 'z')},
        {std::string(HighScore::maxNameLength - 2, 'z') + e, std::string(HighScore::maxNameLength - 2, 'z') + e},
    };
    for (const auto &c : cases) {
        Options o;
        ASSERT_TRUE(parse({"-n", c.given}, o));
        EXPECT_EQ(o.playerName, c.kept) << c.given.size();
    }
}

// A number with junk in it is no number: refused, naming the option and the
// text, rather than read as the number it starts with.
TEST(OptionsTest, RefusesNumbersThatAreNone) {
    const std::vector<std::vector<std::string>> refused = {
        {"-l", "12abc"}, {"-l", "x"}, {"-l", ""}, {"-l", "nan"}, {"-l", "2.5"},
        {"-r", "42abc"}, {"-r", ""}, {"-r", "99999999999999999999"}, {"-r", "1e3"}};
    for (const auto &words : refused) {
        Options o;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(words, o)) << words[0] << " " << words[1];
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Voidrunner: option " + words[0] + " takes a whole number"), std::string::npos) << said;
        EXPECT_NE(said.find("not \"" + words[1] + "\""), std::string::npos) << said;
    }
}

TEST(OptionsTest, RefusesWhatItDoesNotKnow) {
    Options o;
    testing::internal::CaptureStderr();
    for (auto words : std::vector<std::vector<std::string>>{{"-f"}, {"-x"}, {"file"}, {"-l"}, {"-a", "more"}})
        EXPECT_FALSE(parse(words, o)) << words[0];
    testing::internal::GetCapturedStderr();
    // -h is no error: the usage is asked for.
    ASSERT_TRUE(parse({"-h"}, o));
    EXPECT_TRUE(o.helpRequested);
    ASSERT_TRUE(parse({"-a"}, o));
    EXPECT_FALSE(o.helpRequested);
    testing::internal::CaptureStderr();
    printUsage(stderr, "Voidrunner");
    const std::string usage = testing::internal::GetCapturedStderr();
    EXPECT_EQ(usage.rfind("Usage: Voidrunner [-acdhqR] [-l N] [-n name] [-r N]\n\t-a      Use airplane-style motion", 0), 0u)
        << usage;
    for (const char *option : {"-c", "-d", "-h", "-l N", "-n name", "-q", "-r N", "-R"})
        EXPECT_NE(usage.find(std::string("\t") + option + " "), std::string::npos) << option;
    EXPECT_FALSE(defaultPlayerName().empty());
}

// The program stops before the toolkit starts, so no display is needed.
// -h asks for the usage and ends well; a usage error ends with status 1.
TEST(OptionsTest, TheProgramPrintsItsUsageAndEndsWithItsStatus) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {{{"-h"}, 0}, {{"-f"}, 1}, {{"extra"}, 1}, {{"-h", "extra"}, 1}, {{"-h", "-l", "x"}, 1}};
    for (const auto &c : cases) {
        const std::string option = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        suitetest::ProgramResult run = suitetest::runProgram(VOIDRUNNER_BINARY, c.args, ".", 30, {"DISPLAY="});
        EXPECT_EQ(run.exitStatus, c.status) << option;
        EXPECT_NE(run.err.find("Usage: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// One game object set for the whole suite, as in the program, which makes
// them at its first game and keeps them.
class GameTest : public VoidrunnerTest {
  protected:
    static void SetUpTestSuite() {
        VoidrunnerTest::SetUpTestSuite();
        scores = new suitetest::TempDir;
        setenv("XDG_DATA_HOME", scores->path().c_str(), 1);
    }
    // The game objects go with the suite, so that the other suites make their own.
    static void TearDownTestSuite() {
        dropGameObjects();
        unsetenv("XDG_DATA_HOME");
        delete scores;
        scores = nullptr;
    }
    void SetUp() override {
        VoidrunnerTest::SetUp();
        if (Setup::root == nullptr)
            Setup::init();
        Setup::texEnabled = 0;
        Options o;
        o.soundOn = 0;
        o.playerName = "tester";
        o.gameSeed = 17;
        Game::setUp(o, &view);
        srand48(17);
    }
    void TearDown() override {
        Game::windowHidden = false;
        if (Game::frameTimer)
            Game::frameTimer->unschedule();
        if (Game::levelAlarm)
            Game::levelAlarm->unschedule();
        VoidrunnerTest::TearDown();
    }
    // A game of level 1 that starts flying at once, as with -c.
    static bool startFlyingAtOnce() {
        Setup::startLevel = 1;
        Game::options.skipAnimation = 1;
        Game::startGame();
        Game::options.skipAnimation = 0;
        return Game::flying();
    }
    static void alarm() {
        SoAlarmSensor *a = Game::levelAlarm;
        ASSERT_TRUE(a->isScheduled());
        a->unschedule();
        Game::levelAlarmCB(a->getData(), a);
    }
    static FakeView view;
    static suitetest::TempDir *scores;
};
FakeView GameTest::view;
suitetest::TempDir *GameTest::scores = nullptr;

TEST_F(GameTest, ChamberDoorsShowNumbersInTheLevelsRangeAndOneShowsTheLevel) {
    Setup::startLevel = 3;
    Game::startGame();
    ASSERT_NE(Chamber::root, nullptr);
    ASSERT_EQ(Chamber::doors->getNumChildren(), Chamber::numDoors);
    for (int i = 0; i < Chamber::numDoors; i++) {
        EXPECT_GE(Chamber::doorNumber(i), 4);
        EXPECT_LE(Chamber::doorNumber(i), 2 * 3 + 83);
        // Each door is turned from the template that faces -z to its direction.
        SbVec3f d;
        Chamber::doorRotation(i).multVec(SbVec3f(0, 0, -1), d);
        SbVec3f want(Chamber::doorDirections[i][0], Chamber::doorDirections[i][1], Chamber::doorDirections[i][2]);
        want.normalize();
        EXPECT_NEAR((d - want).length(), 0, 1e-5) << i;
    }
    // One seed, one choice.
    const long seed = 23;
    srand48(seed);
    Chamber::animateMain(3);
    const int chosen = Chamber::chosenDoor;
    srand48(seed);
    EXPECT_EQ(chosen, int(drand48() * 41.99999));
    EXPECT_EQ(Chamber::doorNumber(chosen), 3);
    int showingLevel = 0;
    for (int i = 0; i < Chamber::numDoors; i++)
        showingLevel += Chamber::doorNumber(i) == 3;
    EXPECT_EQ(showingLevel, 1);
    SoMFRotation *to = static_cast<SoMFRotation *>(Scene::findEngine("ChamberRotate")->getField("input1"));
    EXPECT_TRUE((*to)[0].equals(Chamber::doorRotation(chosen), 1e-6f));
    EXPECT_EQ(which("ChamberSwitch"), SO_SWITCH_ALL);
    EXPECT_GT(Chamber::getMainAnimationTime(), 0.5f);
    EXPECT_GT(Chamber::getDoorAnimationTime(), 0.0f);

    // A door showing the next level gets a new number; the others keep theirs.
    std::vector<int> before;
    for (int i = 0; i < Chamber::numDoors; i++)
        before.push_back(Chamber::doorNumber(i));
    const int next = before[size_t((chosen + 1) % Chamber::numDoors)];
    Chamber::animateMain(next);
    int kept = 0;
    for (int i = 0; i < Chamber::numDoors; i++) {
        if (i == Chamber::chosenDoor)
            EXPECT_EQ(Chamber::doorNumber(i), next);
        else
            EXPECT_NE(Chamber::doorNumber(i), next);
        kept += Chamber::doorNumber(i) == before[size_t(i)];
    }
    EXPECT_GE(kept, Chamber::numDoors - 3);
}

TEST_F(GameTest, TheLevelSequenceGoesThroughChamberAndDoorToFlight) {
    Setup::startLevel = 2;
    Game::startGame();
    EXPECT_EQ(view.scene, Game::mainGraph);
    EXPECT_EQ(view.overlay, Game::overlayGraph);
    EXPECT_EQ(view.colors, 3);
    EXPECT_EQ(Panel::score, 0);
    EXPECT_EQ(which("VRMainSwitch"), SO_SWITCH_NONE);
    EXPECT_FALSE(Game::flying());
    EXPECT_EQ(SoDB::getRealTimeInterval(), SbTime(1.0 / 30));

    alarm(); // the chamber turns
    EXPECT_EQ(which("VRChamberSwitch"), SO_SWITCH_ALL);
    EXPECT_EQ(Chamber::doorNumber(Chamber::chosenDoor), 2);
    const Tunnel *before = Game::currentTunnel;
    alarm(); // the door opens onto a new tunnel
    EXPECT_NE(Game::currentTunnel, before);
    EXPECT_EQ(Ship::tunnel, Game::currentTunnel);
    EXPECT_EQ(which("VRMainSwitch"), SO_SWITCH_ALL);
    EXPECT_EQ(which("ChamberDoorSwitch"), 1);
    // Pausing between levels is ignored.
    Game::pause();
    EXPECT_FALSE(Game::flying());
    alarm(); // flight
    EXPECT_EQ(which("VRChamberSwitch"), SO_SWITCH_NONE);
    EXPECT_TRUE(Game::flying());
    EXPECT_EQ(SoDB::getRealTimeInterval(), SbTime::zero());
    EXPECT_EQ(Panel::level, 2);
    EXPECT_EQ(view.pointer, SbVec2s(450, 360));
    EXPECT_EQ(view.cursor, CursorCode::crosshair);

    Game::pause();
    EXPECT_FALSE(Game::flying());
    EXPECT_EQ(view.cursor, CursorCode::letterP);
    Game::pause();
    EXPECT_TRUE(Game::flying());
    EXPECT_EQ(view.cursor, CursorCode::crosshair);
}

// The autopilot flies the first level to its end; the level end is found
// before the frame's time is added, and the bonuses follow.
TEST_F(GameTest, AFlightThroughTheFirstLevelEndsInTheChamber) {
    ASSERT_TRUE(startFlyingAtOnce());
    Ship::state = 0;
    SbTime now = Game::lastFrame;
    int frames = 0;
    while (Game::flying() && frames < 3000) {
        Ship::setCursor(autopilotCursor(SbVec2s(450, 360)));
        now += SbTime(1.0 / 30);
        Game::frame(now);
        frames++;
    }
    ASSERT_FALSE(Game::flying()) << "still flying after " << frames << " frames";
    EXPECT_GT(frames, 1000 / 2 * 30 / 60) << "faster than top speed";
    EXPECT_GT(Panel::getEnergy(), 0) << "the autopilot wore the ship out";
    EXPECT_EQ(Game::currentLevel, 2);
    EXPECT_EQ(which("PanelEndLevelSwitch"), SO_SWITCH_ALL);
    const double seconds = Panel::getElapsedTime().getValue();
    EXPECT_NEAR(seconds, (frames - 1) / 30.0, 1e-3);
    EXPECT_EQ(Panel::score, 1000 + int(120 - seconds) * 1000);
    EXPECT_TRUE(Game::levelAlarm->isScheduled());
    EXPECT_EQ(Game::levelAlarm->getData(), (void *)0);
}

TEST_F(GameTest, EnergyUsedUpEndsTheGameWithTheScoreTable) {
    ASSERT_TRUE(startFlyingAtOnce());
    Panel::setScore(777);
    Panel::setEnergy(0.0005f);
    Ship::state = 0; // accelerating costs 0.001: exactly out
    Game::frame(Game::lastFrame + SbTime(1.0 / 30));
    EXPECT_FALSE(Game::flying());
    EXPECT_EQ(view.cursor, CursorCode::normal) << "the flight cursor stays after the game";
    EXPECT_EQ(view.scene, Setup::root);
    EXPECT_EQ(view.overlay, nullptr);
    EXPECT_DOUBLE_EQ(view.slept, 3);
    EXPECT_EQ(which("SetupHighScoreSwitch"), SO_SWITCH_ALL);
    std::vector<std::string> names = strings("SetupHighScoreNames");
    std::vector<std::string> points = strings("SetupHighScores");
    bool found = false;
    for (size_t i = 1; i < names.size() && i < points.size(); i++)
        found = found || (names[i] == "tester" && points[i] == "777");
    EXPECT_TRUE(found);
    HighScore::init(HighScore::scoreFileName.c_str());
    EXPECT_GE(HighScore::getNumScores(), 1) << "the table was saved";

    // A dark game doubles, the next normal one does not.
    Setup::darkMode = 1;
    Game::startGame();
    EXPECT_EQ(Panel::scoreMult, 2.0f);
    Setup::darkMode = 0;
    Game::startGame();
    EXPECT_EQ(Panel::scoreMult, 1.0f);
}

// A button let go while the game is paused ends what its press began: the
// ship does not go on speeding up, braking or firing on its own after the pause.
TEST_F(GameTest, AButtonLetGoDuringAPauseEndsItsAction) {
    ASSERT_TRUE(startFlyingAtOnce());
    auto button = [](SoMouseButtonEvent::Button which, bool down) {
        SoMouseButtonEvent event;
        event.setButton(which);
        event.setState(down ? SoButtonEvent::DOWN : SoButtonEvent::UP);
        event.setPosition(SbVec2s(450, 360));
        SoHandleEventAction handle(SbViewportRegion(900, 720));
        handle.setEvent(&event);
        handle.apply(Game::mainGraph);
    };
    const struct {
        SoMouseButtonEvent::Button which;
        int pressedState;
    } cases[] = {{SoMouseButtonEvent::BUTTON1, 0}, {SoMouseButtonEvent::BUTTON2, 1}};
    for (const auto &c : cases) {
        button(c.which, true);
        EXPECT_EQ(Ship::state, c.pressedState);
        Game::pause();
        button(c.which, false);
        Game::pause();
        EXPECT_EQ(Ship::state, 2) << "button " << int(c.which);
    }
    button(SoMouseButtonEvent::BUTTON3, true);
    EXPECT_EQ(Ship::blaster->firing, 1);
    Game::pause();
    button(SoMouseButtonEvent::BUTTON3, false);
    EXPECT_EQ(view.cursor, CursorCode::letterP) << "still paused";
    Game::pause();
    EXPECT_EQ(Ship::blaster->firing, 0);
    // A press while paused does nothing.
    Game::pause();
    button(SoMouseButtonEvent::BUTTON1, true);
    Game::pause();
    EXPECT_EQ(Ship::state, 2);
}

// Motion during a pause is not taken, so the flight resumes steering from
// where the pointer is then, not from where it was when the pause began;
// from outside the window, as from its edge.
TEST_F(GameTest, ResumingSteersFromWhereThePointerIsNow) {
    ASSERT_TRUE(startFlyingAtOnce());
    const struct {
        SbVec2s pointer, steering;
    } cases[] = {
        {{700, 100}, {700, 100}},
        {{0, 719}, {0, 719}},
        // Outside the 900 x 720 window: as from its edge.
        {{5000, -300}, {899, 0}},
        {{-1, 720}, {0, 719}},
    };
    for (const auto &c : cases) {
        Ship::setCursor(SbVec2s(450, 360));
        Game::pause();
        view.pointer = c.pointer;
        Game::pause();
        ASSERT_TRUE(Game::flying());
        EXPECT_EQ(Ship::curCursor, c.steering) << c.pointer[0] << " " << c.pointer[1];
    }
}

// A flight the player cannot see waits for them: hiding the window pauses
// it, showing it again leaves it paused for the pause key; a level that
// begins while the window is hidden begins paused, and the pointer of a
// player busy elsewhere is not pulled to the window.
TEST_F(GameTest, AHiddenWindowPausesTheFlightUntilThePauseKey) {
    ASSERT_TRUE(startFlyingAtOnce());
    Game::setWindowHidden(true);
    EXPECT_FALSE(Game::flying());
    EXPECT_EQ(view.cursor, CursorCode::letterP);
    Game::setWindowHidden(false);
    EXPECT_FALSE(Game::flying()) << "showing the window resumed the flight";
    Game::pause();
    EXPECT_TRUE(Game::flying());

    Game::beginLevel(2, 1);
    Game::setWindowHidden(true);
    view.pointer = SbVec2s(10, 20);
    alarm();
    alarm();
    alarm();
    EXPECT_EQ(Panel::level, 2);
    EXPECT_FALSE(Game::flying()) << "the level began flying in a hidden window";
    EXPECT_EQ(view.cursor, CursorCode::letterP);
    EXPECT_EQ(view.pointer, SbVec2s(10, 20)) << "the pointer was pulled to the window";
    Game::setWindowHidden(false);
    Game::pause();
    EXPECT_TRUE(Game::flying());
}

} // namespace
