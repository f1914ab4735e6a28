// The shared file-selection dialog on the test display: a save proposes
// the name it is given, never the name last chosen for reading, and each
// showing lists the folder as it is then.

#include "testing/InventorTest.h"
#include "testing/WindowTest.h"

#include "platform/MotifDialogs.h"

#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

class FileDialogOfferTest : public suitetest::WindowTest {
  protected:
    static bool viewable(Widget shell) {
        XWindowAttributes attributes;
        return XtIsRealized(shell) && XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attributes) &&
               attributes.map_state == IsViewable;
    }
    // The dialog's OK as the user's press runs it: what it passes on.
    // `shown` sees the dialog while it is on the screen.
    std::string okWith(const std::function<void(std::function<void(const std::string &)>)> &show,
                       const std::function<void(Widget)> &shown = nullptr) {
        std::string chosen = "nothing";
        show([&chosen](const std::string &name) { chosen = name; });
        Widget dialog = XtNameToWidget(topLevel, "*File Dialog");
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return chosen;
        // On the screen, and settled there, as the user sees it.
        EXPECT_TRUE(suitetest::processEventsUntil([&] { return viewable(XtParent(dialog)); }, 10));
        EXPECT_TRUE(suitetest::waitForWindowManager(dialog));
        if (shown)
            shown(dialog);
        XmAnyCallbackStruct press = {XmCR_ACTIVATE, nullptr};
        XtCallCallbacks(XmFileSelectionBoxGetChild(dialog, XmDIALOG_OK_BUTTON), XmNactivateCallback, &press);
        EXPECT_TRUE(suitetest::processEventsUntil([&] { return !viewable(XtParent(dialog)); }, 10));
        return chosen;
    }
};

TEST_F(FileDialogOfferTest, ASaveProposesItsOwnNameInPlaceOfTheLastOneChosen) {
    Widget form = XmCreateForm(topLevel, const_cast<char *>("form"), nullptr, 0);
    const std::string read = "/tmp/models/part.stl";
    XtManageChild(form);
    XtRealizeWidget(topLevel);
    // A name chosen for reading stays in the dialog's text.
    EXPECT_EQ(okWith([&](auto onChosen) {
                  platform::showFileDialog(form, "Open...", std::move(onChosen));
                  Widget dialog = XtNameToWidget(topLevel, "*File Dialog");
                  XmString spec = XmStringCreateLocalized(const_cast<char *>(read.c_str()));
                  XtVaSetValues(dialog, XmNdirSpec, spec, NULL);
                  XmStringFree(spec);
              }),
              read);
    EXPECT_EQ(okWith([&](auto onChosen) { platform::showFileDialog(form, "Open...", std::move(onChosen)); }), read);

    struct Case {
        std::string offered, passed;
    } cases[] = {
        {"/tmp/models/part.iv", "/tmp/models/part.iv"},
        {"/tmp/part copy.iv", "/tmp/part copy.iv"},
        {"", "/tmp/"}, // no name: the folder listed, the name cleared
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offered);
        EXPECT_EQ(okWith([&](auto onChosen) { platform::showFileDialog(form, "Save As...", c.offered, std::move(onChosen)); }),
                  c.passed);
    }
}

// Files made after the dialog first showed (a scene just saved, say) are in
// its list the next time it shows, and the name typed last stays.
TEST_F(FileDialogOfferTest, EachShowingListsTheFolderAsItIsNow) {
    Widget form = XmCreateForm(topLevel, const_cast<char *>("form"), nullptr, 0);
    XtManageChild(form);
    XtRealizeWidget(topLevel);
    suitetest::TempDir dir;
    dir.write("old.iv", "");
    auto lists = [](Widget dialog, const std::string &file) {
        Widget list = XmFileSelectionBoxGetChild(dialog, XmDIALOG_LIST);
        XmString item = XmStringCreateLocalized(const_cast<char *>(file.c_str()));
        bool there = XmListItemExists(list, item);
        XmStringFree(item);
        return there;
    };
    const std::string typed = dir.file("saved.iv");
    EXPECT_EQ(okWith([&](auto onChosen) { platform::showFileDialog(form, "Save As...", typed, std::move(onChosen)); },
                     [&](Widget dialog) { EXPECT_TRUE(lists(dialog, dir.file("old.iv"))); }),
              typed);

    dir.write("saved.iv", "");
    EXPECT_EQ(okWith([&](auto onChosen) { platform::showFileDialog(form, "Open...", std::move(onChosen)); },
                     [&](Widget dialog) { EXPECT_TRUE(lists(dialog, dir.file("saved.iv"))); }),
              typed);

    dir.write("later.iv", "");
    const std::string offered = dir.file("other.iv");
    EXPECT_EQ(okWith([&](auto onChosen) { platform::showFileDialog(form, "Save As...", offered, std::move(onChosen)); },
                     [&](Widget dialog) { EXPECT_TRUE(lists(dialog, dir.file("later.iv"))); }),
              offered);
}

// Nothing answers a Help press in the file dialog: it shows no Help button.
TEST_F(FileDialogOfferTest, ShowsNoHelpButtonThatDoesNothing) {
    Widget form = XmCreateForm(topLevel, const_cast<char *>("form"), nullptr, 0);
    XtManageChild(form);
    XtRealizeWidget(topLevel);
    bool helpShown = true;
    okWith([&](auto onChosen) { platform::showFileDialog(form, "Open...", std::move(onChosen)); },
           [&](Widget dialog) {
               helpShown = XtIsManaged(XmFileSelectionBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
               EXPECT_TRUE(XtIsManaged(XmFileSelectionBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON)));
           });
    EXPECT_FALSE(helpShown);
}

// One dialog opens and saves: the window's title names the command that
// showed it, each time it shows.
TEST_F(FileDialogOfferTest, TitleNamesTheCommandThatShowsIt) {
    Widget form = XmCreateForm(topLevel, const_cast<char *>("form"), nullptr, 0);
    XtManageChild(form);
    XtRealizeWidget(topLevel);
    auto windowTitle = [](Widget dialog) {
        char *name = nullptr;
        std::string title;
        if (XFetchName(XtDisplay(dialog), XtWindow(XtParent(dialog)), &name) && name)
            title = name;
        XFree(name);
        return title;
    };
    const std::vector<std::string> titles = {"Open...", "Save As...", "Save Standard Inventor...", "Open..."};
    for (size_t i = 0; i < titles.size(); i++) {
        SCOPED_TRACE(titles[i]);
        std::string shown;
        auto look = [&](Widget dialog) {
            suitetest::processEventsUntil([&] { return windowTitle(dialog) == titles[i]; }, 10);
            shown = windowTitle(dialog);
        };
        if (i % 2)
            okWith([&](auto onChosen) { platform::showFileDialog(form, titles[i], "/tmp/part.iv", std::move(onChosen)); },
                   look);
        else
            okWith([&](auto onChosen) { platform::showFileDialog(form, titles[i], std::move(onChosen)); }, look);
        EXPECT_EQ(shown, titles[i]);
    }
}
