// Panoscope started for real on the test display: its window, its title,
// what it says on standard error, and what it shows.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"
#include "panoscope/tests/window/ScreenChecks.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;

} // namespace

class PanoscopeStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }

    // Starts Panoscope with these arguments (through the shell when
    // `stdinFile` is given, to feed it), waits for its window and then for
    // `shows` to hold for what it shows; returns the last picture.
    suitetest::Image run(const std::vector<std::string> &args, const std::function<bool(const suitetest::Image &)> &shows,
                         const std::string &stdinFile = "") {
        platform::BackgroundCommand program;
        std::vector<std::string> env = {"PATH=" + bin + ":" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                                        "INVENTOR_SUITE_START_DIR=" + dir.path()};
        if (stdinFile.empty())
            EXPECT_TRUE(suitetest::startProgram(program, bin + "/Panoscope", args, PANOSCOPE_DATA_DIR, env));
        else
            EXPECT_TRUE(suitetest::startProgram(program, "/bin/sh", {"-c", "exec \"$0\" - < \"$1\"", bin + "/Panoscope", stdinFile},
                                                PANOSCOPE_DATA_DIR, env));
        suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 30);
        EXPECT_NE(window, 0u) << "no window titled \"Panoscope (Examiner)\"";
        suitetest::Image image;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window && std::chrono::steady_clock::now() < end) {
            image = suitetest::grabWindow(window);
            if (!image.empty() && shows(image))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(program.running()) << "Panoscope ended early";
        result = program.stop();
        return image;
    }

    suitetest::TempDir dir;
    platform::CommandResult result;
};

// The scene's own camera looks away from the cube; only the environment's
// camera, framing the scene, shows it.
const char *const cubeBehindItsCamera = "#Inventor V2.1 ascii\n"
                                        "Separator { PerspectiveCamera { position 0 0 -50 }"
                                        " LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 } Cube {} }\n";

TEST_F(PanoscopeStartTest, ShowsASceneFileWithoutItsCameras) {
    dir.write("cube.iv", cubeBehindItsCamera);
    auto redShown = [](const suitetest::Image &im) { return pstest::redFraction(im) > 0.1; };
    suitetest::Image image = run({"cube.iv"}, redShown); // relative to where the user started
    EXPECT_TRUE(redShown(image)) << "the cube is not in view";
    EXPECT_GE(image.width, 500);
    EXPECT_EQ(result.err.rfind("Reading input file...done.\n", 0), 0u) << result.err;
}

TEST_F(PanoscopeStartTest, ReadsTheSceneFromStandardInput) {
    std::string scene = dir.write("cube.iv", cubeBehindItsCamera);
    auto redShown = [](const suitetest::Image &im) { return pstest::redFraction(im) > 0.1; };
    EXPECT_TRUE(redShown(run({}, redShown, scene)));
    EXPECT_EQ(result.err.rfind("Reading input file...done.\n", 0), 0u) << result.err;
}

TEST_F(PanoscopeStartTest, AMissingFileStartsAnEmptySceneWithItsMessage) {
    auto anything = [](const suitetest::Image &) { return true; };
    run({"missing.iv"}, anything);
    std::string name = dir.path() + "/missing.iv";
    EXPECT_NE(result.err.find("Reading input file...Error opening the file\n\"" + name +
                              "\".\n\nThe file is unreadable or does not exist.\n"
                              "You may not have read permission on this file.\n"
                              "No data read; creating empty scene.\n"),
              std::string::npos)
        << result.err;
}

