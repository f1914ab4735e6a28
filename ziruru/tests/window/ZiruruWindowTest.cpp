// ziruru under X, driven with the real pointer and keyboard: a point added
// in each of the four curve views changes the surface in the 3D view, and
// so does a crease angle typed into the Surface Gizmo.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/Waiting.h"
#include "testing/WindowTest.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using suitetest::Image;
using suitetest::WindowBox;
using suitetest::waitUntil;


class ZiruruWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(suitetest::startProgram(ziruru, ZIRURU_BINARY, arguments, ZIRURU_DATA_DIR, environment));
        window = suitetest::waitForWindow("ziruru", 20);
        ASSERT_NE(window, 0u) << ziruru.stop().err;
        ASSERT_TRUE(waitUntil([&] { return findViews(); }, 20)) << "the five views are not all there";
        ASSERT_TRUE(waitUntil([&] { return suitetest::showsMoreThanBackground(grab(main), 0.05); }, 20))
            << "no surface in the 3D view";
    }
    void TearDown() override {
        if (ziruru.running())
            ziruru.stop();
    }

    // The largest window in each region of the layout: the 3D view at the
    // top right, the profile at the top left, and the cross section, spine
    // and twist along the bottom.
    bool findViews() {
        int x, y, width, height;
        if (!suitetest::windowOrigin(window, x, y, width, height))
            return false;
        WindowBox found[5];
        for (const WindowBox &box : suitetest::leafWindows(window)) {
            const double cx = double(box.centreX() - x) / width, cy = double(box.centreY() - y) / height;
            const int region = cy < 0.45 ? (cx < 0.33 ? 1 : 0) : (cx < 0.33 ? 2 : cx < 0.66 ? 3 : 4);
            if (box.width * box.height > found[region].width * found[region].height)
                found[region] = box;
        }
        for (const WindowBox &box : found)
            if (box.width < 150 || box.height < 150)
                return false;
        main = found[0];
        curves.assign(found + 1, found + 5);
        return true;
    }
    Image grab(const WindowBox &box) const { return suitetest::grabScreen(box.x, box.y, box.width, box.height); }
    // Clicks at a fraction of a view and waits until the 3D view changes.
    ::testing::AssertionResult clickChangesTheSurface(const WindowBox &view, double fx, double fy) {
        const Image before = grab(main);
        suitetest::xdotool({"mousemove", std::to_string(view.x + int(view.width * fx)),
                            std::to_string(view.y + int(view.height * fy))});
        suitetest::xdotool({"click", "1"});
        if (waitUntil([&] { return grab(main).pixels != before.pixels; }, 10))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the 3D view did not change";
    }

    std::vector<std::string> arguments, environment; // of the program, set before SetUp
    platform::BackgroundCommand ziruru;
    suitetest::XWindowId window = 0;
    WindowBox main;
    std::vector<WindowBox> curves; // profile, cross section, spine, twist
};

