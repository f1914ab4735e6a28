// turnery under X, driven with the real pointer and keyboard: the profile
// is cleared, a vase is drawn with clicks in the editor, the number of sides
// is changed, and the surface is copied to the clipboard. A second client
// of the toolkit's clipboard pastes it and must receive the same mesh.

#include "turnery/RevolutionSurface.h"

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/Waiting.h"
#include "testing/WindowTest.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using suitetest::Image;
using suitetest::WindowBox;
using suitetest::waitUntil;

template <class Node> Node *find(SoNode *root) {
    SoSearchAction search;
    search.setType(Node::getClassTypeId());
    search.apply(root);
    return search.getPath() ? static_cast<Node *>(search.getPath()->getTail()) : nullptr;
}

class TurneryWindowTest : public suitetest::InventorTest {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        suitetest::initToolkit();
        ASSERT_TRUE(suitetest::startProgram(turnery, TURNERY_BINARY, {}, TURNERY_DATA_DIR));
        window = suitetest::waitForWindow("turnery", 20);
        ASSERT_NE(window, 0u) << turnery.stop().err;
        // The text field and the four buttons along the bottom, the profile
        // editor and the viewer's 3D view above them, once all are mapped.
        ASSERT_TRUE(waitUntil([&] { return findWidgets(); }, 20)) << "the window's widgets are not all there";
        // The start shape drawn in both views.
        ASSERT_TRUE(waitUntil([&] {
            return suitetest::showsMoreThanBackground(grab(viewer), 0.05) &&
                   suitetest::showsMoreThanBackground(grab(editor), 0.01);
        }, 20)) << "turnery draws nothing";
    }
    void TearDown() override {
        if (turnery.running())
            turnery.stop();
    }

    bool findWidgets() {
        int x, y, width, height;
        if (!suitetest::windowOrigin(window, x, y, width, height))
            return false;
        std::vector<WindowBox> bottom;
        editor = viewer = WindowBox();
        for (const WindowBox &box : suitetest::leafWindows(window)) {
            if (box.y > y + height - 60 && box.height < 60) {
                bottom.push_back(box);
                continue;
            }
            WindowBox &largest = box.centreX() < x + width / 2 ? editor : viewer;
            if (box.width * box.height > largest.width * largest.height)
                largest = box;
        }
        if (bottom.size() != 5 || editor.width < 100 || viewer.width < 100)
            return false;
        std::sort(bottom.begin(), bottom.end(), [](const WindowBox &a, const WindowBox &b) { return a.x < b.x; });
        sidesField = bottom[0];
        copyButton = bottom[1];
        clearButton = bottom[2];
        quitButton = bottom[4];
        return true;
    }

    static bool pointer(const std::vector<std::string> &args) { return suitetest::xdotool(args); }
    void clickAt(int x, int y) {
        pointer({"mousemove", std::to_string(x), std::to_string(y)});
        pointer({"click", "1"});
    }
    void click(const WindowBox &box) { clickAt(box.centreX(), box.centreY()); }
    // The editor's camera shows one unit across its shorter side, centred
    // on (0.5, 0).
    float scale() const { return float(std::min(editor.width, editor.height)); }
    void clickProfile(const SbVec2f &p) {
        clickAt(editor.x + int(editor.width / 2 + (p[0] - 0.5f) * scale() + 0.5f),
                editor.y + int(editor.height / 2 - p[1] * scale() + 0.5f));
    }
    // Where a click lands in the editor's world: the centre of its pixel.
    SbVec3f landed(const SbVec2f &p) const {
        const int px = int(editor.width / 2 + (p[0] - 0.5f) * scale() + 0.5f);
        const int py = int(editor.height / 2 - p[1] * scale() + 0.5f);
        return SbVec3f(0.5f + (px + 0.5f - editor.width / 2.0f) / scale(),
                       (editor.height / 2.0f - py - 0.5f) / scale(), 0);
    }
    Image grab(const WindowBox &box) const { return suitetest::grabScreen(box.x, box.y, box.width, box.height); }
    // Runs an action and waits until the picture in the box changes.
    ::testing::AssertionResult changes(const WindowBox &box, const std::function<void()> &action) {
        const Image before = grab(box);
        action();
        if (waitUntil([&] { return grab(box).pixels != before.pixels; }, 10))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the picture did not change";
    }

    // Copy, and the scene another client of the clipboard pastes from it:
    // referenced, or null.
    SoSeparator *copyAndPaste() {
        click(copyButton);
        suitetest::TempDir dir;
        const std::string pasted = dir.file("pasted.iv");
        const suitetest::ProgramResult paste = suitetest::runProgram(CLIPBOARD_CLIENT, {pasted}, dir.path(), 20);
        EXPECT_EQ(paste.exitStatus, 0) << paste.err;
        // The toolkit's paste reads the copy as it reads its own, without a complaint.
        EXPECT_EQ(paste.err.find("read error"), std::string::npos) << paste.err;
        SoSeparator *scene = paste.exitStatus == 0 ? suitetest::readScene(suitetest::readFile(pasted)) : nullptr;
        if (scene)
            scene->ref();
        return scene;
    }

    platform::BackgroundCommand turnery;
    suitetest::XWindowId window = 0;
    WindowBox editor, viewer, sidesField, copyButton, clearButton, quitButton;
};

