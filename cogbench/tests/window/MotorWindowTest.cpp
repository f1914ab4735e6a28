// cogbench under X: a rotor motor switched on by a real click on its button
// turns its axle. A resource file of flat, unlit colours gives the button a
// colour per state and the axle's shaft a bar off its centre, so the turn
// shows as the bar's pixels going round the axle.

#include "tests/window/ProgramWindow.h"

#include "testing/InventorTest.h"

#include <cmath>
#include <string>

namespace {

const uint32_t offColour = 0xFF0000;
const uint32_t onColour = 0x00FF00;
const uint32_t barColour = 0xFFFF00;

std::string flatLooks() {
    std::string text =
        "#Inventor V2.0 ascii\nSeparator {\n"
        "  DEF rotorMotorButtonGeom Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 }\n"
        "    Translation { translation -1.5 0 0 } Cube { width 0.8 height 0.8 depth 0.2 } }\n"
        "  DEF rotorMotorButtonActiveGeom Separator { LightModel { model BASE_COLOR } BaseColor { rgb 0 1 0 }\n"
        "    Translation { translation -1.5 0 0 } Cube { width 0.8 height 0.8 depth 0.2 } }\n"
        "  DEF bar Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 1 0 }\n"
        "    Translation { translation 0.6 0 0 } Cube { width 1.2 height 0.2 depth 0.2 } }\n"
        "  DEF axleShaftTranslator Separator { USE bar }\n"
        "  DEF axleShaftTranslatorActive Separator { USE bar }\n";
    // Everything else of the motor and its axle draws nothing.
    return text + emptyLooks(axleExtraLooks) +
           emptyLooks({"rotorMotorBody", "rotorMotorButtonText", "rotorMotorButtonActiveText",
                       "rotorMotorSpeedStickGeom", "rotorMotorSpeedStickGeomActive"}) +
           "}\n";
}

using MotorWindowTest = ProgramWindowTest;

TEST_F(MotorWindowTest, ClickOnTheButtonSetsTheAxleTurning) {
    suitetest::TempDir dir;
    dir.write("cogbenchResourceFile.iv", flatLooks());
    const std::string scene = dir.write("motor.iv", "#Inventor V2.1 ascii\n"
                                                    "RotorMotor { axle Axle { origin 0.75 1 0 } }\n");
    platform::BackgroundCommand program;
    ASSERT_TRUE(start(program, {"-q", scene}, dir.path()));

    Blob button, bar;
    waitForPicture([&](const suitetest::Image &now) {
        button = blobOf(now, offColour);
        bar = blobOf(now, barColour);
        return button.count >= 50 && bar.count >= 30;
    });
    ASSERT_GT(button.count, 50) << program.stop().err;
    ASSERT_GT(bar.count, 30);
    // Switched off, the bar stands still: the picture settles where it stood.
    const Blob stillBar = blobOf(settle(), barColour);
    EXPECT_NEAR(stillBar.x(), bar.x(), 1);
    EXPECT_NEAR(stillBar.y(), bar.y(), 1);

    pointer().startPicking(button.x(), button.y() - 100);
    moveTo(button.x(), button.y());
    suitetest::xdotool({"mousedown", "1"});
    suitetest::xdotool({"mouseup", "1"});
    // Moved away, so the pointer hides nothing of the turning bar.
    moveTo(button.x(), button.y() - 100);

    // The button lights and the bar leaves where it stood, then goes on turning.
    const suitetest::Image first = waitForPicture([&](const suitetest::Image &now) {
        const Blob a = blobOf(now, barColour);
        return blobOf(now, onColour).count > 50 && a.count > 10 && std::hypot(a.x() - bar.x(), a.y() - bar.y()) > 5.0;
    });
    const Blob firstBar = blobOf(first, barColour);
    const suitetest::Image second = waitForPicture([&](const suitetest::Image &now) {
        const Blob b = blobOf(now, barColour);
        return b.count > 10 && std::hypot(b.x() - firstBar.x(), b.y() - firstBar.y()) > 5.0;
    });
    const std::string err = program.stop().err;

    const Blob on = blobOf(first, onColour);
    const Blob a = blobOf(first, barColour), b = blobOf(second, barColour);
    if (on.count == 0 || a.count == 0 || b.count == 0)
        suitetest::savePpm(first, "/tmp/cogbench-motor-on.ppm");
    EXPECT_GT(on.count, 50) << "the button does not show it is on\n" << err;
    EXPECT_EQ(blobOf(first, offColour).count, 0);
    ASSERT_GT(a.count, 10);
    ASSERT_GT(b.count, 10);
    // The bar's pixels move: away from where it stood, and on between grabs.
    const double moved = std::hypot(a.x() - bar.x(), a.y() - bar.y());
    const double movedOn = std::hypot(b.x() - a.x(), b.y() - a.y());
    EXPECT_GT(moved, 5.0) << "the axle did not turn";
    EXPECT_GT(movedOn, 5.0) << "the axle stopped turning";
}

} // namespace
