// cogbench under X, driven by real mouse events: the shaft of one axle is
// dragged onto another, shows the connect feedback while in reach, and locks
// on release (its shaft gives way to a pin); pulling the pin out unlocks it
// and leaves no feedback behind. A resource file of flat, unlit colours lets
// each look be told by its pixels.

#include "tests/window/ProgramWindow.h"

#include "testing/InventorTest.h"

#include <cmath>
#include <string>

namespace {

const uint32_t shaftColour = 0x00FF00;
const uint32_t pinColour = 0x00FFFF;
const uint32_t connectColour = 0xFFFF00;
const uint32_t movingColour = 0xFF00FF;
// A shaft and a pin while held, so that the picture tells when a press is taken.
const uint32_t heldShaftColour = 0xFF0000;
const uint32_t heldPinColour = 0x0000FF;

std::string flatLooks() {
    std::string text =
        "#Inventor V2.0 ascii\nSeparator {\n"
        "  DEF shaftLook Separator { LightModel { model BASE_COLOR } BaseColor { rgb 0 1 0 }\n"
        "    Cube { width 0.5 height 0.5 depth 0.2 } }\n"
        "  DEF pinLook Separator { LightModel { model BASE_COLOR } BaseColor { rgb 0 1 1 }\n"
        "    Cube { width 0.6 height 0.15 depth 0.15 } }\n"
        "  DEF axleShaftTranslator Separator { USE shaftLook }\n"
        "  DEF axleShaftTranslatorActive Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 }\n"
        "    Cube { width 0.5 height 0.5 depth 0.2 } }\n"
        "  DEF axlePinTranslator Separator { USE pinLook }\n"
        "  DEF axlePinTranslatorActive Separator { LightModel { model BASE_COLOR } BaseColor { rgb 0 0 1 }\n"
        "    Cube { width 0.6 height 0.15 depth 0.15 } }\n"
        // The feedback: a thin plate wider than the shaft, behind it.
        "  DEF axleConnectFeedback Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 1 0 }\n"
        "    Translation { translation 0 0 -0.2 } Cube { width 1 height 1 depth 0.02 } }\n"
        "  DEF axleMovingFeedback Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 1 }\n"
        "    Translation { translation 0 0 -0.2 } Cube { width 1 height 1 depth 0.02 } }\n";
    // Everything else of the axle draws nothing.
    return text + emptyLooks(axleExtraLooks) + emptyLooks({"axlePinFeedback", "axlePinFeedbackActive"}) + "}\n";
}

// The pixels of one colour in the 3D view, split at `splitX` into a left
// and a right blob.
struct Blobs {
    Blob left, right;
    int total() const { return left.count + right.count; }
};

Blobs blobsOf(const suitetest::Image &image, uint32_t colour, int splitX) {
    Blobs blobs;
    for (int y = viewTop(image); y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.at(x, y) == colour)
                (x < splitX ? blobs.left : blobs.right).add(x, y);
    return blobs;
}

int countOf(const suitetest::Image &image, uint32_t colour) { return blobOf(image, colour).count; }

bool held(const suitetest::Image &now) { return countOf(now, heldShaftColour) > 20 || countOf(now, heldPinColour) > 20; }
bool notHeld(const suitetest::Image &now) { return !held(now); }

class AxleWindowTest : public ProgramWindowTest {
  protected:
    // Presses at from, moves there in small steps, each drawn before the
    // next, holding the button.
    ::testing::AssertionResult pressAndMove(int fromX, int fromY, int toX, int toY) {
        const WindowPointer hand = pointer();
        ::testing::AssertionResult result = hand.press(fromX, fromY, held);
        const int steps = 8;
        for (int i = 1; i <= steps && result; i++)
            result = hand.step(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        return result;
    }
};

TEST_F(AxleWindowTest, DraggedShaftLocksOntoAnotherAxleAndItsPinUnlocksIt) {
    suitetest::TempDir dir;
    dir.write("cogbenchResourceFile.iv", flatLooks());
    const std::string scene = dir.write("axles.iv", "#Inventor V2.1 ascii\n"
                                                    "Axle { origin -1.5 1 0 }\n"
                                                    "Axle { origin 1.5 1 0 }\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(start(program, {"-q", scene}, dir.path()));

    // Both shafts drawn, one either side of the middle.
    Blobs shafts;
    waitForPicture([&](const suitetest::Image &now) {
        shafts = blobsOf(now, shaftColour, now.width / 2 - 20);
        return shafts.left.count >= 50 && shafts.right.count >= 50;
    });
    ASSERT_GT(shafts.left.count, 50) << program.stop().err;
    ASSERT_GT(shafts.right.count, 50);
    const Blob from = shafts.left, to = shafts.right;
    const int split = (from.x() + to.x()) / 2;

    pointer().startPicking(split, from.y() + 120);

    // Held over the other axle: the connect feedback shows.
    ASSERT_TRUE(pressAndMove(from.x(), from.y(), to.x(), to.y()));
    suitetest::Image holding = waitForPicture([](const suitetest::Image &now) { return countOf(now, connectColour) > 100; });
    ASSERT_TRUE(pointer().release(notHeld));
    // Locked: the pin drawn where the shaft was let go.
    suitetest::Image locked = waitForPicture([](const suitetest::Image &now) { return countOf(now, pinColour) > 20; });

    const int connecting = countOf(holding, connectColour);
    const Blobs lockedShafts = blobsOf(locked, shaftColour, split);
    const Blobs lockedPins = blobsOf(locked, pinColour, split);
    const int lockedFeedback = countOf(locked, connectColour) + countOf(locked, movingColour);

    // The pin stands on the leader; pulled out along its own axis (turned
    // 0.7 radians from x, screen y pointing down) far past its reach.
    const Blob pin = lockedPins.right;
    if (pin.count > 0) {
        EXPECT_TRUE(pressAndMove(pin.x(), pin.y(), pin.x() + int(60 * std::cos(0.7)), pin.y() - int(60 * std::sin(0.7))));
        EXPECT_TRUE(pointer().release(notHeld));
    }
    // Unlocked: the shaft back in place of the pin.
    suitetest::Image unlocked = waitForPicture([&](const suitetest::Image &now) {
        return countOf(now, pinColour) == 0 && blobsOf(now, shaftColour, split).right.count > 50;
    });
    const std::string err = program.stop().err;
    if (connecting == 0 || lockedShafts.left.count > 0)
        suitetest::savePpm(holding, "/tmp/cogbench-axle-holding.ppm");

    EXPECT_GT(connecting, 100) << "no connect feedback while in reach\n" << err;
    EXPECT_EQ(lockedShafts.left.count, 0) << "the dragged shaft still shows where it started";
    EXPECT_GT(lockedShafts.right.count, 50);
    EXPECT_GT(pin.count, 20) << "no pin on the locked axle";
    EXPECT_EQ(lockedPins.left.count, 0);
    EXPECT_EQ(lockedFeedback, 0) << "feedback left on after the drag";

    EXPECT_EQ(countOf(unlocked, pinColour), 0) << "the pin still shows after it was pulled";
    EXPECT_GT(blobsOf(unlocked, shaftColour, split).right.count, 50);
    EXPECT_EQ(countOf(unlocked, movingColour), 0) << "the moving feedback stays after the pin's release";
}

} // namespace