TEST_F(ZiruruWindowTest, aPointAddedInEachCurveViewChangesTheSurface) {
    // Empty space beyond the end of each default curve, where a click adds
    // a point at the nearer end.
    const char *const names[4] = {"profile", "cross section", "spine", "twist"};
    const double at[4][2] = {{0.45, 0.15}, {0.5, 0.2}, {0.65, 0.2}, {0.7, 0.2}};
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(clickChangesTheSurface(curves[i], at[i][0], at[i][1])) << names[i];
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

// In a narrow window the buttons under the curve views wrap onto more
// lines, and each row grows to show all of its lines: the buttons stay
// within reach instead of being cut off below the first line.
TEST_F(ZiruruWindowTest, aNarrowWindowShowsEveryLineOfTheCurveViewButtons) {
    // The rows under the bottom three views: the short windows along the
    // window's bottom edge (the buttons themselves have none), left first.
    auto rowHeights = [&] {
        std::vector<WindowBox> rows;
        int x, y, width, height;
        if (!suitetest::windowOrigin(window, x, y, width, height))
            return std::vector<int>();
        for (const WindowBox &box : suitetest::leafWindows(window))
            if (std::abs(box.y + box.height - (y + height)) <= 2 && box.height < 150)
                rows.push_back(box);
        std::sort(rows.begin(), rows.end(), [](const WindowBox &a, const WindowBox &b) { return a.x < b.x; });
        std::vector<int> heights;
        for (const WindowBox &row : rows)
            heights.push_back(row.height);
        return heights;
    };
    const std::vector<int> wide = rowHeights();
    ASSERT_EQ(wide.size(), 3u) << "the three button rows along the bottom";
    int x, y, width, height;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    suitetest::xdotool({"windowsize", std::to_string(window), "420", std::to_string(height)});
    std::vector<int> narrow;
    // Four buttons on four lines under the cross section, at least two
    // lines under the spine and the twist.
    EXPECT_TRUE(waitUntil(
        [&] {
            narrow = rowHeights();
            return narrow.size() == 3 && narrow[0] > 3 * wide[0] && narrow[1] > wide[1] && narrow[2] > wide[2];
        },
        10))
        << "rows " << (narrow.size() == 3 ? std::to_string(narrow[0]) + ", " + std::to_string(narrow[1]) + ", " +
                                                std::to_string(narrow[2])
                                          : std::to_string(narrow.size()) + " found")
        << " high, " << wide[0] << " at full width";
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

// A menu accelerator pressed while a point is dragged in a curve view can
// replace that view's editor: Edit's New (Alt+n) makes a new ziruru
// current. The drag ends with it; its events never reach the old editor
// (which the sanitizer build sees at once, as a call on a deleted node).
TEST_F(ZiruruWindowTest, aCurveEditorReplacedDuringADragLetsTheDragGo) {
    const WindowBox &profile = curves[0];
    auto at = [&](double fx, double fy) {
        return std::vector<std::string>{"mousemove", std::to_string(profile.x + int(profile.width * fx)),
                                        std::to_string(profile.y + int(profile.height * fy))};
    };
    ASSERT_TRUE(suitetest::xdotool(at(0.45, 0.15)));
    suitetest::xdotool({"mousedown", "1"});
    suitetest::xdotool(at(0.5, 0.2));
    suitetest::xdotool({"key", "alt+n"});
    suitetest::xdotool(at(0.55, 0.25));
    suitetest::xdotool({"mouseup", "1"});
    suitetest::xdotool(at(0.6, 0.3));
    EXPECT_TRUE(clickChangesTheSurface(profile, 0.45, 0.15)) << "the profile view no longer edits";
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

// Edit > Copy (Alt+c) hands another client the current ziruru, selected
// and carrying a handle box, as a file holds it: with a plain transform.
TEST_F(ZiruruWindowTest, editCopyHandsAnotherClientTheZiruruWithAPlainTransform) {
    // Manips > HandleBox, the first of the menu's three items.
    int x, y, width, height, mx, my, mw, mh;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    suitetest::XWindowId menu = 0;
    for (int attempt = 0; attempt < 3 && !menu; attempt++) {
        suitetest::xdotool({"mousemove", std::to_string(x + 232), std::to_string(y + 15), "click", "1"});
        menu = suitetest::waitForMenu(5);
    }
    ASSERT_NE(menu, 0u) << "the Manips menu did not open";
    ASSERT_FALSE(suitetest::waitForSettledPicture(menu, 10).empty());
    ASSERT_TRUE(suitetest::windowOrigin(menu, mx, my, mw, mh));
    const Image before = grab(main);
    suitetest::xdotool({"mousemove", std::to_string(mx + mw / 2), std::to_string(my + mh / 6), "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return grab(main).pixels != before.pixels; }, 10)) << "no handle box shown";

    suitetest::xdotool({"mousemove", std::to_string(main.centreX()), std::to_string(main.centreY())});
    suitetest::xdotool({"key", "alt+c"});
    suitetest::TempDir dir;
    const std::string pasted = dir.file("pasted.iv");
    suitetest::ProgramResult paste;
    // The client finds nothing until the copy has taken the clipboard.
    EXPECT_TRUE(waitUntil(
        [&] {
            paste = suitetest::runProgram(CLIPBOARD_CLIENT, {pasted}, dir.path(), 20);
            return paste.exitStatus == 0;
        },
        20))
        << paste.exitStatus << ": " << paste.err;
    const std::string text = suitetest::readFile(pasted);
    EXPECT_NE(text.find("GeneralizedCylinder"), std::string::npos) << text;
    EXPECT_EQ(text.find("Manip"), std::string::npos) << text;
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

// The window manager's close goes through Quit, which asks first about the
// surface the program starts with, rather than ending the program at once.
TEST_F(ZiruruWindowTest, theWindowManagersCloseAsksAsQuitDoes) {
    ASSERT_TRUE(suitetest::closeAsWindowManager(window));
    EXPECT_NE(suitetest::waitForWindow("Quit Error Dialog", 10), 0u) << "no question before quitting";
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

// The shape style and manipulator menus mark the one in force; choosing
// the marked item again leaves it marked, where its toggle would clear it.
TEST_F(ZiruruWindowTest, theMarkedStyleOrManipulatorChosenAgainStaysMarked) {
    int x, y, width, height;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    struct Menu {
        const char *name;
        int titleX, itemX, itemY; // from the window's corner; the item marked at the start
    };
    const Menu menus[] = {{"ShapeStyle", 167, 180, 48}, {"Manips", 232, 250, 90}};
    for (const Menu &m : menus) {
        // Whether the item shows its mark: its indicator, left of the label.
        auto openAndLook = [&](bool &marked) {
            suitetest::XWindowId menu = 0;
            for (int attempt = 0; attempt < 3 && !menu; attempt++) {
                suitetest::xdotool({"mousemove", std::to_string(x + m.titleX), std::to_string(y + 15), "click", "1"});
                menu = suitetest::waitForMenu(5);
            }
            int mx, my, mw, mh;
            if (!menu || suitetest::waitForSettledPicture(menu, 10).empty() ||
                !suitetest::windowOrigin(menu, mx, my, mw, mh))
                return false;
            marked = suitetest::grabScreen(mx + 4, y + m.itemY - 4, 12, 9).distinctColours() > 1;
            return true;
        };
        bool marked = false;
        ASSERT_TRUE(openAndLook(marked)) << m.name << " did not open";
        ASSERT_TRUE(marked) << m.name << ": the item in force is not marked at the start";
        suitetest::xdotool({"mousemove", std::to_string(x + m.itemX), std::to_string(y + m.itemY), "click", "1"});
        ASSERT_TRUE(waitUntil([] { return suitetest::waitForMenu(0.05) == 0; }, 10)) << m.name << " stayed open";
        ASSERT_TRUE(openAndLook(marked)) << m.name << " did not open again";
        EXPECT_TRUE(marked) << m.name << ": the item chosen again lost its mark";
        suitetest::xdotool({"key", "Escape"});
        ASSERT_TRUE(waitUntil([] { return suitetest::waitForMenu(0.05) == 0; }, 10)) << m.name << " stayed open";
    }
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

// A grid file of the user's own: beside the file started with, or where
// the user started (not the program's data folder, where it runs).
// A grid file of the user's own: beside the file started with, or where
// the user started (not the program's data folder, where it runs).
class ZiruruOwnGridTest : public ZiruruWindowTest {
  protected:
    void SetUp() override {
        started.write("ProfileGrid.iv", wall("1 1 1"));
        environment = {std::string("INVENTOR_SUITE_START_DIR=") + started.path()};
        ZiruruWindowTest::SetUp();
    }
    // A wall of one colour behind the profile's drawing plane.
    static std::string wall(const char *rgb) {
        return std::string("#Inventor V2.1 ascii\nSeparator { PickStyle { style UNPICKABLE }\n"
                           "  LightModel { model BASE_COLOR } BaseColor { rgb ") +
               rgb +
               " }\n"
               "  Coordinate3 { point [ -50 -50 -1, 50 -50 -1, 50 50 -1, -50 50 -1 ] }\n"
               "  FaceSet { numVertices 4 } }\n";
    }
    bool profileShows(uint32_t colour) { return grab(curves[0]).dominantColour() == colour; }
    suitetest::TempDir started;
};

TEST_F(ZiruruOwnGridTest, aProfileGridWhereTheUserStartedIsShown) {
    EXPECT_TRUE(waitUntil([&] { return profileShows(0xffffff); }, 10)) << "the built-in grid is shown";
}

TEST_F(ZiruruOwnGridTest, aProfileGridBesideTheStartFileComesFirst) {
    // Restarted on a file in a folder of its own, with a red grid.
    ziruru.stop();
    suitetest::TempDir model;
    model.write("ProfileGrid.iv", wall("1 0 0"));
    arguments = {model.file("vase.iv")};
    ZiruruWindowTest::SetUp();
    EXPECT_TRUE(waitUntil([&] { return profileShows(0xff0000); }, 10)) << "the grid beside the file is not shown";
}

TEST_F(ZiruruWindowTest, creaseAngleTypedIntoTheSurfaceGizmoReshadesTheSurface) {
    // Gizmos > Surface Gizmo, through the menu bar with the pointer.
    int x, y, width, height;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    // The menu is drawn once its items' place changes and then holds still;
    // a slow build may miss the first press, so the choice is tried again.
    suitetest::XWindowId gizmo = 0;
    for (int attempt = 0; attempt < 3 && !gizmo; attempt++) {
        const Image underMenu = suitetest::grabScreen(x + 250, y + 40, 120, 60);
        suitetest::xdotool({"mousemove", std::to_string(x + 270), std::to_string(y + 15), "click", "1"});
        Image last = underMenu;
        ASSERT_TRUE(waitUntil(
            [&] {
                Image now = suitetest::grabScreen(x + 250, y + 40, 120, 60);
                const bool drawn = now.pixels != underMenu.pixels && now.pixels == last.pixels;
                last = std::move(now);
                return drawn;
            },
            10))
            << "the Gizmos menu did not open";
        suitetest::xdotool({"mousemove", std::to_string(x + 290), std::to_string(y + 70), "click", "1"});
        gizmo = suitetest::waitForWindow("Surface Gizmo", 5);
    }
    ASSERT_NE(gizmo, 0u) << "no Surface Gizmo";
    // Its first text field is the crease slider's value.
    std::vector<WindowBox> fields;
    ASSERT_TRUE(waitUntil([&] { return (fields = suitetest::leafWindows(gizmo)).size() >= 3; }, 10));
    std::sort(fields.begin(), fields.end(), [](const WindowBox &a, const WindowBox &b) { return a.y < b.y; });
    const Image before = grab(main);
    suitetest::xdotool({"mousemove", std::to_string(fields[0].centreX()), std::to_string(fields[0].centreY()),
                        "click", "1"});
    // Past the slider's maximum of 90 degrees: the range widens, and the
    // square tube's corners are shaded round.
    suitetest::xdotool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "1", "2", "0",
                        "Return"});
    EXPECT_TRUE(waitUntil([&] { return grab(main).pixels != before.pixels; }, 10)) << "the surface did not change";
    // A value left by Tab is taken as well: sharp corners again.
    const Image round = grab(main);
    suitetest::xdotool({"mousemove", std::to_string(fields[0].centreX()), std::to_string(fields[0].centreY()),
                        "click", "1"});
    suitetest::xdotool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                        "BackSpace", "1", "0", "Tab"});
    EXPECT_TRUE(waitUntil([&] { return grab(main).pixels != round.pixels; }, 10)) << "leaving the field took nothing";
    EXPECT_TRUE(ziruru.running()) << ziruru.stop().err;
}

} // namespace

// A file's ziruru whose cross section is swept closed without repeating
// its first point: the cross-section view draws the closing side too.
class ZiruruClosedSectionTest : public ZiruruWindowTest {
  protected:
    void SetUp() override {
        arguments = {model.write("open.iv", square(0))};
        ZiruruWindowTest::SetUp();
    }
    static std::string square(int closed) {
        return "#Inventor V2.1 ascii\nSeparator { GeneralizedCylinder { crossSectionClosed " + std::to_string(closed) +
               "\n  crossSectionCoords Coordinate3 { point [ 1 0 1, -1 0 1, -1 0 -1, 1 0 -1 ] } } }\n";
    }
    // Pixels of the curve's colour in the cross-section view, once it stays.
    int curvePixels() {
        int last = -1, now = -2;
        waitUntil(
            [&] {
                last = now;
                const Image view = grab(curves[1]);
                now = int(std::count(view.pixels.begin(), view.pixels.end(), 0x00ccccu));
                return now > 0 && now == last;
            },
            10);
        return now;
    }
    suitetest::TempDir model;
};

TEST_F(ZiruruClosedSectionTest, theCrossSectionViewDrawsTheSideTheSweepCloses) {
    const int open = curvePixels();
    ASSERT_GT(open, 0) << "no curve in the cross-section view";
    ziruru.stop();
    arguments = {model.write("closed.iv", square(1))};
    ZiruruWindowTest::SetUp();
    const int closed = curvePixels();
    // A side of a third of the others' length, dashed.
    EXPECT_GT(closed, open + open / 10) << open << " pixels open, " << closed << " closed";
}

// A file's textured ziruru, a square tube whose texture is a red and a
// green stripe for each side: every style shows both colours, the NURBS
// styles as the polygon styles do.
class ZiruruTexturedStyleTest : public ZiruruWindowTest {
  protected:
    // Each style starts the program on a file of its own.
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    static std::string tube(const char *style) {
        return std::string("#Inventor V2.1 ascii\nSeparator { GeneralizedCylinder {\n  renderShapeType ") + style +
               "\n  crossSectionClosed 1 minNumRows 4 withTextureCoords 1\n"
               "  texture2 Texture2 { image 8 1 3 0xff0000 0x00ff00 0xff0000 0x00ff00 0xff0000 0x00ff00 "
               "0xff0000 0x00ff00 model DECAL }\n} }\n";
    }
    // Pixels of the 3D view where one primary stands well above the others.
    static void count(const Image &view, int &red, int &green) {
        red = green = 0;
        for (uint32_t p : view.pixels) {
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            red += r > 80 && r > 3 * g && r > 3 * b;
            green += g > 80 && g > 3 * r && g > 3 * b;
        }
    }
    suitetest::TempDir model;
};

TEST_F(ZiruruTexturedStyleTest, everyStyleShowsTheTexturesColours) {
    for (const char *style : {"QUAD_MESH", "BEZIER_SURFACE", "CUBIC_SPLINE_SURFACE", "CUBIC_TO_EDGE_SURFACE"}) {
        if (ziruru.running())
            ziruru.stop();
        arguments = {model.write(std::string(style) + ".iv", tube(style))};
        ZiruruWindowTest::SetUp();
        int red = 0, green = 0;
        const int enough = main.width * main.height / 100;
        waitUntil(
            [&] {
                count(grab(main), red, green);
                return red > enough && green > enough;
            },
            10);
        EXPECT_GT(red, enough) << style << ": " << red << " red and " << green << " green pixels";
        EXPECT_GT(green, enough) << style << ": " << red << " red and " << green << " green pixels";
    }
}
