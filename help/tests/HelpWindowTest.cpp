/*
 * Runs the built pageshow and xokbox binaries on a real X display and judges them from outside: by
 * window titles, pixels, exit statuses and whether a process has ended. A window is tied to its
 * process through the process id it names. xokbox stays a child of the test, so its status can be
 * collected, while the viewer detaches and can only be watched by that id. Tests therefore put a
 * viewer's id into the shared list as soon as they know it, and TearDown kills what is left. The
 * last test opens its windows through the platform's help calls from a forked program.
 */
#include "platform/Help.h"
#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class HelpWindowTest : public ::testing::Test {
  protected:
    // A skip here keeps the test body from running; TearDown still runs, with an empty list.
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // The viewer goes on in a process of its own; whatever a test leaves
    // running is ended here.
    void TearDown() override {
        for (int pid : started)
            if (!suitetest::processEnded(pid))
                kill(pid, SIGKILL);
    }
    // Presses the window's button: centred at the bottom, or at the bottom right.
    void pressButton(suitetest::XWindowId window, bool centred) {
        // The window's place is read at each press, as the pointer is moved in screen coordinates.
        // For a window at x 100 and 400 wide, the centred button is clicked at 300 and the other
        // at 447, both 20 pixels above the bottom edge. A failed ASSERT leaves only this helper,
        // so the calling test goes on to its next line.
        int x, y, w, h;
        ASSERT_TRUE(suitetest::windowOrigin(window, x, y, w, h));
        const int bx = centred ? x + w / 2 : x + w - 8 - 45;
        suitetest::xdotool({"mousemove", std::to_string(bx), std::to_string(y + h - 20), "click", "1"});
    }
    suitetest::TempDir dir;
    std::vector<int> started;
};

TEST_F(HelpWindowTest, NoticeWaitsForOk) {
    platform::BackgroundCommand box;
    ASSERT_TRUE(suitetest::startProgram(box, XOKBOX_BINARY, {"-t", "Sorry, could not find x.help"}, dir.path()));
    suitetest::XWindowId window = suitetest::waitForWindow("Notice", 20);
    ASSERT_NE(window, 0u);
    suitetest::Image picture = suitetest::waitForSettledPicture(window);
    ASSERT_FALSE(picture.empty()) << "the notice shows nothing";
    // The text stands in the upper half, above the OK button; the window's
    // shaded edges are left out.
    const int edge = 4;
    suitetest::Image text;
    // A picture of 200 by 100 gives a region of 192 by 46: columns 4 to 195 and rows 4 to 49. The
    // loops go row by row, so the pixels land in the order that the width and height describe.
    text.width = picture.width - 2 * edge;
    text.height = picture.height / 2 - edge;
    for (int y = edge; y < edge + text.height; y++)
        for (int x = edge; x < edge + text.width; x++)
            text.pixels.push_back(picture.at(x, y));
    EXPECT_TRUE(suitetest::showsMoreThanBackground(text)) << "the notice does not show its text";
    EXPECT_TRUE(box.running()) << "the notice must stay until OK";
    // xokbox shows the window without forking, so the owner must be the very process started here.
    EXPECT_EQ(suitetest::windowProcess(window), box.pid());

    pressButton(window, true);
    auto r = box.finish(10);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(HelpWindowTest, ViewerReturnsOnceTheDocumentIsShownAndCloses) {
    std::string doc = dir.write("cogbench.help", "How to build a mechanism\n\nPress a button.\n");
    // This returns although the window stays open: pageshow's parent process exits once its child
    // reports the window shown. The process that ran is thus not the one to watch, and the
    // viewer's id has to come from the window.
    auto r = suitetest::runProgram(PAGESHOW_BINARY, {"-v", doc}, dir.path(), 20);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    suitetest::XWindowId window = suitetest::waitForWindow("pageshow: " + doc, 20);
    ASSERT_NE(window, 0u);
    const int viewer = suitetest::windowProcess(window);
    ASSERT_GT(viewer, 0) << "the window names no process";
    // Listed before the checks that follow, so that a failure there still leaves the viewer to
    // TearDown.
    started.push_back(viewer);
    EXPECT_FALSE(suitetest::waitForSettledPicture(window).empty()) << "the viewer shows nothing";
    EXPECT_FALSE(suitetest::processEnded(viewer)) << "the viewer must stay after its caller returned";

    pressButton(window, false);
    // The viewer is a grandchild, not a child, so it cannot be waited for and is polled until it
    // has gone.
    EXPECT_TRUE(suitetest::waitUntil([&] { return suitetest::processEnded(viewer); })) << "Close leaves it running";
}

// Closed by the window manager, the notice and the viewer end as their
// buttons end them.
TEST_F(HelpWindowTest, TheWindowManagersCloseEndsTheNoticeAndTheViewer) {
    platform::BackgroundCommand box;
    ASSERT_TRUE(suitetest::startProgram(box, XOKBOX_BINARY, {"-t", "Closing"}, dir.path()));
    suitetest::XWindowId notice = suitetest::waitForWindow("Notice", 20);
    ASSERT_NE(notice, 0u);
    ASSERT_TRUE(suitetest::closeAsWindowManager(notice));
    auto r = box.finish(10);
    EXPECT_FALSE(r.timedOut) << "the notice stays after its window was closed";
    // The notice's status is checked as well as its end; for the viewer below, only the end can be
    // seen.
    EXPECT_EQ(r.exitStatus, 0) << r.err;

    std::string doc = dir.write("closing.help", "text\n");
    ASSERT_EQ(suitetest::runProgram(PAGESHOW_BINARY, {"-v", doc}, dir.path(), 20).exitStatus, 0);
    suitetest::XWindowId window = suitetest::waitForWindow("pageshow: " + doc, 20);
    ASSERT_NE(window, 0u);
    const int viewer = suitetest::windowProcess(window);
    ASSERT_GT(viewer, 0) << "the window names no process";
    started.push_back(viewer);
    ASSERT_TRUE(suitetest::closeAsWindowManager(window));
    EXPECT_TRUE(suitetest::waitUntil([&] { return suitetest::processEnded(viewer); }))
        << "the viewer stays after its window was closed";
}

TEST_F(HelpWindowTest, ViewerFailsOnAMissingDocumentOrDisplay) {
    // The document is read before the fork and before the display is opened, so this failure comes
    // from the first process, with its message.
    auto missing = suitetest::runProgram(PAGESHOW_BINARY, {"-v", dir.file("none.help")}, dir.path(), 20);
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);

    std::string doc = dir.write("a.help", "text\n");
    // Here the forked child fails to open the display. Its end closes the pipe without a byte, and
    // the waiting parent turns that into status 1.
    auto noDisplay = suitetest::runProgram(PAGESHOW_BINARY, {"-v", doc}, dir.path(), 20, {"DISPLAY=:999"});
    EXPECT_EQ(noDisplay.exitStatus, 1);
}