// Framing a shape whose index points past its coordinates crashed the
// program; such a scene is refused with its reason and the program runs on.
TEST_F(PanoscopeStartTest, AShapeIndexingPastItsCoordinatesIsRefusedAndTheProgramRuns) {
    dir.write("beyond.iv", "#Inventor V2.1 ascii\n"
                           "Separator { Coordinate3 { point [0 0 0, 1 1 1] } IndexedFaceSet { coordIndex [0, 1, 500000, -1] } }\n");
    auto anything = [](const suitetest::Image &) { return true; };
    run({"beyond.iv"}, anything);
    EXPECT_NE(result.err.find(dir.path() + "/beyond.iv: IndexedFaceSet: coordIndex 500000 is beyond the 2 coordinates in effect\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("No data read; creating empty scene.\n"), std::string::npos) << result.err;
}

TEST_F(PanoscopeStartTest, ShowsAnObjThroughTheConverter) {
    std::string fixtures = PANOSCOPE_FIXTURES;
    dir.write("cube.obj", suitetest::readFile(fixtures + "/cube.obj"));
    dir.write("cube.mtl", suitetest::readFile(fixtures + "/cube.mtl"));
    // Vertex colours of every hue on a white background.
    auto colourful = [](const suitetest::Image &im) { return im.distinctColours() > 50 && im.fractionOtherThan(0xffffff) > 0.5; };
    suitetest::Image image = run({"cube.obj"}, colourful);
    EXPECT_TRUE(colourful(image));
    EXPECT_NE(result.err.find("done.\n"), std::string::npos) << result.err;
}

// The environment file's camera keeps its view of a scene that is converted
// after the window shows, as it does of one read before: far off, the cube
// of vertex colours is small and shows a few hundred of its shades, where
// the scene framed fills the view with tens of thousands.
TEST_F(PanoscopeStartTest, AConvertedFileKeepsTheEnvironmentsView) {
    std::string fixtures = PANOSCOPE_FIXTURES;
    dir.write("cube.obj", suitetest::readFile(fixtures + "/cube.obj"));
    dir.write("cube.mtl", suitetest::readFile(fixtures + "/cube.mtl"));
    dir.write("far.env", "#Inventor V2.1 ascii\n"
                         "Label { label \"SoPanoscope Environment v3.0\" } PerspectiveCamera { position 0 0 60 }"
                         " Environment {} Group {} DirectionalLight {}\n");
    auto cubeShown = [](const suitetest::Image &im) { return im.distinctColours() > 50; };
    const suitetest::Image image = run({"-e", "far.env", "cube.obj"}, cubeShown);
    ASSERT_TRUE(cubeShown(image)) << result.err;
    EXPECT_LT(image.distinctColours(), 3000) << "the scene was framed over the environment's view";
    EXPECT_NE(result.err.find("Reading input file...done.\n"), std::string::npos) << result.err;
}

// A foreign file named on the command line is converted once the window
// shows, with the window answering: a converter that takes its time holds
// neither the window back nor the user, whose Escape stops it.
TEST_F(PanoscopeStartTest, AFileToConvertWaitsForTheWindowAndEscapeCancelsIt) {
    const std::string foreign = dir.write("slow.obj", "v 0 0 0\n");
    const std::string pidFile = dir.file("converter.pid");
    ASSERT_EQ(mkdir(dir.file("fake").c_str(), 0755), 0);
    const std::string router =
        dir.write("fake/filemorph", "#!/bin/sh\necho sh -c \"'echo \\$\\$ > " + pidFile + "; exec sleep 30'\"\n");
    ASSERT_EQ(chmod(router.c_str(), 0755), 0);
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, bin + "/Panoscope", {"slow.obj"}, PANOSCOPE_DATA_DIR,
                                        {"PATH=" + dir.file("fake") + ":" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                                         "INVENTOR_SUITE_START_DIR=" + dir.path()}));
    int converter = 0;
    auto converterStarted = [&] {
        std::ifstream in(pidFile);
        return bool(in >> converter) && converter > 0;
    };
    const suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 20);
    EXPECT_NE(window, 0u) << "no window while the converter ran";
    ASSERT_TRUE(suitetest::waitUntil(converterStarted, 20)) << "the converter did not start";
    EXPECT_FALSE(suitetest::processEnded(converter)) << "the conversion ended before the window showed";

    if (window) {
        EXPECT_TRUE(suitetest::xdotool({"key", "--window", std::to_string(window), "Escape"}));
    }
    EXPECT_TRUE(suitetest::waitUntil([&] { return suitetest::processEnded(converter); }, 10))
        << "Escape did not stop the converter";
    EXPECT_NE(suitetest::waitForWindow("File Error Dialog", 10), 0u) << "no dialog saying the conversion was cancelled";
    if (!suitetest::processEnded(converter))
        kill(converter, SIGKILL);
    EXPECT_TRUE(program.running()) << "Panoscope ended";
    result = program.stop();
    EXPECT_NE(result.err.find("Reading input file...Conversion cancelled\n\"" + foreign +
                              "\".\n\nThe file was not read.\nNo data read; creating empty scene.\n"),
              std::string::npos)
        << result.err;
}

// An error found while starting (an environment file that cannot be
// opened) shows over the main window, which maps after it was raised,
// rather than hidden under it.
TEST_F(PanoscopeStartTest, AnErrorAtStartShowsAboveTheWindow) {
    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, bin + "/Panoscope", {"-e", "missing.iv"}, PANOSCOPE_DATA_DIR,
                                        {"INVENTOR_SUITE_START_DIR=" + dir.path()}));
    const suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 30);
    ASSERT_NE(window, 0u);
    const suitetest::XWindowId dialog = suitetest::waitForWindow("File Error Dialog", 30);
    ASSERT_NE(dialog, 0u) << "no error dialog";
    EXPECT_EQ(suitetest::transientFor(dialog), window);
    EXPECT_TRUE(suitetest::waitUntil([&] { return suitetest::stackedAbove(dialog, window); }, 10))
        << "the error dialog is under the main window";
    EXPECT_TRUE(program.running());
    program.stop();
}