TEST_F(TurneryWindowTest, drawnVaseIsCopiedToAnotherClientAsTheSameMesh) {
    ASSERT_TRUE(changes(viewer, [&] { click(clearButton); })) << "Clear left the surface";
    // A vase from the bottom up; each point is nearer the last end.
    const std::vector<SbVec2f> vase = {{0.3f, -0.4f}, {0.45f, -0.1f}, {0.25f, 0.2f}, {0.35f, 0.4f}};
    for (const SbVec2f &p : vase)
        ASSERT_TRUE(changes(editor, [&] { clickProfile(p); })) << "no point at " << p[0] << ", " << p[1];

    // Six faces around, typed into "# sides" over its "20". Ctrl+A and a
    // letter never enter the field, so two BackSpaces empty it.
    ASSERT_TRUE(changes(viewer, [&] {
        click(sidesField);
        pointer({"key", "End", "ctrl+a", "x", "BackSpace", "BackSpace", "6", "Return"});
    })) << "the sides did not change";

    SoSeparator *scene = copyAndPaste();
    ASSERT_NE(scene, nullptr);
    SoQuadMesh *mesh = find<SoQuadMesh>(scene);
    SoCoordinate3 *coords = find<SoCoordinate3>(scene);
    SoNormal *normals = find<SoNormal>(scene);
    ASSERT_TRUE(mesh && coords && normals);

    // What the same profile sweeps into here.
    RevolutionSurface expected;
    SoMFVec3f profile;
    for (const SbVec2f &p : vase)
        profile.set1Value(profile.getNum(), landed(p));
    expected.changeNumSides(7);
    expected.createSurface(&profile);
    SoSeparator *want = expected.getSceneGraph();
    SoQuadMesh *wantMesh = find<SoQuadMesh>(want);
    const SoMFVec3f &wantPoints = find<SoCoordinate3>(want)->point;
    const SoMFVec3f &wantNormals = find<SoNormal>(want)->vector;

    EXPECT_EQ(mesh->verticesPerRow.getValue(), 7);
    ASSERT_EQ(mesh->verticesPerColumn.getValue(), wantMesh->verticesPerColumn.getValue());
    ASSERT_EQ(coords->point.getNum(), wantPoints.getNum());
    ASSERT_EQ(normals->vector.getNum(), wantNormals.getNum());
    for (int i = 0; i < wantPoints.getNum(); i++) {
        EXPECT_LT((coords->point[i] - wantPoints[i]).length(), 2.0f / scale()) << "vertex " << i;
        EXPECT_LT((normals->vector[i] - wantNormals[i]).length(), 0.05f) << "normal " << i;
    }
    scene->unref();

    click(quitButton);
    EXPECT_TRUE(waitUntil([&] { return !turnery.running(); }, 10)) << "Quit did not end turnery";
}

// "# sides" takes a number on Enter and when the focus leaves it, and after
// Enter typing goes on behind the number it shows: "1" shows "3", a "2"
// typed then makes "32", which a click on Copy takes on its way.
TEST_F(TurneryWindowTest, sidesAreTakenOnLeavingTheFieldAndTypingGoesOnAfterTheShownNumber) {
    ASSERT_TRUE(changes(viewer, [&] {
        click(sidesField);
        pointer({"key", "End", "BackSpace", "BackSpace", "BackSpace", "1", "Return"});
    })) << "Enter did not change the sides";
    pointer({"key", "2"});
    SoSeparator *scene = copyAndPaste();
    ASSERT_NE(scene, nullptr);
    SoQuadMesh *mesh = find<SoQuadMesh>(scene);
    ASSERT_NE(mesh, nullptr);
    // One more vertex per row than faces around.
    EXPECT_EQ(mesh->verticesPerRow.getValue(), 33);
    scene->unref();
}

// The window unmapped in the middle of a drag (another desktop chosen)
// takes the button's release elsewhere: the drag ends there, and the point
// stays where it was dragged to, rather than going on after the pointer.
TEST_F(TurneryWindowTest, aDragWhoseWindowIsUnmappedEndsThere) {
    const SbVec2f seedTop(0.5f, 0.2f), draggedTo(0.6f, 0.3f), wandered(0.75f, -0.05f);
    auto moveTo = [&](const SbVec2f &p) {
        pointer({"mousemove", std::to_string(editor.x + int(editor.width / 2 + (p[0] - 0.5f) * scale() + 0.5f)),
                 std::to_string(editor.y + int(editor.height / 2 - p[1] * scale() + 0.5f))});
    };
    moveTo(seedTop);
    ASSERT_TRUE(changes(viewer, [&] {
        pointer({"mousedown", "1"});
        moveTo(draggedTo);
    })) << "the drag did not move the point";
    pointer({"windowunmap", "--sync", std::to_string(window)});
    pointer({"mouseup", "1"});
    pointer({"windowmap", "--sync", std::to_string(window)});
    ASSERT_TRUE(waitUntil([&] { return findWidgets(); }, 20)) << "the window did not come back";
    moveTo(wandered);

    SoSeparator *scene = copyAndPaste();
    ASSERT_NE(scene, nullptr);
    SoQuadMesh *mesh = find<SoQuadMesh>(scene);
    SoCoordinate3 *coords = find<SoCoordinate3>(scene);
    ASSERT_TRUE(mesh && coords);
    ASSERT_EQ(mesh->verticesPerColumn.getValue(), 2);
    // The upper row's first vertex is the dragged point.
    const SbVec3f top = coords->point[mesh->verticesPerRow.getValue()];
    EXPECT_LT((top - landed(draggedTo)).length(), 2.0f / scale())
        << "the point is at (" << top[0] << ", " << top[1] << ")";
    scene->unref();
}

} // namespace