// A help window ends with the program that opened it through the help
// launcher, however the program ends; while it runs, the window stays.
TEST_F(HelpWindowTest, HelpWindowsEndWithTheirProgram) {
    const struct {
        const char *what;
        bool notice; // the notice window, else the viewer
        bool killed; // SIGKILL, else the program exits
    } cases[] = {
        {"viewer, program killed", false, true},
        {"viewer, program quits", false, false},
        {"notice, program killed", true, true},
    };
    const std::string viewerBinary = PAGESHOW_BINARY;
    // For a viewer at /build/help/pageshow this is /build/help. It goes to the front of the
    // child's PATH, so that a lookup by name tries this folder first.
    const std::string tools = viewerBinary.substr(0, viewerBinary.rfind('/'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The two viewer cases use different file names and so different titles; the second cannot
        // mistake a window of the first for its own.
        const std::string doc = dir.write(std::string(c.killed ? "killed" : "quits") + ".help", "text\n");
        // A stand-in program: opens help as the programs do, then exits when
        // the test closes its pipe, unless it is killed first.
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        // Kills and reaps the program when an ASSERT returns early. The id goes back to -1 after a
        // normal end, because a reaped id may by then belong to another process.
        struct Program {
            pid_t pid = -1;
            ~Program() {
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
        } program;
        program.pid = fork();
        ASSERT_GE(program.pid, 0);
        if (program.pid == 0) {
            // The child must give up its own copy of the write end, or its read below would never
            // see the end of the pipe.
            close(go[1]);
            setenv("PATH", (tools + ":" + getenv("PATH")).c_str(), 1);
            if (c.notice)
                platform::showNotice("Sorry, could not find " + doc);
            else if (!platform::runDocumentViewer(doc))
                _exit(1);
            char byte;
            // Nothing is ever written, so read returns 0 once the test closes its end; a negative
            // result, as from an interrupting signal, is tried again.
            while (read(go[0], &byte, 1) < 0) {
            }
            _exit(0);
        }
        close(go[0]);
        suitetest::XWindowId window = suitetest::waitForWindow(c.notice ? "Notice" : "pageshow: " + doc, 20);
        // A missing window only gives 0 here. The ASSERT waits until the program has been told to
        // end.
        const int shown = window ? suitetest::windowProcess(window) : 0;
        if (shown > 0) {
            started.push_back(shown);
            EXPECT_FALSE(suitetest::processEnded(shown)) << "the window went while its program runs";
        }
        if (c.killed)
            kill(program.pid, SIGKILL);
        close(go[1]);
        ASSERT_GT(shown, 0) << "no window, or it names no process";
        int status = 0;
        ASSERT_TRUE(platform::waitForExit(program.pid, 20, status));
        program.pid = -1;
        // A killed program must report SIGKILL as its signal, one that quits an exit status of 0.
        EXPECT_EQ(c.killed ? WTERMSIG(status) : WEXITSTATUS(status), c.killed ? SIGKILL : 0);
        EXPECT_TRUE(suitetest::waitUntil([&] { return suitetest::processEnded(shown); }))
            << "the window outlives its program";
    }
}
