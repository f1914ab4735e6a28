#ifndef COGBENCH_TESTS_WINDOW_PROGRAM_WINDOW_H
#define COGBENCH_TESTS_WINDOW_PROGRAM_WINDOW_H

// For tests that run cogbench under X and drive it with the real pointer:
// the program's window, pointer moves relative to it, and blobs of one
// colour in what it shows (the looks are flat colours from a test resource
// file), looked for in the 3D view only.

#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <cmath>
#include <string>
#include <vector>

// The parts of an axle that a test needing only its shaft or pin leaves empty.
inline const std::vector<const char *> axleExtraLooks = {
    "axleShaftZScaledTranslator", "axleShaftZScaledTranslatorActive", "axleShaftFeedback",
    "axleShaftFeedbackActive",    "axleShaftXAxisFeedback",           "axleShaftYAxisFeedback",
    "axleLegTranslator",          "axleLegTranslatorActive",          "axleLegYScaledTranslator",
    "axleLegYScaledTranslatorActive", "axleLegFeedback",              "axleLegFeedbackActive"};

// Resource file lines that make each named look draw nothing.
inline std::string emptyLooks(const std::vector<const char *> &names) {
    std::string text;
    for (const char *name : names)
        text += std::string("  DEF ") + name + " Separator { }\n";
    return text;
}

struct Blob {
    int count = 0;
    double sumX = 0, sumY = 0;
    int x() const { return int(std::lround(sumX / count)); }
    int y() const { return int(std::lround(sumY / count)); }
    void add(int px, int py) {
        count++;
        sumX += px;
        sumY += py;
    }
};

// The first row of the 3D view, below the menu bar and the strip of palette
// icons, which take the top fifth of the window.
inline int viewTop(const suitetest::Image &image) { return image.height / 5; }

// Whether the 3D view is drawn: before its first frame it is black.
inline bool viewDrawn(const suitetest::Image &image) {
    int lit = 0;
    for (int y = viewTop(image); y < image.height * 9 / 10; y++)
        for (int x = 40; x < image.width - 40; x++)
            lit += (image.at(x, y) & 0xffffff) != 0;
    return lit > image.width * image.height / 50;
}

// The pixels of one colour in the 3D view.
inline Blob blobOf(const suitetest::Image &image, uint32_t colour) {
    Blob b;
    for (int y = viewTop(image); y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.at(x, y) == colour)
                b.add(x, y);
    return b;
}

// File > Save through its accelerator, Alt+s, with the pointer over the
// menu bar of the program's window so that the window has the keyboard
// focus; true once the file was written.
inline bool saveWithAltS(suitetest::XWindowId window, const std::string &path) {
    int x = 0, y = 0, width = 0, height = 0;
    if (!suitetest::windowOrigin(window, x, y, width, height))
        return false;
    const std::string before = suitetest::fileStamp(path);
    suitetest::xdotool({"mousemove", std::to_string(x + 120), std::to_string(y + 15)});
    suitetest::xdotool({"windowfocus", "--sync", std::to_string(window)});
    suitetest::xdotool({"key", "alt+s"});
    return suitetest::waitForFileChange(path, before);
}

// What the program shows once it has taken an input.
using PictureCheck = std::function<bool(const suitetest::Image &)>;

// The real pointer over one window, in the window's pixels. Each stage of a
// drag waits until the picture shows that the program took it, never for a
// quiet spell: on a busy machine a frame can take longer than any such spell
// while the program has yet to read the input, and a picture grabbed then
// shows the scene from before the drag. A stage that fails lets the button
// go, so that no later input finds it held.
struct WindowPointer {
    suitetest::XWindowId window = 0;
    int originX = 0, originY = 0;

    struct At {
        double x, y;
    };

