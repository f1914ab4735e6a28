// One input as a maze file, as a fuzz target: whatever the bytes, the
// loader takes a maze from them (with a warning where they fall short), its
// geometry builds, and the ball rolls over it, tilted every way in turn,
// without a fault. Seeds: the shipped maze, the built-in ones written out,
// and the short and broken files of the tests.

#include "BallPhysics.h"
#include "MazeInput.h"
#include "MazeModel.h"
#include "MazeScene.h"

#include "testing/FuzzReplay.h"
#include "tests/MazeText.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const suitetest::TempDir *folder = nullptr;

void initOnce() {
    if (folder != nullptr)
        return;
    suitetest::initToolkit();
    static const suitetest::TempDir scratch;
    folder = &scratch;
    buildMazeScene(nullptr)->ref();
    // No sound and no pause before it.
    victory = ballSound = nullptr;
    ballSoundDelay = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    const std::string path =
        folder->write("input.maze", std::string(reinterpret_cast<const char *>(data), size));
    readMazeFile(path.c_str());
    rebuildMazeGeometry();
    resetBall();
    static const float tilts[][2] = {{0.3f, 0}, {0, 0.3f}, {-0.3f, 0}, {0, -0.3f}, {0.2f, -0.2f}};
    for (const auto &tilt : tilts) {
        rotationX->angle = tilt[0];
        rotationZ->angle = tilt[1];
        for (int i = 0; i < 25; i++)
            stepBall(maxStepSeconds);
    }
    timer->unschedule();
    resetTimer->unschedule();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    initOnce();
    suitetest::FuzzSeeds seeds;
    std::ifstream shipped(MAZE_SOURCE_DIR "/data/mazes/serpentine.maze", std::ios::binary);
    seeds.emplace_back("serpentine.maze",
                       std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
    for (int n = 1; n <= 3; n++) {
        loadBuiltInMaze(n);
        mazeHoles[startRow][startColumn] = 2;
        mazeHoles[finishLocation[0]][finishLocation[1]] = 3;
        seeds.emplace_back("built-in-" + std::to_string(n) + ".maze", mazeText());
    }
    std::string zeros;
    for (int i = 0; i < 288; i++)
        zeros += "0 ";
    seeds.insert(seeds.end(), {{"short.maze", zeros.substr(0, 300) + "\n"},
                               {"word.maze", "1 1 1 wall 1 1\n"},
                               {"fraction.maze", "1 1 1.5 1\n"},
                               {"hexadecimal.maze", "0x1 1\n"},
                               {"big.maze", zeros + "70000 -99999999999999999999 " + std::string(100, '9') + " -00 7x\n"}});
    return seeds;
}
