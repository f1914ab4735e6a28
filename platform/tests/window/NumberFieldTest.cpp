// Number fields under the test display, driven with real keys and the real
// pointer: what was typed is taken on Enter and when the focus leaves the
// field, and the text the program writes back leaves the cursor at its end.

#include "testing/ProgramRun.h"
#include "testing/WindowTest.h"

#include "platform/NumberField.h"

#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What a program's take does: reads the number, keeps it, and writes it
// back in its own form.
struct Taken {
    std::vector<std::string> texts; // the text each take found
    double value = 0;
};

void takeNumber(Widget field, XtPointer data, XtPointer) {
    Taken *taken = static_cast<Taken *>(data);
    char *text = XmTextGetString(field);
    taken->texts.push_back(text);
    taken->value = atof(text);
    XtFree(text);
    char shown[32];
    snprintf(shown, sizeof shown, "%.2f", taken->value);
    platform::showNumberText(field, shown);
}

std::string textOf(Widget field) {
    char *text = XmTextGetString(field);
    std::string copy = text;
    XtFree(text);
    return copy;
}

class NumberFieldTest : public suitetest::WindowTest {
  protected:
    void SetUp() override {
        suitetest::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        shell = XtVaAppCreateShell("numberFields", "NumberFields", topLevelShellWidgetClass, XtDisplay(topLevel),
                                   XmNwidth, 300, XmNheight, 60, NULL);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, NULL);
        field = XtVaCreateManagedWidget("number", xmTextWidgetClass, form, XmNcolumns, 8, XmNvalue, "1.00",
                                        XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM, NULL);
        other = XtVaCreateManagedWidget("other", xmTextWidgetClass, form, XmNcolumns, 8, XmNleftAttachment,
                                        XmATTACH_WIDGET, XmNleftWidget, field, XmNtopAttachment, XmATTACH_FORM,
                                        NULL);
        platform::makeNumberField(field, takeNumber, &taken);
        XtRealizeWidget(shell);
        ASSERT_TRUE(suitetest::processEventsUntil([&] { return mapped(field) && mapped(other); }, 10));
        ASSERT_TRUE(suitetest::xdotool({"windowfocus", "--sync", std::to_string(XtWindow(shell))}));
        ASSERT_TRUE(focusOn(field)) << "the field never had the keyboard focus";
    }
    void TearDown() override {
        if (shell != nullptr)
            XtDestroyWidget(shell);
        suitetest::processEventsUntil([] { return true; }, 1);
    }

    static bool mapped(Widget w) {
        XWindowAttributes attributes;
        return XtIsRealized(w) && XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) &&
               attributes.map_state == IsViewable;
    }
    ::testing::AssertionResult focusOn(Widget w) {
        XmProcessTraversal(w, XmTRAVERSE_CURRENT);
        if (suitetest::processEventsUntil([&] { return XmGetFocusWidget(shell) == w; }, 10))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the focus is elsewhere";
    }
    // Keys as the user presses them, into the widget with the focus.
    static void keys(const std::vector<std::string> &names) {
        std::vector<std::string> args = {"key", "--delay", "20"};
        args.insert(args.end(), names.begin(), names.end());
        ASSERT_TRUE(suitetest::xdotool(args));
    }
    // Clears the field and types the text in its place.
    void typeOver(const std::string &text) {
        keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
        std::vector<std::string> names;
        for (char c : text)
            names.push_back(c == '.' ? "period" : std::string(1, c));
        keys(names);
        ASSERT_TRUE(suitetest::processEventsUntil([&] { return textOf(field) == text; }, 10)) << textOf(field);
    }
    bool takenTimes(size_t count) {
        return suitetest::processEventsUntil([&] { return taken.texts.size() >= count; }, 10) &&
               taken.texts.size() == count;
    }
    bool cursorAtEnd() const { return XmTextGetInsertionPosition(field) == XmTextGetLastPosition(field); }

    Widget shell = nullptr, field = nullptr, other = nullptr;
    Taken taken;
};

TEST_F(NumberFieldTest, LeavingTheFieldTakesWhatWasTyped) {
    // By Tab, and by a click into another field.
    ASSERT_NO_FATAL_FAILURE(typeOver("42"));
    keys({"Tab"});
    ASSERT_TRUE(takenTimes(1)) << taken.texts.size() << " takes";
    EXPECT_EQ(taken.texts[0], "42");
    EXPECT_EQ(textOf(field), "42.00");
    EXPECT_NE(XmGetFocusWidget(shell), field) << "the focus stayed in the field";

    ASSERT_TRUE(focusOn(field));
    ASSERT_NO_FATAL_FAILURE(typeOver("7.5"));
    Position x = 0, y = 0;
    XtTranslateCoords(other, 5, 5, &x, &y);
    ASSERT_TRUE(suitetest::xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    ASSERT_TRUE(takenTimes(2)) << taken.texts.size() << " takes";
    EXPECT_EQ(taken.texts[1], "7.5");
    EXPECT_EQ(textOf(field), "7.50");
}

TEST_F(NumberFieldTest, EnterTakesAndLeavesTheCursorAfterTheRewrittenText) {
    ASSERT_NO_FATAL_FAILURE(typeOver("3"));
    keys({"Home", "Return"});
    ASSERT_TRUE(takenTimes(1));
    EXPECT_EQ(textOf(field), "3.00");
    EXPECT_TRUE(cursorAtEnd()) << "the cursor is at " << XmTextGetInsertionPosition(field);
    // Typing goes on after the value, as after any text the user typed.
    keys({"5"});
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return textOf(field) == "3.005"; }, 10)) << textOf(field);
}

TEST_F(NumberFieldTest, LeavingAFieldAsTheProgramWroteItTakesNothing) {
    // Its text may be a rounded form of the value, which a take would change.
    keys({"Tab"});
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return XmGetFocusWidget(shell) == other; }, 10));
    ASSERT_TRUE(focusOn(field));
    ASSERT_NO_FATAL_FAILURE(typeOver("2"));
    keys({"Return", "Tab"});
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return XmGetFocusWidget(shell) == other; }, 10));
    EXPECT_TRUE(takenTimes(1)) << taken.texts.size() << " takes";
}

} // namespace
