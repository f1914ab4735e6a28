#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <chrono>
#include <string>
#include <thread>

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    suitetest::TempDir dir;
};

TEST_F(HelpWindowTest, NoticeWaitsForOk) {
    platform::BackgroundCommand box;
    ASSERT_TRUE(suitetest::startProgram(box, XOKBOX_BINARY, {"-t", "Sorry, could not find x.help"}, dir.path()));
    suitetest::XWindowId window = suitetest::waitForWindow("Notice", 20);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(suitetest::showsMoreThanBackground(suitetest::grabWindow(window)));
    EXPECT_TRUE(box.running()) << "the notice must stay until OK";

    // OK sits centred at the bottom.
    int x, y, w, h;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, w, h));
    suitetest::xdotool({"mousemove", std::to_string(x + w / 2), std::to_string(y + h - 20)});
    suitetest::xdotool({"click", "1"});
    auto r = box.finish(10);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(HelpWindowTest, ViewerReturnsOnceTheDocumentIsShown) {
    std::string doc = dir.write("cogbench.help", "How to build a mechanism\n\nPress a button.\n");
    auto r = suitetest::runProgram(PAGESHOW_BINARY, {"-v", doc}, dir.path(), 20);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    suitetest::XWindowId window = suitetest::waitForWindow("pageshow: " + doc, 20);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(suitetest::showsMoreThanBackground(suitetest::grabWindow(window)));
    suitetest::xdotool({"windowclose", std::to_string(window)});
    suitetest::xdotool({"windowkill", std::to_string(window)});
}

TEST_F(HelpWindowTest, ViewerFailsOnAMissingDocumentOrDisplay) {
    auto missing = suitetest::runProgram(PAGESHOW_BINARY, {"-v", dir.file("none.help")}, dir.path(), 20);
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);

    std::string doc = dir.write("a.help", "text\n");
    auto noDisplay = suitetest::runProgram(PAGESHOW_BINARY, {"-v", doc}, dir.path(), 20, {"DISPLAY=:999"});
    EXPECT_EQ(noDisplay.exitStatus, 1);
}
