/*
 * Checks start-up and controls: command-line parsing, the choice of track detail, refusals while a
 * game is built, the choice of a car number and the input callback. Table-driven tests compare
 * results and the text caught from stderr. The build tests write small scene files to the working
 * directory and tell from the messages how far the set-up got. The input tests send Inventor
 * events through a scene with a pickable start button and look at the player's car in the shared
 * game state, which exists once the button has been picked.
 */
#include "tests/RaceFixture.h"

#include "game/GameState.h"
#include "game/Options.h"
#include "game/RaceCar.h"
#include "game/Setup.h"
#include "game/Track.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct OptionCase {
    // Where ok is false the loop checks the refusal and its messages, and leaves the other
    // expected values uncompared.
    std::vector<std::string> args;
    bool ok;
    int car, game, robots;
    std::string name;
};

TEST(LapsterOptions, ParseWithinTheirRanges) {
    const OptionCase cases[] = {
        {{}, true, -1, 0, 0, "login"},
        {{"-c", "8", "-r", "0", "-n", "fifteen_chars__"}, true, 8, 0, 0, "fifteen_chars__"},
        {{"-g", "100", "-r", "8", "-q"}, true, -1, 100, 8, "login"},
        {{"-s"}, true, -1, 101, 0, "login"},
        {{"-g", "0", "-s"}, true, -1, 101, 0, "login"}, // game 0 counts as unset
        {{"-s", "-g", "5"}, false, -1, 101, 0, "login"},
        {{"-c", "9"}, false, -1, 0, 0, "login"},
        {{"-c", "0"}, false, -1, 0, 0, "login"},
        {{"-r", "9"}, false, -1, 0, 0, "login"},
        {{"-g", "101"}, false, -1, 0, 0, "login"},
        {{"-g", "7x"}, false, -1, 0, 0, "login"},
        {{"-n", "sixteen_chars___"}, false, -1, 0, 0, "login"},
        {{"-h"}, true, -1, 0, 0, "login"},
        {{"-h", "-c", "9"}, false, -1, 0, 0, "login"},
        {{"-x"}, false, -1, 0, 0, "login"},
    };
    for (const OptionCase &c : cases) {
        // argv points into these strings, so all the words are in place before the first address
        // is taken; growing the vector later could move them.
        std::vector<std::string> words = {"lapster"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char *> argv;
        std::string joined;
        for (std::string &w : words) {
            argv.push_back(&w[0]);
            joined += w + " ";
        }
        argv.push_back(nullptr);
        Options options;
        // googletest allows one stderr capture at a time, so this one is closed before the
        // continue below can skip the rest of the row.
        testing::internal::CaptureStderr();
        EXPECT_EQ(parseOptions(int(words.size()), argv.data(), "login", options), c.ok) << joined;
        const std::string said = testing::internal::GetCapturedStderr();
        // The message belongs to a -g that follows -s; it must be absent in the other rows,
        // including the one where -g 0 comes before -s.
        EXPECT_EQ(said.find("Only one -g or -s option allowed") != std::string::npos,
                  joined.find("-s -g") != std::string::npos)
            << joined;
        if (!c.ok)
            continue;
        EXPECT_EQ(options.carNumber, c.car) << joined;
        EXPECT_EQ(options.gameNumber, c.game) << joined;
        EXPECT_EQ(options.robotCount, c.robots) << joined;
        EXPECT_EQ(options.playerName, c.name) << joined;
        EXPECT_EQ(options.helpRequested, joined.find("-h") != std::string::npos) << joined;
    }
    Options flags;
    std::vector<std::string> words = {"lapster", "-o", "-t", "-T"};
    std::vector<char *> argv = {&words[0][0], &words[1][0], &words[2][0], &words[3][0], nullptr};
    ASSERT_TRUE(parseOptions(4, argv.data(), "login", flags));
    // Both -t and -T are recorded here without complaint; chooseTrackType settles the pair, and
    // there force wins.
    EXPECT_TRUE(flags.noOverlay && flags.forceTexture && flags.noTexture);
}

// Words that are no options are usage errors, each named, wherever they
// stand among the options and after a "--" too; with -h as well.
TEST(LapsterOptions, StrayWordsAreRefusedByName) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> stray;
    } cases[] = {
        {{"track.iv"}, {"track.iv"}},
        {{"-s", "race", "-q", "fast"}, {"race", "fast"}},
        {{"--", "-s"}, {"-s"}},
        {{"-"}, {"-"}},
        {{"-h", "me"}, {"me"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> words = {"lapster"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        Options options;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parseOptions(int(words.size()), argv.data(), "login", options)) << c.args[0];
        std::string expected;
        for (const std::string &w : c.stray)
            expected += "lapster: \"" + w + "\" is not an option\n";
        // The whole output is compared, so two stray words must give two lines in command-line
        // order and nothing else.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.args[0];
    }
}

// A number with junk in it, or none at all, and a name too long for the
// race's messages are refused with a line naming the option, what it takes
// and the text.
TEST(LapsterOptions, RefusedValuesAreNamed) {
    const struct {
        // The name limit counts bytes, not characters: the last name is eight pairs of bytes, 16
        // in all, and is refused like the 16 plain characters above it. The 20-digit number is
        // past the range of 64-bit integers and must not wrap to one that fits.
        const char *option, *value, *wanted;
    } cases[] = {{"-c", "3x", "a whole number from 1 to 8"},
                 {"-c", "", "a whole number from 1 to 8"},
                 {"-g", "99999999999999999999", "a whole number from 0 to 100"},
                 {"-r", "nan", "a whole number from 0 to 8"},
                 {"-n", "sixteen_chars___", "a name of at most 15 bytes"},
                 {"-n", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "a name of at most 15 bytes"}};
    for (const auto &c : cases) {
        std::vector<std::string> words = {"lapster", c.option, c.value};
        std::vector<char *> argv = {&words[0][0], &words[1][0], &words[2][0], nullptr};
        Options options;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parseOptions(3, argv.data(), "login", options)) << c.option << " " << c.value;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("lapster: option ") + c.option + " takes " + c.wanted + ", not \"" + c.value + "\"\n");
    }
}

