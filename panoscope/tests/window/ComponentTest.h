#ifndef PANOSCOPE_TESTS_WINDOW_COMPONENT_TEST_H
#define PANOSCOPE_TESTS_WINDOW_COMPONENT_TEST_H

// The component built in the test process over an empty selection, its
// dialogs recorded, for the window tests that drive it by its commands.

#include "testing/InventorTest.h"
#include "testing/RecordingDialogs.h"
#include "testing/WindowTest.h"

#include "panoscope/SoPanoscope.h"

#include <Inventor/nodes/SoSelection.h>
#include <Xm/Xm.h>

#include <string>

// The text of a Motif label or button.
inline std::string labelOf(Widget w) {
    XmString label = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, NULL);
    char *text = nullptr;
    XmStringGetLtoR(label, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text);
    std::string s = text ? text : "";
    XtFree(text);
    XmStringFree(label);
    return s;
}

class PanoscopeComponentTest : public suitetest::WindowTest {
  protected:
    void SetUp() override {
        suitetest::WindowTest::SetUp();
        if (IsSkipped())
            return;
        selection = new SoSelection;
        selection->ref();
        viewer = new SoPanoscope(nullptr, nullptr, FALSE, selection, nullptr);
        viewer->setDialogs(&dialogs);
    }
    void TearDown() override {
        delete viewer;
        if (selection)
            selection->unref();
    }
    // A file command as the file dialog's OK runs it.
    SbBool fileCommand(int mode, const std::string &name) {
        viewer->setFileMode(mode);
        return viewer->doFileIO(name.c_str());
    }

    suitetest::TempDir dir;
    suitetest::RecordingDialogs dialogs;
    SoSelection *selection = nullptr;
    SoPanoscope *viewer = nullptr;
};

#endif
