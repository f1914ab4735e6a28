// A row of buttons under a view, held by the sides of its form as ziruru's
// curve views hold theirs: however narrow the window, every button stays
// inside the row, and the view above gives up the height the row takes.

#include "testing/WindowTest.h"

#include "platform/ButtonRow.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Box {
    int x, y, width, height;
};

Box boxOf(Widget w) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, NULL);
    return {x, y, width, height};
}

class ButtonRowTest : public suitetest::WindowTest {
  protected:
    void TearDown() override {
        if (shell)
            XtDestroyWidget(shell);
    }
    // A window with a view beside another, its button row below it.
    void build(bool wrapping) {
        shell = XtVaAppCreateShell("buttonRow", "Inventor", topLevelShellWidgetClass, XtDisplay(topLevel),
                                   XmNwidth, 1200, XmNheight, 300, NULL);
        Widget form = XtVaCreateWidget("form", xmFormWidgetClass, shell, NULL);
        Widget view = XtVaCreateWidget("viewForm", xmFormWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
                                       XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                       XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 33, NULL);
        row = XtVaCreateWidget("stuff", xmRowColumnWidgetClass, view, XmNorientation, XmHORIZONTAL, XmNadjustLast,
                               False, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                               XmNbottomAttachment, XmATTACH_FORM, NULL);
        frame = XtVaCreateWidget("viewFrame", xmFrameWidgetClass, view, XmNtopAttachment, XmATTACH_FORM,
                                 XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                 XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, row, NULL);
        for (const char *label : {"Close Section", "Clear Section", "Circle", "Reverse Order"}) {
            XmString text = XmStringCreateLocalized(const_cast<char *>(label));
            buttons.push_back(
                XtVaCreateManagedWidget("button", xmPushButtonGadgetClass, row, XmNlabelString, text, NULL));
            XmStringFree(text);
        }
        if (wrapping)
            platform::keepWrappedButtonsReachable(row);
        XtManageChild(row);
        XtManageChild(frame);
        XtManageChild(view);
        XtManageChild(form);
        XtRealizeWidget(shell);
    }
    // Every button inside the row, and the frame above the row.
    bool allReachable() const {
        const Box r = boxOf(row);
        for (Widget b : buttons) {
            const Box box = boxOf(b);
            if (box.y + box.height > r.height || box.x + box.width > r.width)
                return false;
        }
        const Box f = boxOf(frame);
        return f.y + f.height <= r.y;
    }
    int lines() const {
        std::vector<int> tops;
        for (Widget b : buttons) {
            const int y = boxOf(b).y;
            if (std::find(tops.begin(), tops.end(), y) == tops.end())
                tops.push_back(y);
        }
        return int(tops.size());
    }
    // Waits for the row to take its new width, and for the buttons to be
    // inside it, as long as that takes.
    void resize(int width) {
        const int before = boxOf(row).width;
        XResizeWindow(XtDisplay(shell), XtWindow(shell), width, 300);
        suitetest::processEventsUntil([&] { return boxOf(row).width != before && allReachable(); }, 5);
    }

    Widget shell = nullptr, row = nullptr, frame = nullptr;
    std::vector<Widget> buttons;
};

TEST_F(ButtonRowTest, NarrowWindowWrapsTheButtonsInsideTheRow) {
    build(true);
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return allReachable(); }, 10)) << "not even at full width";
    EXPECT_EQ(lines(), 1);
    const int oneLine = boxOf(row).height;
    for (int width : {700, 450, 300, 200}) {
        SCOPED_TRACE(width);
        resize(width);
        EXPECT_TRUE(allReachable()) << "a button is cut off; the row is " << boxOf(row).height << " high";
        EXPECT_GT(lines(), 1);
    }
    // Wide again: one line, and the view has its height back.
    resize(1200);
    EXPECT_TRUE(suitetest::processEventsUntil([&] { return lines() == 1 && boxOf(row).height == oneLine; }, 5));
}

// What the test above guards against: the toolkit's row wraps its buttons
// below the one line it stays high.
TEST_F(ButtonRowTest, WithoutItTheWrappedButtonsAreCutOff) {
    build(false);
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return allReachable(); }, 10));
    XResizeWindow(XtDisplay(shell), XtWindow(shell), 300, 300);
    suitetest::processEventsUntil([&] { return lines() > 1; }, 5);
    EXPECT_GT(lines(), 1);
    EXPECT_FALSE(allReachable());
}

} // namespace