TEST(TrackDetail, FollowsTheSpeedTestAndTheOptions) {
    const struct {
        // Smaller figures are faster: 0.05 passes the plain test and 0.08 fails it, while for
        // textures 0.05 is fast and 0.2 slow. Force overrides both slow textures and none, so 0.05
        // and 0.2 with both flags give type 2.
        double plain, textured;
        bool force, none;
        int type;
        const char *message;
    } cases[] = {
        {0.08, 0, true, false, 0, nullptr}, // even -t needs the plain test passed
        {0.05, 0.05, false, false, 2, "Using textured track since textures are fast.\n"},
        {0.05, 0.2, false, false, 1, "Using normal track since textures are slow.\n"},
        {0.05, 0.2, true, true, 2, "Using the textured track.\n"},
        {0.05, 0.01, false, true, 1, "Texture disabled.\n"},
    };
    for (auto c : cases) {
        // This starts out unset, so the call has to store a value in each case, including null
        // when type 0 comes without a message.
        const char *message;
        EXPECT_EQ(chooseTrackType(c.plain, c.textured, c.force, c.none, message), c.type) << c.plain << c.textured;
        EXPECT_STREQ(message, c.message);
    }
}

// A start screen without its button would leave the player before a game
// that can never begin: it is refused as a start screen that cannot be read.
TEST_F(LapsterTest, AStartScreenWithoutItsButtonIsRefused) {
    const struct {
        const char *startup;
        bool refused;
    } cases[] = {
        {"#Inventor V2.1 ascii\nSeparator { DEF StartButton Separator { Cube { } } }\n", false},
        {"#Inventor V2.1 ascii\nSeparator { Cube { } }\n", true},
        {"#Inventor V2.1 ascii\n# the rest of the file is lost\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startup);
        {
            // The inner block ends the stream's life, which flushes and closes the file before
            // buildGame reads it.
            std::ofstream file("Startup.iv");
            file << c.startup;
        }
        GameState game;
        Options options;
        options.gameNumber = 101;
        SoSeparator *headsUp = nullptr;
        testing::internal::CaptureStderr();
        // No heads-up file here: a start screen that passes fails at the next file.
        EXPECT_EQ(buildGame(&game, options, headsUp), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Startup.iv has no \"StartButton\" to pick\nCouldn't read startup screens\n") !=
                      std::string::npos,
                  c.refused)
            << said;
        // The heads-up screen is read after the start screen, so its message shows that the start
        // screen passed, and its absence that the set-up stopped there.
        EXPECT_EQ(said.find("Couldn't read overlay screen") != std::string::npos, !c.refused) << said;
    }
}

