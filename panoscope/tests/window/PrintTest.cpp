// File > Print on the real program: the toolkit's print dialog writes the
// scene to a PostScript file, without the light icons, which are back on
// screen afterwards. The environment with a light showing its icon is made
// by the component in the test process.

#include "panoscope/tests/window/ComponentTest.h"
#include "panoscope/tests/window/ScreenChecks.h"
#include "testing/ProgramRun.h"
#include "testing/Waiting.h"
#include "testing/WindowGrab.h"

#include "panoscope/PanoscopeMenus.h"

#include <X11/Intrinsic.h>
#include <Inventor/Xt/SoXtPrintDialog.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;

bool whitish(uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200; }

// Pixels that are neither the scene's red nor the white background.
size_t otherPixels(const suitetest::Image &image) {
    return std::count_if(image.pixels.begin(), image.pixels.end(),
                         [](uint32_t p) { return !pstest::reddish(p) && !whitish(p); });
}

// The picture of a PostScript file the print dialog wrote: its size, then
// hexadecimal RGB after "colorimage", up to "grestore".
suitetest::Image postScriptImage(const std::string &text) {
    suitetest::Image image;
    size_t data = text.find("colorimage\n");
    size_t end = text.find("grestore", data);
    if (data == std::string::npos || end == std::string::npos)
        return image;
    std::string hex;
    for (size_t i = data + 11; i < end; i++)
        if (isxdigit(static_cast<unsigned char>(text[i])))
            hex += text[i];
    for (size_t i = 0; i + 6 <= hex.size(); i += 6)
        image.pixels.push_back(uint32_t(std::stoul(hex.substr(i, 6), nullptr, 16)));
    image.width = int(image.pixels.size());
    image.height = 1;
    return image;
}

// The widgets of the print dialog, found by their shape and place, as the
// toolkit gives them no window names.
struct PrintDialogWidgets {
    explicit PrintDialogWidgets(suitetest::XWindowId dialog) {
        int x, y, width, height;
        if (!suitetest::windowOrigin(dialog, x, y, width, height))
            return;
        std::vector<suitetest::WindowBox> leaves = suitetest::leafWindows(dialog);
        int lowest = 0;
        for (const suitetest::WindowBox &b : leaves)
            lowest = std::max(lowest, b.y);
        for (const suitetest::WindowBox &b : leaves) {
            // "Page Output:" and its two toggles make the top row; To File is right.
            if (b.y < y + 35 && (!toFile.id || b.x > toFile.x))
                toFile = b;
            // Quit and Print side by side; Print is right.
            if (b.height >= 25 && b.height <= 40 && b.width >= 62 && b.width <= 100 && (!print.id || b.x > print.x))
                print = b;
            // A wide one-line text field above the message line: the file name,
            // shown once To File is chosen.
            if (b.width >= 200 && b.height < 40 && b.y < lowest)
                fileName = b;
        }
    }
    suitetest::WindowBox toFile, print, fileName;
};

void click(const suitetest::WindowBox &b) {
    suitetest::xdotool({"mousemove", std::to_string(b.centreX()), std::to_string(b.centreY()), "click", "1"});
}

} // namespace

class PrintTest : public PanoscopeComponentTest {};

TEST_F(PrintTest, ToFileWritesTheSceneAsPostScriptWithoutTheLightIcons) {
    std::string scene = dir.write("red.iv", "#Inventor V2.1 ascii\n"
                                            "Separator { LightModel { model BASE_COLOR } BaseColor { rgb 1 0 0 } Cube {} }\n");
    // The view of the cube with a spot light showing its icon.
    ASSERT_TRUE(fileCommand(PS_OPEN, scene));
    viewer->runCommand(PS_SPOT_LIGHT);
    ASSERT_EQ(viewer->getNumLights(), 1);
    std::string environment = dir.file("light.env");
    ASSERT_TRUE(fileCommand(PS_SAVE_ENV, environment));

    platform::BackgroundCommand program;
    ASSERT_TRUE(suitetest::startProgram(program, bin + "/Panoscope", {"-e", environment, scene}, PANOSCOPE_DATA_DIR));
    suitetest::XWindowId window = suitetest::waitForWindow("Panoscope (Examiner)", 30);
    ASSERT_NE(window, 0u);
    // The largest leaf window is the 3D view.
    suitetest::WindowBox view;
    ASSERT_TRUE(suitetest::waitUntil([&] {
        for (const suitetest::WindowBox &b : suitetest::leafWindows(window))
            if (b.width * b.height > view.width * view.height)
                view = b;
        return view.width > 300;
    }));
    auto iconShown = [](const suitetest::Image &im) { return pstest::redFraction(im) > 0.1 && otherPixels(im) > 20; };
    auto grabView = [&] { return suitetest::grabScreen(view.x, view.y, view.width, view.height); };
    ASSERT_TRUE(suitetest::waitUntil([&] { return iconShown(grabView()); })) << "no light icon beside the cube";

    int x, y, width, height;
    ASSERT_TRUE(suitetest::windowOrigin(window, x, y, width, height));
    suitetest::xdotool({"mousemove", std::to_string(x + 120), std::to_string(y + 10)});
    suitetest::xdotool({"key", "alt+p"});
    suitetest::XWindowId dialog = suitetest::waitForWindow("Panoscope Printing", 15);
    ASSERT_NE(dialog, 0u) << "Alt+P showed no print dialog";
    // Off the view, which the test watches.
    suitetest::xdotool({"windowmove", std::to_string(dialog), std::to_string(x + width + 20), std::to_string(y)});
    ASSERT_TRUE(suitetest::waitUntil([&] {
        int dx, dy, dw, dh;
        return suitetest::windowOrigin(dialog, dx, dy, dw, dh) && dx > x + width;
    }, 15));
    PrintDialogWidgets before(dialog);
    ASSERT_NE(before.toFile.id, 0u);
    click(before.toFile);
    suitetest::WindowBox fileName;
    ASSERT_TRUE(suitetest::waitUntil([&] { return (fileName = PrintDialogWidgets(dialog).fileName).id != 0; }, 15))
        << "To File showed no file name field";
    click(fileName);
    std::string output = dir.file("scene.ps");
    suitetest::xdotool({"type", output});
    PrintDialogWidgets toFile(dialog);
    ASSERT_NE(toFile.print.id, 0u);
    click(toFile.print);

    std::string text;
    suitetest::waitUntil([&] {
        text = suitetest::readFile(output);
        return text.find("showpage") != std::string::npos || !program.running();
    });
    ASSERT_TRUE(program.running()) << "printing ended the program";
    EXPECT_EQ(text.rfind("%!PS", 0), 0u);
    suitetest::Image printed = postScriptImage(text);
    EXPECT_GT(printed.pixels.size(), 10000u);
    EXPECT_GT(pstest::redFraction(printed), 0.1) << "the cube is not in the picture";
    EXPECT_EQ(otherPixels(printed), 0u) << "the light icon was printed";
    // The view redraws once the print is done; what it settles on has the icon.
    EXPECT_TRUE(iconShown(suitetest::waitForSettledPicture(view.id))) << "the light icon did not come back";
    program.stop();
}

