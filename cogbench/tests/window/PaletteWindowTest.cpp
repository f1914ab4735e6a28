// The whole program with its own data: each icon of the strip pressed with
// the real pointer adds its piece; the scene saved through the menu holds
// them with their joints, and opening and saving it again keeps them.

#include "main/Startup.h"
#include "testing/InventorTest.h"
#include "tests/window/ProgramWindow.h"

#include <Inventor/nodes/SoSeparator.h>

#include <map>

namespace {

// Centres of the strip's icon tiles along the strip's middle row: runs of
// light backing pixels.
std::vector<int> tileCentres(const suitetest::Image &image, int row) {
    std::vector<int> centres;
    int start = -1;
    for (int x = 0; x <= image.width; x++) {
        bool light = false;
        if (x < image.width) {
            uint32_t p = image.at(x, row);
            light = ((p >> 16) & 0xff) > 170 && ((p >> 8) & 0xff) > 170 && (p & 0xff) > 170;
        }
        if (light && start < 0)
            start = x;
        if (!light && start >= 0) {
            if (x - start >= 20)
                centres.push_back((start + x) / 2);
            start = -1;
        }
    }
    return centres;
}

// How many top-level nodes of each class a scene file holds.
std::map<std::string, int> classesIn(const std::string &text) {
    std::map<std::string, int> count;
    SoSeparator *scene = suitetest::readScene(text);
    if (!scene)
        return count;
    scene->ref();
    for (int i = 0; i < scene->getNumChildren(); i++)
        count[scene->getChild(i)->getTypeId().getName().getString()]++;
    scene->unref();
    return count;
}

} // namespace

class PaletteWindowTest : public ProgramWindowTest {
  protected:
    static void SetUpTestSuite() {
        suitetest::initToolkit();
        registerClasses(); // to read the saved scenes back
    }
};

TEST_F(PaletteWindowTest, EveryIconAddsItsPieceAndTheSceneComesBackWhole) {
    suitetest::TempDir dir;
    // Two axles already joined: the second follows the first.
    const std::string scene = dir.write("mechanism.iv", "#Inventor V2.0 ascii\n"
                                                        "Separator {\n"
                                                        "  DEF leader Axle { origin -1 2 0 }\n"
                                                        "  Axle { origin -1 2 0 leadingAxle USE leader }\n"
                                                        "}\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(start(program, {"-q", scene}, COGBENCH_DATA_DIR));
    // The tiles' top rows, just under the menu bar, cross no icon.
    int stripRow = 0;
    std::vector<int> tiles;
    const suitetest::Image first = waitForPicture([&](const suitetest::Image &now) {
        stripRow = 0;
        tiles.clear();
        int y = 0;
        while (y < now.height / 5 && (now.at(5, y) & 0xff) > 60) // the menu bar, down to the strip's dark ground
            y++;
        for (; y < now.height / 5 && tiles.empty(); y++)
            if (!tileCentres(now, y).empty()) {
                stripRow = y + 3;
                tiles = tileCentres(now, stripRow);
            }
        return tiles.size() >= 7 && viewDrawn(now);
    });
    ASSERT_GE(tiles.size(), 4u) << "the strip shows too few icons";
    for (int x : tiles)
        clickAt(x, stripRow);
    const double drawnBefore = first.fractionOtherThan(first.dominantColour());
    const suitetest::Image filled = waitForPicture(
        [&](const suitetest::Image &now) { return now.fractionOtherThan(now.dominantColour()) > drawnBefore; });
    ASSERT_TRUE(saveWithAltS(scene)) << "Alt+s saved nothing";
    const std::string saved = suitetest::readFile(scene);
    const std::string err = program.stop().err;

    // Every icon added one piece next to the two axles.
    std::map<std::string, int> classes = classesIn(saved);
    int pieces = 0;
    for (const auto &c : classes)
        pieces += c.second;
    EXPECT_EQ(pieces, int(tiles.size()) + 2) << saved << err;
    EXPECT_EQ(tiles.size(), 7u) << "one icon for each kind of piece";
    for (const char *kind : {"RigidStrut", "DoubleStrut", "Wheel", "Arrow", "DoubleArrow", "Bell", "RotorMotor"})
        EXPECT_EQ(classes[kind], 1) << kind << " missing from\n" << saved;
    EXPECT_EQ(classes["Axle"], 2);
    EXPECT_NE(saved.find("leadingAxle"), std::string::npos) << "the joint is lost";
    EXPECT_GT(filled.fractionOtherThan(filled.dominantColour()), first.fractionOtherThan(first.dominantColour()))
        << "the new pieces are not drawn";

    // Opened again and saved again: the same pieces and joints.
    platform::BackgroundCommand again;
    ASSERT_TRUE(start(again, {"-q", scene}, COGBENCH_DATA_DIR));
    settle();
    ASSERT_TRUE(saveThroughFileMenu(scene)) << "File > Save saved nothing";
    const std::string resaved = suitetest::readFile(scene);
    again.stop();
    EXPECT_EQ(classesIn(resaved), classes);
    auto joints = [](const std::string &text) {
        int n = 0;
        for (size_t at = text.find("leadingAxle"); at != std::string::npos; at = text.find("leadingAxle", at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(joints(resaved), joints(saved));
    EXPECT_NE(resaved.find("endPoint\t0 2.32288 0"), std::string::npos) << "the double strut's knee moved\n" << resaved;
}