// The long track (even games) is never textured, and the game says so when
// the speed test has just promised textures. No track file lies here, so
// the set-up ends after the decision, before any network.
TEST_F(LapsterTest, TheLongTrackIsNeverTexturedAndSaysSo) {
    {
        std::ofstream("Startup.iv") << "#Inventor V2.1 ascii\nDEF StartButton Separator { Cube { } }\n";
        std::ofstream("HeadsUp.iv") << "#Inventor V2.1 ascii\nSeparator { OrthographicCamera { } }\n";
    }
    const struct {
        // Game 2 turns type 2 into 1 and says so; from type 1 there is nothing to take back, so it
        // stays silent. Game 101 keeps type 2.
        int game, typeBefore, typeAfter;
        bool said;
    } cases[] = {{2, 2, 1, true}, {2, 1, 1, false}, {101, 2, 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.game);
        // The type lives in a global field that the previous row may have changed, so each row
        // sets its own.
        setTrackType(c.typeBefore);
        GameState game;
        Options options;
        options.gameNumber = c.game;
        SoSeparator *headsUp = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(buildGame(&game, options, headsUp), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("The long track is drawn without textures.\n") != std::string::npos, c.said) << said;
        EXPECT_EQ(static_cast<SoSFInt32 *>(SoDB::getGlobalField("trackType"))->getValue(), c.typeAfter);
        // buildGame can fail after handing out the heads-up scene, whose reference is then the
        // caller's to release. Deleting a null track does nothing, so a row that stops before
        // making one needs no check.
        if (headsUp != nullptr)
            headsUp->unref();
        delete game.track;
    }
}

using ShellTest = RaceTest;

TEST_F(ShellTest, ARandomCarNumberAvoidsNumbersAlreadyCarried) {
    EXPECT_EQ(chooseCarNumber(state, 5, [] { return 0.0; }), 5) << "a requested number is kept";
    // The draw is spread over the numbers 1 to 8: 0.3 gives 1 + int(2.4) = 3, and 0.99 below gives
    // 1 + int(7.92) = 8.
    EXPECT_EQ(chooseCarNumber(state, -1, [] { return 0.3; }), 3);
    addPeerCar(3, 10, 2);
    EXPECT_EQ(chooseCarNumber(state, -1, [] { return 0.3; }), 4) << "3 is taken: the next one";
    // Together with 3 these make each number carried once, so no unused number is left to move on
    // to.
    for (uint8_t n : {1, 2, 4, 5, 6, 7, 8})
        addPeerCar(n, 10, 2);
    // Eight cars: each number may be carried once more.
    EXPECT_EQ(chooseCarNumber(state, -1, [] { return 0.99; }), 8);
    for (uint8_t n = 1; n <= 8; n++) {
        CarJoin join;
        join.carNumber = n;
        // The joins come from a second host, so the same eight numbers add eight more cars beside
        // those already there.
        receive(join, peer + 1);
    }
    EXPECT_EQ(chooseCarNumber(state, -1, [] { return 0.99; }), 8) << "sixteen cars: limit 2";
}

// A start screen with its Start button in the middle, and the game's event
// callback, as the game builds them.
class InputTest : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        state.setMode(startScreens);
        state.playerName = "me";
        state.quiet = 1;
        scene = new SoSeparator;
        scene->ref();
        SoEventCallback *events = new SoEventCallback;
        events->addEventCallback(SoLocation2Event::getClassTypeId(), mouseInputCB, &state);
        events->addEventCallback(SoMouseButtonEvent::getClassTypeId(), mouseInputCB, &state);
        events->addEventCallback(SoKeyboardEvent::getClassTypeId(), mouseInputCB, &state);
        scene->addChild(events);
        SoOrthographicCamera *camera = new SoOrthographicCamera;
        camera->position.setValue(0, 0, 5);
        // A height of 10 over 100 pixels makes 10 pixels a unit, with the origin at pixel 100, 50.
        // The button's cube, 2 units wide, covers x from 90 to 110 and y from 40 to 60; the second
        // cube covers x from 130 to 150.
        camera->height = 10;
        scene->addChild(camera);
        SoSeparator *button = new SoSeparator;
        // The name sits on the group while a pick hits the cube inside it, so the button has to be
        // recognised along the pick path.
        button->setName("StartButton");
        button->addChild(new SoCube);
        scene->addChild(button);
        SoTranslation *aside = new SoTranslation;
        aside->translation.setValue(4, 0, 0);
        scene->addChild(aside);
        scene->addChild(new SoCube);
    }
    void TearDown() override {
        // The scene's callback node holds a pointer to state, so the scene is released before the
        // base fixture is taken down.
        scene->unref();
        RaceTest::TearDown();
    }
    // x and y in pixels of a 200 by 100 window, from its lower left.
    void press(int button, int x, int y) {
        SoMouseButtonEvent event;
        event.setButton(SoMouseButtonEvent::Button(button));
        event.setState(SoButtonEvent::DOWN);
        event.setPosition(SbVec2s(short(x), short(y)));
        send(event);
    }
    void move(int x, int y) {
        SoLocation2Event event;
        event.setPosition(SbVec2s(short(x), short(y)));
        send(event);
    }
    void key(SoKeyboardEvent::Key which) {
        SoKeyboardEvent event;
        event.setKey(which);
        event.setState(SoButtonEvent::DOWN);
        send(event);
    }
    void send(SoEvent &event) {
        SoHandleEventAction action(viewport);
        action.setEvent(&event);
        action.apply(scene);
    }
    SbViewportRegion viewport{200, 100};
    SoSeparator *scene = nullptr;
};