namespace {

// The print dialog's widgets in this process. Most have no names; these
// are found by kind and label: To File is the second toggle of the first
// row, the file name the widest text field that takes input.
void collect(Widget w, bool (*kind)(Widget), std::vector<Widget> &out) {
    if (kind(w) && XtIsManaged(w))
        out.push_back(w);
    if (!XtIsComposite(w))
        return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, NULL);
    for (Cardinal i = 0; i < count; i++)
        if (XtIsManaged(children[i]))
            collect(children[i], kind, out);
}

bool isEditableText(Widget w) {
    if (!XmIsTextField(w) && !XmIsText(w))
        return false;
    Boolean editable = False;
    XtVaGetValues(w, XmNeditable, &editable, NULL);
    return editable;
}
bool isPushButton(Widget w) { return XmIsPushButton(w); }

} // namespace

// Without the direct-context layer (not linked into this test program) the
// toolkit asks the server for an indirect GL context, which the test
// server refuses: the refusal is reported and the program goes on.
TEST_F(PrintTest, AnXErrorWhilePrintingIsReportedAndNotFatal) {
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("cube.iv", "#Inventor V2.1 ascii\nSeparator { Cube {} }\n")));
    viewer->runCommand(PS_PRINT);
    ASSERT_NE(viewer->getPrintDialog(), nullptr);
    Widget dialog = viewer->getPrintDialog()->getWidget();
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return XtIsRealized(dialog); }));
    Widget toFile = XtNameToWidget(dialog, "radioToggles.radioButton2");
    ASSERT_NE(toFile, nullptr);
    XmToggleButtonSetState(toFile, True, True);
    std::vector<Widget> buttons, fields;
    collect(dialog, isPushButton, buttons);
    Widget printButton = nullptr;
    for (Widget b : buttons)
        if (labelOf(b) == "Print")
            printButton = b;
    ASSERT_NE(printButton, nullptr);
    collect(dialog, isEditableText, fields);
    Widget fileName = nullptr;
    Dimension widest = 0;
    for (Widget f : fields) {
        Dimension width = 0;
        XtVaGetValues(f, XmNwidth, &width, NULL);
        if (width > widest) {
            widest = width;
            fileName = f;
        }
    }
    ASSERT_NE(fileName, nullptr);
    std::string output = dir.file("cube.ps");
    if (XmIsText(fileName))
        XmTextSetString(fileName, const_cast<char *>(output.c_str()));
    else
        XmTextFieldSetString(fileName, const_cast<char *>(output.c_str()));
    XtCallCallbacks(printButton, XmNactivateCallback, nullptr);

    if (dialogs.errors.empty() && !suitetest::readFile(output).empty())
        GTEST_SKIP() << "this X server grants indirect GL contexts";
    ASSERT_FALSE(dialogs.errors.empty()) << "no X error reported";
    EXPECT_EQ(dialogs.errors[0].title, "Print Error Dialog");
    EXPECT_NE(dialogs.errors[0].lines[1].find("Bad"), std::string::npos) << dialogs.errors[0].lines[1];
    // The component goes on and can still save the user's scene.
    EXPECT_TRUE(fileCommand(PS_SAVE_AS, dir.file("saved.iv")));
}
