#include "testing/HostileScenes.h"
#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Slowdown.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "tests/ChainScene.h"
#include "tests/window/ProgramWindow.h"

#include <functional>

// cogbench started for real: its window shows the examiner viewer and the
// scene named on its command line.
class CogbenchStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    static bool redPixel(uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 60 && (p & 0xff) < 60; }
    static double redFraction(const suitetest::Image &image) {
        size_t red = 0;
        for (uint32_t p : image.pixels)
            red += redPixel(p);
        return image.pixels.empty() ? 0 : double(red) / image.pixels.size();
    }
    // Starts cogbench and grabs its window once it shows what `ready` asks.
    suitetest::Image startAndGrab(const std::vector<std::string> &args, std::string *err = nullptr,
                                  bool (*ready)(const suitetest::Image &) = viewDrawn) {
        platform::BackgroundCommand program;
        EXPECT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, args, COGBENCH_DATA_DIR));
        suitetest::XWindowId window = suitetest::waitForWindow("cogbench", 30);
        EXPECT_NE(window, 0u) << "no cogbench window appeared";
        suitetest::Image image;
        if (window) {
            image = suitetest::waitForPicture(window, ready);
            EXPECT_TRUE(ready(image)) << "the window does not show what it should";
        }
        EXPECT_TRUE(program.running()) << "cogbench ended early";
        platform::CommandResult r = program.stop();
        if (err)
            *err = r.err;
        return image;
    }
    suitetest::TempDir dir;
};

TEST_F(CogbenchStartTest, ShowsTheSceneFromTheCommandLine) {
    std::string empty;
    suitetest::Image blank = startAndGrab({"-q"}, &empty);
    ASSERT_FALSE(blank.empty());
    EXPECT_GE(blank.width, 500);
    EXPECT_EQ(empty.find("Error"), std::string::npos) << empty;

    // A large red cube fills much of the view.
    std::string scene = dir.write("cube.iv", "#Inventor V2.0 ascii\n"
                                             "Separator { LightModel { model BASE_COLOR }"
                                             " BaseColor { rgb 1 0 0 } Cube { width 3 height 3 depth 3 } }\n");
    std::string err;
    suitetest::Image withCube =
        startAndGrab({"-q", scene}, &err, [](const suitetest::Image &image) { return redFraction(image) > 0.02; });
    ASSERT_FALSE(withCube.empty());
    EXPECT_NE(err.find("Reading file(s)..."), std::string::npos) << err;
    EXPECT_GT(redFraction(withCube), 0.02) << "the cube is not drawn";
    EXPECT_TRUE(suitetest::showsMoreThanBackground(withCube));
}

TEST_F(CogbenchStartTest, UnreadableSceneStartsEmptyWithAMessage) {
    std::string bad = dir.write("bad.iv", "#Inventor V2.0 ascii\nSeparator { Cube { width }\n");
    std::string err;
    suitetest::Image image = startAndGrab({"-q", bad}, &err);
    EXPECT_FALSE(image.empty());
    EXPECT_NE(err.find("Error reading file " + bad), std::string::npos) << err;
}

TEST_F(CogbenchStartTest, HostileSceneIsRefusedAndTheProgramRuns) {
    // A kit that drops a DEF its scene then USEs: reading it crashes, in
    // the reader's child, and cogbench comes up with an empty scene.
    suitetest::initToolkit();
    std::string path;
    for (const suitetest::HostileScene &hostile : suitetest::hostileScenes())
        if (hostile.what == "DEF dropped inside a kit")
            path = dir.write(hostile.fileName, hostile.bytes);
    ASSERT_FALSE(path.empty());
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q", path}, COGBENCH_DATA_DIR));
    EXPECT_NE(suitetest::waitForWindow("cogbench", 30), 0u) << "no cogbench window appeared";
    EXPECT_TRUE(program.running()) << "cogbench ended";
    platform::CommandResult r = program.stop();
    EXPECT_NE(r.err.find("Error reading file " + path + "\n" + path + ": reading it crashed the reader"),
              std::string::npos)
        << r.err;
}