TEST_F(InputTest, PickingStartPutsThePlayersCarOnTheTrackOnce) {
    press(SoMouseButtonEvent::BUTTON1, 180, 50);
    EXPECT_EQ(state.playerCar, nullptr) << "not on the button";
    press(SoMouseButtonEvent::BUTTON1, 100, 50);
    ASSERT_NE(state.playerCar, nullptr);
    EXPECT_EQ(state.mode(), freeDriving);
    Car *player = state.playerCar;
    EXPECT_TRUE(player->isThisHosts());
    // The start may fall anywhere from 32.4 to 33.6, so bounds are checked instead of one value.
    EXPECT_GE(player->position.distance, 8.1f * 4);
    EXPECT_LE(player->position.distance, 8.4f * 4);
    EXPECT_EQ(player->targetLane, -1) << "it steers off the road";
    EXPECT_GE(state.carNumber, 1);
    // The game has left the start screens by now, so the same pick must not add another car.
    press(SoMouseButtonEvent::BUTTON1, 100, 50);
    EXPECT_EQ(state.carCount(), 1) << "a second pick does nothing";
}

TEST_F(InputTest, MouseHeightIsTheThrottleAndButtonsChangeLanes) {
    press(SoMouseButtonEvent::BUTTON1, 100, 50);
    Car *player = state.playerCar;
    ASSERT_NE(player, nullptr);
    // Starting leaves the target lane at -1, so a lane on the road is set before steering is
    // checked.
    player->targetLane = 2;
    move(10, 99);
    EXPECT_NEAR(player->targetSpeed, 5, 0.1f) << "the top is full throttle";
    move(10, 10);
    EXPECT_FLOAT_EQ(player->targetSpeed, 0) << "the bottom sixth idles";
    move(10, 50);
    // The throttle is 6 * y / 99 - 1, held between 0 and 5: y = 99 gives 5, y = 50 about 2.03, and
    // y = 10 would give -0.39 and is held at 0.
    EXPECT_NEAR(player->targetSpeed, 6 * 50.0f / 99 - 1, 0.05f);
    press(SoMouseButtonEvent::BUTTON1, 10, 10);
    EXPECT_EQ(player->targetLane, 1);
    press(SoMouseButtonEvent::BUTTON3, 10, 10);
    press(SoMouseButtonEvent::BUTTON3, 10, 10);
    EXPECT_EQ(player->targetLane, 3);
    // Lanes on the road run from 0 to 5. Button 3 may bring a car in from -1 to 0, but from 5 it
    // has no lane to go to.
    player->targetLane = 5;
    press(SoMouseButtonEvent::BUTTON3, 10, 10);
    EXPECT_EQ(player->targetLane, 5) << "never off the road by the buttons";
    player->targetLane = -1;
    press(SoMouseButtonEvent::BUTTON3, 10, 10);
    EXPECT_EQ(player->targetLane, 0);

    // Waiting at the grid in a count-down: no lane changes.
    state.setMode(countDown);
    // The same press moved the car a lane just before; in a count-down, with the car at 7.5, the
    // target has to stay at 0.
    player->position = TrackPosition(7.5f, 0);
    press(SoMouseButtonEvent::BUTTON3, 10, 10);
    EXPECT_EQ(player->targetLane, 0);
}

TEST_F(InputTest, KeysToggleNamesAndStepTheCamera) {
    press(SoMouseButtonEvent::BUTTON1, 100, 50);
    Car *theirs = addPeerCar(6, 10, 2);
    RaceCar *peerCar = dynamic_cast<RaceCar *>(theirs);
    ASSERT_NE(peerCar, nullptr);
    key(SoKeyboardEvent::A);
    EXPECT_EQ(state.showNames, 0);
    EXPECT_EQ(peerCar->carRoot->findChild(peerCar->annotation), -1);
    key(SoKeyboardEvent::A);
    // The annotation has to return as child 1, since Inventor applies children in order and its
    // place decides which state it is drawn with.
    EXPECT_EQ(peerCar->carRoot->findChild(peerCar->annotation), 1);
    for (int i = 0; i < 15; i++)
        key(SoKeyboardEvent::UP_ARROW);
    EXPECT_EQ(state.cameraHeightStep, 20);
    key(SoKeyboardEvent::LEFT_ARROW);
    EXPECT_EQ(state.cameraDistanceStep, 9);
}

} // namespace