    void moveTo(double x, double y) const {
        suitetest::xdotool({"mousemove", std::to_string(originX + int(std::lround(x))),
                            std::to_string(originY + int(std::lround(y)))});
    }
    // The viewer starts in viewing mode: Escape, with the pointer over it at
    // (x, y), hands the mouse to the scene. The key goes where the keyboard
    // focus is: a window manager gives it to the window under the pointer,
    // but not always before the key. It shows in no picture; the press
    // after it does, and the X server hands the program both in order.
    void startPicking(double x, double y) const {
        moveTo(x, y);
        suitetest::xdotool({"windowfocus", "--sync", std::to_string(window)});
        suitetest::xdotool({"key", "Escape"});
    }
    // Presses at (x, y) and waits until `pressed` holds (a dragger drawn in its active look).
    ::testing::AssertionResult press(double x, double y, const PictureCheck &pressed) const {
        moveTo(x, y);
        suitetest::xdotool({"mousedown", "1"});
        if (pressed(suitetest::waitForPicture(window, pressed)))
            return ::testing::AssertionSuccess();
        suitetest::xdotool({"mouseup", "1"});
        return ::testing::AssertionFailure() << "the press at " << x << ", " << y << " was not taken";
    }
    // Moves with the button held and waits until the move is drawn.
    ::testing::AssertionResult step(double x, double y) const {
        const suitetest::Image before = suitetest::grabWindow(window);
        moveTo(x, y);
        if (suitetest::waitUntil([&] { return suitetest::grabWindow(window).pixels != before.pixels; }))
            return ::testing::AssertionSuccess();
        suitetest::xdotool({"mouseup", "1"});
        return ::testing::AssertionFailure() << "the move to " << x << ", " << y << " was never drawn";
    }
    // Releases and waits until `released` holds (no dragger left in its active look).
    ::testing::AssertionResult release(const PictureCheck &released) const {
        suitetest::xdotool({"mouseup", "1"});
        if (released(suitetest::waitForPicture(window, released)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the release was not taken";
    }
    // Presses at the first point, moves through the others, each drawn before the next, releases.
    ::testing::AssertionResult dragAlong(const std::vector<At> &path, const PictureCheck &pressed,
                                         const PictureCheck &released) const {
        ::testing::AssertionResult result = press(path.front().x, path.front().y, pressed);
        for (size_t i = 1; i < path.size() && result; i++)
            result = step(path[i].x, path[i].y);
        return result ? release(released) : result;
    }
    // The same in `steps` even steps by (dx, dy).
    ::testing::AssertionResult drag(double fromX, double fromY, double dx, double dy, const PictureCheck &pressed,
                                    const PictureCheck &released, int steps = 8) const {
        std::vector<At> path;
        for (int i = 0; i <= steps; i++)
            path.push_back({fromX + i * dx / steps, fromY + i * dy / steps});
        return dragAlong(path, pressed, released);
    }
};

class ProgramWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!suitetest::haveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // Starts cogbench in dir and waits for its window.
    ::testing::AssertionResult start(platform::BackgroundCommand &program, const std::vector<std::string> &args,
                                     const std::string &dir) {
        if (!suitetest::startProgram(program, COGBENCH_BINARY, args, dir))
            return ::testing::AssertionFailure() << "cogbench does not start";
        window = suitetest::waitForWindow("cogbench", 20);
        if (window == 0 || !suitetest::windowOrigin(window, originX, originY, windowWidth, windowHeight))
            return ::testing::AssertionFailure() << "no window\n" << program.stop().err;
        return ::testing::AssertionSuccess();
    }
    WindowPointer pointer() const { return {window, originX, originY}; }
    void moveTo(int x, int y) { pointer().moveTo(x, y); }
    suitetest::Image grab() { return suitetest::grabWindow(window); }
    // Grabs until the picture is `ready`; the last picture grabbed.
    suitetest::Image waitForPicture(const std::function<bool(const suitetest::Image &)> &ready) {
        return suitetest::waitForPicture(window, ready);
    }
    // Waits until the program has drawn what the input so far changed: its
    // picture stops changing. The X server hands the program the events in
    // the order they were sent, so input needs no wait in between.
    suitetest::Image settle() { return suitetest::waitForSettledPicture(window, 10); }
    void clickAt(int x, int y) {
        moveTo(x, y);
        suitetest::xdotool({"mousedown", "1"});
        suitetest::xdotool({"mouseup", "1"});
        settle();
    }
    bool saveWithAltS(const std::string &path) { return ::saveWithAltS(window, path); }
    // File > Save through the menu bar with the pointer; true once the file was written.
    bool saveThroughFileMenu(const std::string &path) {
        const std::string before = suitetest::fileStamp(path);
        // The pulldown is a window of its own, over the top of the view.
        const suitetest::Image closed = suitetest::grabScreen(originX, originY + 35, 100, 70);
        suitetest::xdotool({"mousemove", std::to_string(originX + 22), std::to_string(originY + 15), "click", "1"});
        if (!suitetest::waitUntil([&] { return suitetest::grabScreen(originX, originY + 35, 100, 70).pixels != closed.pixels; }))
            return false;
        suitetest::xdotool({"mousemove", std::to_string(originX + 22), std::to_string(originY + 81), "click", "1"});
        return suitetest::waitForFileChange(path, before);
    }

    suitetest::XWindowId window = 0;
    int originX = 0, originY = 0, windowWidth = 0, windowHeight = 0;
};

#endif