// Waits for the program's window to show a picture `drawn` accepts, then for
// the picture to change as the motor turns what it drives; the program must
// still run and have said no error.
static void expectMechanismTurns(platform::BackgroundCommand &program,
                          const std::function<bool(const suitetest::Image &)> &drawn) {
    suitetest::XWindowId window = suitetest::waitForWindow("cogbench", 60);
    EXPECT_NE(window, 0u) << "no cogbench window appeared";
    if (window) {
        suitetest::Image first = suitetest::waitForPicture(window, drawn, 60);
        EXPECT_TRUE(drawn(first)) << "the mechanism is not drawn";
        EXPECT_TRUE(suitetest::waitUntil(
            [&] {
                suitetest::Image now = suitetest::grabWindow(window);
                return !now.empty() && now.pixels != first.pixels;
            },
            60))
            << "the motor does not turn the mechanism";
    }
    EXPECT_TRUE(program.running()) << "cogbench ended";
    platform::CommandResult r = program.stop();
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
}

// The toolkit passes a motor's step down a chain of pieces by recursion, over
// a kilobyte of stack a link: a chain longer than the stack holds ran it out
// at the first step. Here the stack limit is made small instead of the chain
// long; the motor turns and the program keeps running.
TEST_F(CogbenchStartTest, ChainDeeperThanTheStackLimitRuns) {
    const std::string path = dir.write("chain.iv", chainScene(400));
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, "/bin/sh",
                                        {"-c", "ulimit -s 400 && exec \"$0\" -q \"$1\"", COGBENCH_BINARY, path},
                                        COGBENCH_DATA_DIR));
    // Seen whole, the chain is a thin line across the view.
    expectMechanismTurns(program, [](const suitetest::Image &image) {
        int lit = 0;
        for (int y = viewTop(image); y < image.height * 9 / 10; y++)
            for (int x = 40; x < image.width - 40; x++)
                lit += (image.at(x, y) & 0xffffff) != 0;
        return lit > image.width * image.height / 1000;
    });
}

// A wheel on a motor through a chain of 1200 axles, each locked onto the
// next, as cogbench saves it when every axle was placed before its leader:
// each leader written inside its follower, the file nests past the
// suite's usual 1000 levels. The program opens it, draws it, and the
// motor's turn reaches the wheel through every link. The sanitizer build
// holds a few megabytes an axle, and past about 3.5 GB the toolkit's engine
// code there reads a wild address: it opens just past the usual depth.
TEST_F(CogbenchStartTest, MechanismNestedPastTheUsualReadersDepthOpensAndRuns) {
    const int links = suitetest::sanitizedBuild ? 1001 : 1200;
    std::string chain = "RotorMotor { on TRUE axle DEF motor Axle { } }\n"
                        "Wheel { radius 1 originAxle Axle {\n";
    for (int i = 1; i <= links; i++)
        chain += " leadingAxle DEF link" + std::to_string(i) + " Axle {\n";
    chain += " leadingAxle USE motor " + std::string(size_t(links) + 1, '}') + "\n inertAxle Axle { origin 1 0 0 } }\n";
    for (int i = 1; i <= links; i++)
        chain += "USE link" + std::to_string(i) + "\n";
    const std::string path = dir.write("deep-chain.iv", "#Inventor V2.1 ascii\n\nSeparator {\n" + chain + "}\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, COGBENCH_BINARY, {"-q", path}, COGBENCH_DATA_DIR));
    expectMechanismTurns(program, [](const suitetest::Image &image) { return suitetest::showsMoreThanBackground(image); });
}

// The viewer's "?" button opens the toolkit's help card for the viewer,
// through xdg-open and the document viewer the install script provides.
class ViewerHelpTest : public ProgramWindowTest {};

TEST_F(ViewerHelpTest, QuestionButtonShowsTheViewersHelpCard) {
    platform::BackgroundCommand program;
    ASSERT_TRUE(start(program, {"-q"}, COGBENCH_DATA_DIR));
    waitForPicture(viewDrawn);
    // The third button of the viewer's right-hand column, below the strip.
    clickAt(windowWidth - 13, 172);
    const char *const cardName = "SoXtExaminerViewer.help";
    const suitetest::XWindowId card = suitetest::waitForWindow(cardName, 30);
    const std::string err = program.stop().err;
    EXPECT_NE(card, 0u) << "no help card appeared\n" << err;
    EXPECT_EQ(err.find("not installed"), std::string::npos) << err;
    // The card's viewer runs in the program's process group, which stop()
    // ended; one that got away is closed here all the same.
    if (card && !suitetest::waitUntil([&] { return suitetest::waitForWindow(cardName, 0) == 0; }, 10)) {
        suitetest::xdotool({"windowkill", std::to_string(card)});
        ADD_FAILURE() << "the help card outlived the program";
    }
}
