// The colour editor under X: its wheel and sliders are driven with
// synthetic pointer events sent through the X server, and the test watches
// the colour field the editor is attached to.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include "colour/MyColorEditor.h"
#include "colour/MyColorPatch.h"
#include "colour/MyColorSlider.h"
#include "colour/MyColorWheel.h"
#include "colour/MySlider.h"

#include <Inventor/Xt/SoXt.h>
#include <Inventor/nodes/SoMaterial.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <Xm/Text.h>
#include <Xm/ToggleBG.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Upper limit for waits that expect something to happen; they end as soon as their condition
// holds. The short waits with a condition that is never true only let pending events run.
const double timeout = 10;

// Asks the X server for the window's present size. XGetGeometry needs somewhere to put all its
// results, though only width and height are used.
SbVec2s windowSize(Window window) {
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(SoXt::getDisplay(), window, &root, &x, &y, &width, &height, &border, &depth);
    return SbVec2s(short(width), short(height));
}

// Pointer events as the X server would deliver them to a window, in the
// window's X coordinates (origin top left).
class SyntheticPointer {
  public:
    explicit SyntheticPointer(Window window) : window(window) {}
    // The state field of an X button event describes the buttons just before it: none for a press,
    // button 1 already down for a release.
    void press(int x, int y) { button(ButtonPress, x, y, 0); }
    void release(int x, int y) { button(ButtonRelease, x, y, Button1Mask); }
    void drag(int x, int y) {
        XEvent event = {};
        XMotionEvent &m = event.xmotion;
        m.type = MotionNotify;
        fill(m, x, y);
        m.state = Button1Mask;
        m.is_hint = NotifyNormal;
        // The event goes to clients that selected one of the motion masks on this window. With
        // propagation on, it climbs to the parent windows if nobody did.
        XSendEvent(m.display, window, True, ButtonMotionMask | Button1MotionMask, &event);
        // XSendEvent only queues the request on the client side. Flushing sends it off, so the
        // event can come back while the test processes events.
        XFlush(m.display);
    }

  private:
    // A template because button and motion events are separate structs that share these field
    // names. The root coordinates simply repeat the window's own, so they are not real screen
    // positions.
    template <class E> void fill(E &e, int x, int y) {
        e.display = SoXt::getDisplay();
        e.window = window;
        e.root = DefaultRootWindow(e.display);
        e.subwindow = 0;
        e.time = CurrentTime;
        e.x = e.x_root = x;
        e.y = e.y_root = y;
        e.same_screen = True;
    }
    void button(int type, int x, int y, unsigned state) {
        XEvent event = {};
        XButtonEvent &b = event.xbutton;
        b.type = type;
        fill(b, x, y);
        b.state = state;
        b.button = Button1;
        // The mask has to fit the event type, since it decides which clients receive the event.
        XSendEvent(b.display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XFlush(b.display);
    }
    Window window;
};

// Whether the wheel shows its marker's outline in this colour where its
// hue and saturation put it (a pixel of slack for line rasterisation).
bool markerShown(MyColorWheel *wheel, uint32_t colour) {
    short x, y;
    // Works from the wheel's present colour, so the marker is looked for where it should be now.
    // The position has its origin at the bottom left.
    wheel->getDisc().markerPosition(wheel->getBaseColor(), x, y);
    // A grab that returns nothing counts as not shown, which lets a caller poll this function
    // until the window can be read.
    suitetest::Image image = suitetest::grabWindow(wheel->getNormalWindow());
    if (image.empty())
        return false;
    int found = 0;
    // The outline's four sides, each checked at its middle.
    const int sides[4][2] = {{x + 3, y}, {x - 3, y}, {x, y + 3}, {x, y - 3}};
    // All four sides have to be found. A stray pixel of the same colour at one spot is not enough.
    for (const auto &side : sides) {
        bool seen = false;
        for (int dx = -1; dx <= 1 && !seen; dx++)
            for (int dy = -1; dy <= 1 && !seen; dy++) {
                // Image rows count from the top, so y is turned over: GL row 0 is image row height
                // - 1. The bounds are checked before the pixel is read because a marker at the rim
                // of a small window may reach past the image.
                int px = side[0] + dx, py = image.height - 1 - (side[1] + dy);
                seen = px >= 0 && py >= 0 && px < image.width && py < image.height && image.at(px, py) == colour;
            }
        found += seen;
    }
    return found == 4;
}

bool near(const SbColor &a, const SbColor &b, float tolerance = 1e-4f) { return a.equals(b, tolerance); }

std::string text(const SbColor &c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Gives each test a material whose diffuse colour starts as red, and a place for one editor. The
// editor is owned by the fixture and is attached to the material's field by the tests that need
// it.
class ColorEditorWindowTest : public suitetest::WindowTest {
  protected:
    void SetUp() override {
        suitetest::WindowTest::SetUp();
        // The base class may have skipped or failed. Returning here leaves the material null,
        // which TearDown checks for.
        if (IsSkipped() || HasFatalFailure())
            return;
        material = new SoMaterial;
        // Inventor nodes start with a reference count of zero and are deleted when it falls back
        // to zero. This reference keeps the material alive until TearDown, whatever the editor
        // takes and gives back.
        material->ref();
        material->diffuseColor.setValue(SbColor(1, 0, 0));
    }
    void TearDown() override {
        // The editor goes first, while the field it may be attached to still exists; only then is
        // the material released. The short wait afterwards lets events left over from closing the
        // window run.
        editor.reset();
        if (material)
            material->unref();
        if (!IsSkipped())
            suitetest::processEventsUntil([] { return false; }, 0.05);
    }

    // An editor in a window of its own, shown and drawn.
    void openEditor(const char *name = "colourEditor") {
        // The new editor is built before reset deletes the one held so far, so both exist for a
        // moment when a test opens a second one.
        editor.reset(new MyColorEditor(topLevel, name, FALSE));
        editor->setTitle("Colour editor test");
        editor->show();
        // Waits for the wheel's GL window, because the tests send events to it and ask for its
        // size.
        ASSERT_TRUE(suitetest::processEventsUntil(
            [&] { return editor->isVisible() && editor->getWheel()->getNormalWindow() != 0; }, timeout));
    }

    // Switches the slider set and waits until each slider in it is visible and has a GL window to
    // receive events. A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void showSliders(MyColorEditor::Sliders set) {
        editor->setCurrentSliders(set);
        SliderPlace places[6];
        int n = MyColorEditor::sliderLayout(set, places);
        ASSERT_TRUE(suitetest::processEventsUntil(
            [&] {
                for (int i = 0; i < n; i++) {
                    MyColorSlider *slider = editor->getSlider(places[i].id);
                    if (!slider->isVisible() || slider->getNormalWindow() == 0)
                        return false;
                }
                return true;
            },
            timeout));
    }

    // Processes events until the field holds the colour. On a timeout it reports the colour
    // actually found, and the result lets a caller stop with ASSERT_TRUE.
    bool fieldBecomes(const SbColor &expected) {
        bool reached = suitetest::processEventsUntil([&] { return near(material->diffuseColor[0], expected); }, timeout);
        if (!reached)
            ADD_FAILURE() << "field is " << text(material->diffuseColor[0]) << ", expected " << text(expected);
        return reached;
    }

    using SliderPlace = ColorEditorCore::SliderPlace;
    std::unique_ptr<MyColorEditor> editor;
    SoMaterial *material = nullptr;
};

TEST_F(ColorEditorWindowTest, DraggingOnTheWheelWritesHueAndSaturationIntoTheField) {
    openEditor();
    editor->attach(&material->diffuseColor, 0, material);
    MyColorWheel *wheel = editor->getWheel();
    // The layout may still be settling after the window appears. The measurements below are only
    // useful once the disc has a real size.
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return wheel->getDisc().getRadius() > 10; }, timeout));
    const WheelDisc &disc = wheel->getDisc();
    const int r = disc.getRadius();
    // The disc counts y from the bottom and X from the top, so GL row cy is sent as height - cy.
    const int height = windowSize(wheel->getNormalWindow())[1];
    const int cx = disc.getCentre()[0], cy = disc.getCentre()[1];
    SyntheticPointer pointer(wheel->getNormalWindow());

    // Half way out towards the right: hue 0 (red) at saturation 0.5.
    pointer.press(cx + r / 2, height - cy);
    SbColor expected;
    // Uses the same whole-number r / 2 as the press. With a radius of 41 the press is 20 pixels
    // out and the saturation is 20 / 41, not 0.5. The value stays 1, as in the starting red.
    expected.setHSVValue(0, float(r / 2) / r, 1);
    ASSERT_TRUE(fieldBecomes(expected));

    // Dragging straight up past the rim: a quarter turn, full saturation.
    pointer.drag(cx, height - (cy + r + 20));
    expected.setHSVValue(0.25f, 1, 1);
    EXPECT_TRUE(fieldBecomes(expected));
    pointer.release(cx, height - (cy + r + 20));
    EXPECT_TRUE(near(editor->getCurrentPatch()->getColor(), expected));
    // Without overlay planes the marker is drawn on the disc: black on a
    // bright one, white on a dark WYSIWYG one.
    EXPECT_TRUE(suitetest::processEventsUntil([&] { return markerShown(wheel, 0x000000); }, timeout));
    // Both conditions for a white marker are needed: WYSIWYG on, and a value no higher than 0.5,
    // which the colour set next just meets.
    editor->setWYSIWYG(TRUE);
    SbColor dark;
    dark.setHSVValue(0.25f, 1, 0.5f);
    editor->setColor(dark);
    EXPECT_TRUE(suitetest::processEventsUntil([&] { return markerShown(wheel, 0xFFFFFF); }, timeout));
    // Setting the editor's colour also writes the attached field, so this is the colour the
    // ignored press must leave behind.
    expected = dark;

    // A press outside the disc starts nothing.
    pointer.press(1, 1);
    pointer.release(1, 1);
    // There is no change to wait for, so events get a fixed time in which a wrong reaction could
    // show up.
    suitetest::processEventsUntil([] { return false; }, 0.2);
    EXPECT_TRUE(near(material->diffuseColor[0], expected));
}

TEST_F(ColorEditorWindowTest, ASliderJumpsToAPressBesideItsThumbAndFollowsADragOnIt) {
    openEditor();
    material->diffuseColor.setValue(SbColor(0, 0.5f, 0.5f));
    editor->attach(&material->diffuseColor, 0, material);
    ASSERT_NO_FATAL_FAILURE(showSliders(MyColorEditor::RGB));
    MyColorSlider *red = editor->getSlider(ColorEditorCore::R_SLIDER);
    const SbVec2s size = windowSize(red->getNormalWindow());
    // The left margin of 8 and the right one of 9 add up to 17, which leaves the distance between
    // the two ends of the track.
    const int span = size[0] - 17; // track from x 8 to width - 9
    // More than 20 pixels keep the drag's end, span / 2 + 10, on the track, and put the middle
    // clear of the thumb, which reaches only 7 pixels from its centre at the left end.
    ASSERT_GT(span, 20);
    SyntheticPointer pointer(red->getNormalWindow());
    const int y = size[1] - 7; // GL y 7: in the thumb's rows

    // Beside the thumb (which sits at 0): the value jumps to the pointer.
    const int jumpX = 8 + span / 2;
    pointer.press(jumpX, y);
    pointer.release(jumpX, y);
    ASSERT_TRUE(fieldBecomes(SbColor(float(span / 2) / span, 0.5f, 0.5f)));

    // On the thumb, 3 pixels right of its centre: no jump, then it follows.
    pointer.press(jumpX + 3, y);
    suitetest::processEventsUntil([] { return false; }, 0.2);
    // The press landed inside the thumb, so it only records the grab offset of 3 and leaves the
    // value alone.
    EXPECT_FLOAT_EQ(red->getValue(), float(span / 2) / span);
    // The pointer ends 13 pixels right of the old centre. Less the grab offset of 3, the thumb has
    // moved by 10, which is the figure in the expected colour.
    pointer.drag(jumpX + 13, y);
    EXPECT_TRUE(fieldBecomes(SbColor(float(span / 2 + 10) / span, 0.5f, 0.5f)));
    pointer.release(jumpX + 13, y);
    // Dragging red must not disturb the other channels.
    EXPECT_FLOAT_EQ(editor->getSlider(ColorEditorCore::G_SLIDER)->getValue(), 0.5f);
}

TEST_F(ColorEditorWindowTest, InManualModeOnlyAcceptWritesTheField) {
    openEditor();
    editor->attach(&material->diffuseColor, 0, material);
    // The accept button is out of the layout while changes go straight to the field, and appears
    // when the mode turns to manual.
    EXPECT_FALSE(XtIsManaged(editor->getAcceptButton()));
    editor->setUpdateFrequency(MyColorEditor::MANUAL);
    EXPECT_TRUE(XtIsManaged(editor->getAcceptButton()));
    ASSERT_NO_FATAL_FAILURE(showSliders(MyColorEditor::RGB_HSV));

    MyColorSlider *hue = editor->getSlider(ColorEditorCore::H_SLIDER);
    const SbVec2s size = windowSize(hue->getNormalWindow());
    SyntheticPointer pointer(hue->getNormalWindow());
    const int x = 8 + (size[0] - 17) / 2;
    pointer.press(x, size[1] - 7);
    pointer.release(x, size[1] - 7);
    // Red has hue 0 and the press is near the middle of the track, so the hue goes to about 0.5.
    // That is cyan, whose green component is 1.
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return hue->getValue() > 0.4f; }, timeout));
    // The other sliders and the patch follow at once, the field does not.
    EXPECT_NEAR(editor->getSlider(ColorEditorCore::G_SLIDER)->getValue(), 1, 0.05);
    EXPECT_TRUE(near(editor->getCurrentPatch()->getColor(), editor->getColor()));
    EXPECT_TRUE(near(material->diffuseColor[0], SbColor(1, 0, 0)));

    // Runs the button's callbacks directly instead of clicking it. They have finished when the
    // call returns, so the field can be checked without waiting.
    XtCallCallbacks(editor->getAcceptButton(), XmNactivateCallback, NULL);
    EXPECT_TRUE(near(material->diffuseColor[0], editor->getColor()));
}

TEST_F(ColorEditorWindowTest, TheNumericFieldTakesNumbersAndRestoresOtherText) {
    openEditor();
    editor->attach(&material->diffuseColor, 0, material);
    ASSERT_NO_FATAL_FAILURE(showSliders(MyColorEditor::RGB));
    MyColorSlider *green = editor->getSlider(ColorEditorCore::G_SLIDER);
    Widget field = green->getNumericField();
    ASSERT_NE(field, nullptr);

    // "nan" and "0.5abc" are the subtle ones: C's strtod reads the first as a floating value and
    // takes 0.5 from the start of the second. Neither may get through, and the field must go back
    // to green's present 0.00.
    for (const char *typed : {"abc", "nan", "", "0.5abc"}) {
        XmTextSetString(field, (char *)typed);
        // Stands for pressing Enter in the field, again without a round trip through the X server.
        XtCallCallbacks(field, XmNactivateCallback, NULL);
        // Motif returns a copy of the text that the caller must release with XtFree.
        char *shown = XmTextGetString(field);
        EXPECT_STREQ(shown, "0.00") << typed;
        XtFree(shown);
    }
    XmTextSetString(field, (char *)"0.75");
    XtCallCallbacks(field, XmNactivateCallback, NULL);
    EXPECT_TRUE(near(material->diffuseColor[0], SbColor(1, 0.75f, 0)));
    // A number beyond the range shows the end it is held to, also when the
    // slider is there already.
    for (int again = 0; again < 2; again++) {
        // The value is held to 1. On the second pass the slider does not move at all, yet the
        // typed 7 still has to be replaced by 1.00.
        XmTextSetString(field, (char *)"7");
        XtCallCallbacks(field, XmNactivateCallback, NULL);
        EXPECT_TRUE(near(material->diffuseColor[0], SbColor(1, 1, 0)));
        char *shown = XmTextGetString(field);
        EXPECT_STREQ(shown, "1.00") << again;
        XtFree(shown);
    }
}

TEST_F(ColorEditorWindowTest, TheNumericFieldTakesWhatWasTypedWhenTheFocusLeavesIt) {
    openEditor();
    editor->attach(&material->diffuseColor, 0, material);
    ASSERT_NO_FATAL_FAILURE(showSliders(MyColorEditor::RGB));
    Widget shell = SoXt::getShellWidget(editor->getWidget());
    Widget field = editor->getSlider(ColorEditorCore::G_SLIDER)->getNumericField();
    ASSERT_NE(field, nullptr);
    // Keys typed by xdotool go to the window with the keyboard focus, so the shell needs it before
    // the text field can receive any.
    ASSERT_TRUE(suitetest::xdotool({"windowfocus", "--sync", std::to_string(XtWindow(shell))}));
    // Moves the focus inside the shell to the text field. The wait below makes sure it has arrived
    // before the typing starts.
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return XmGetFocusWidget(shell) == field; }, timeout));
    // End and four BackSpaces remove the four characters of "0.00", then 0.25 is typed. Tab moves
    // on without Enter, so the loss of focus alone has to commit the text.
    ASSERT_TRUE(suitetest::xdotool({"key", "--delay", "20", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                                    "0", "period", "2", "5", "Tab"}));
    EXPECT_TRUE(fieldBecomes(SbColor(1, 0.25f, 0)));
    EXPECT_NE(XmGetFocusWidget(shell), field) << "the focus stayed in the field";
    char *shown = XmTextGetString(field);
    EXPECT_STREQ(shown, "0.25");
    XtFree(shown);
}

TEST_F(ColorEditorWindowTest, MenuEntriesSetTheEditorAndShowItsState) {
    openEditor();
    Widget form = editor->getWidget();
    // Looks a menu entry up by its widget name below the form. The leading asterisk in the names
    // lets it match at any depth.
    auto item = [&](const char *name) {
        Widget w = XtNameToWidget(form, name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    };
    auto choose = [&](const char *name) {
        Widget w = item(name);
        XmToggleButtonCallbackStruct call = {};
        call.reason = XmCR_VALUE_CHANGED;
        call.set = True;
        // The last argument keeps the gadget from calling its callbacks itself. They are called
        // once on the next line, with a structure that says the toggle was set.
        XmToggleButtonGadgetSetState(w, True, False);
        XtCallCallbacks(w, XmNvalueChangedCallback, &call);
    };
    choose("*slidersPulldown.RGB HSV");
    EXPECT_EQ(editor->getCurrentSliders(), MyColorEditor::RGB_HSV);
    choose("*slidersPulldown.None");
    EXPECT_EQ(editor->getCurrentSliders(), MyColorEditor::NONE);
    choose("*editPulldown.Manual");
    EXPECT_EQ(editor->getUpdateFrequency(), MyColorEditor::MANUAL);
    choose("*editPulldown.WYSIWYG");
    EXPECT_TRUE(editor->isWYSIWYG());
    EXPECT_TRUE(editor->getWheel()->isWYSIWYG());

    // Opening a menu shows the editor's state, whatever was clicked before.
    editor->setCurrentSliders(MyColorEditor::HSV);
    editor->setUpdateFrequency(MyColorEditor::CONTINUOUS);
    // Calls what runs when the pulldown is about to appear, without opening a menu on the screen.
    XtCallCallbacks(item("*editPulldown"), XmNmapCallback, NULL);
    // The expected states mix what was set through the menus with what was set in code: WYSIWYG is
    // still on from the click, while HSV and Continuous replaced the earlier choices. Entries of
    // both pulldowns must be right although only the edit menu's callback was run.
    const struct {
        const char *name;
        bool on;
    } states[] = {{"*editPulldown.Continuous", true}, {"*editPulldown.Manual", false},
                  {"*editPulldown.WYSIWYG", true},    {"*slidersPulldown.None", false},
                  {"*slidersPulldown.HSV", true},     {"*slidersPulldown.RGB HSV", false}};
    for (const auto &state : states)
        EXPECT_EQ(bool(XmToggleButtonGadgetGetState(item(state.name))), state.on) << state.name;
}

TEST_F(ColorEditorWindowTest, AWindowOfItsOwnGrowsWithItsSliders) {
    openEditor();
    Widget shell = editor->getShellWidget();
    ASSERT_NE(shell, nullptr);
    // The size is polled because the shell gets its final height only as events are processed.
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return SoXt::getWidgetSize(shell)[1] == 170; }, timeout))
        << SoXt::getWidgetSize(shell)[1];
    editor->setCurrentSliders(MyColorEditor::RGB_HSV);
    // Showing six sliders makes the shell 336 - 170 = 166 pixels taller.
    EXPECT_TRUE(suitetest::processEventsUntil([&] { return SoXt::getWidgetSize(shell)[1] == 336; }, timeout))
        << SoXt::getWidgetSize(shell)[1];
    EXPECT_EQ(SoXt::getWidgetSize(shell)[0], 280);
}

TEST_F(ColorEditorWindowTest, ResourcesChooseSlidersModeAndWYSIWYG) {
    XrmDatabase database = XtDatabase(SoXt::getDisplay());
    // Resources have to be in the display's database before the editor is built. They are bound to
    // widget names that no other test here uses, because the entries stay in the database after
    // this test.
    XrmPutLineResource(&database, "*capsEditor.colorSliders: RGB_HSV");
    XrmPutLineResource(&database, "*capsEditor.updateFrequency: Manual");
    XrmPutLineResource(&database, "*capsEditor.wysiwyg: True");
    // Neither word on these two lines names a setting. The editor has to come up with its
    // defaults, INTENSITY and CONTINUOUS, as checked at the end.
    XrmPutLineResource(&database, "*oddEditor.colorSliders: six");
    XrmPutLineResource(&database, "*oddEditor.updateFrequency: sometimes");

    openEditor("capsEditor");
    EXPECT_EQ(editor->getCurrentSliders(), MyColorEditor::RGB_HSV);
    EXPECT_EQ(editor->getUpdateFrequency(), MyColorEditor::MANUAL);
    EXPECT_TRUE(editor->isWYSIWYG());
    // The mode from the resource must reach the sliders too, not just the editor's own flag.
    EXPECT_TRUE(editor->getSlider(ColorEditorCore::R_SLIDER)->isWYSIWYG());

    openEditor("oddEditor");
    EXPECT_EQ(editor->getCurrentSliders(), MyColorEditor::INTENSITY);
    EXPECT_EQ(editor->getUpdateFrequency(), MyColorEditor::CONTINUOUS);
    EXPECT_FALSE(editor->isWYSIWYG());
}

TEST_F(ColorEditorWindowTest, ACopiedColourPastesIntoAnotherEditor) {
    openEditor("sourceEditor");
    // Takes the first editor out of the fixture, because openEditor would otherwise delete it. It
    // has to live until the paste is done, since under X the owner of a selection supplies the
    // data when asked.
    std::unique_ptr<MyColorEditor> source(editor.release());
    source->setColor(SbColor(0.25f, 0.5f, 0.75f));
    openEditor("targetEditor");
    editor->attach(&material->diffuseColor, 0, material);

    Time now = XtLastTimestampProcessed(SoXt::getDisplay());
    // Copy and paste use the time of the last event the toolkit handled, as X selections are
    // ordered by server time.
    source->copy(now);
    editor->paste(now);
    // The data arrives through events, so the field changes only while the test processes them.
    EXPECT_TRUE(fieldBecomes(SbColor(0.25f, 0.5f, 0.75f)));
}

TEST_F(ColorEditorWindowTest, APasteFromAnEmptyClipboardChangesNothingAndMayOutliveItsEditor) {
    Display *display = SoXt::getDisplay();
    // Setting the owner to none empties the clipboard, whatever an earlier test or another program
    // put there.
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), 0, CurrentTime);
    openEditor("firstEditor");
    // Keeps the first editor alive next to the second, so that the test itself chooses when to
    // delete it.
    std::unique_ptr<MyColorEditor> first(editor.release());
    openEditor("secondEditor");
    editor->attach(&material->diffuseColor, 0, material);

    // The first editor goes while its request is out and is never called
    // back; the second one's request is answered after it, so once that is
    // done both are.
    Time now = XtLastTimestampProcessed(display);
    first->paste(now);
    // No events have been processed since the request went out, so the answer cannot have come
    // yet. This makes sure that the deletion really happens in the middle of a paste.
    ASSERT_TRUE(first->isPasting());
    first.reset();
    editor->paste(now);
    EXPECT_TRUE(suitetest::processEventsUntil([&] { return !editor->isPasting(); }, timeout));
    EXPECT_TRUE(near(material->diffuseColor[0], SbColor(1, 0, 0)));
}

// The toolkit maps registered widgets to their components until told
// otherwise; a stale entry hands a later widget at the same address to a
// component that is gone.
TEST_F(ColorEditorWindowTest, ADeletedSliderOrEditorLeavesNoWidgetRegistered) {
    std::unique_ptr<MySlider> slider(new MySlider(topLevel, "lonelySlider", FALSE));
    openEditor();
    // The pairs are noted while the components exist. After the deletion the widget pointers serve
    // only as keys for the lookup and must not be used in any other way.
    std::vector<std::pair<Widget, SoXtComponent *>> registered = {{slider->getWidget(), slider.get()},
                                                                  {editor->getWidget(), editor.get()}};
    // A slider inside the editor, which the test never deletes itself; its entry has to go along
    // with the editor's.
    SoXtComponent *inner = editor->getSlider(0);
    registered.push_back({inner->getWidget(), inner});
    // Checks that each widget is registered to begin with. Without this, the null results at the
    // end would prove nothing.
    for (auto &entry : registered)
        ASSERT_EQ(SoXtComponent::getComponent(entry.first), entry.second);
    slider.reset();
    editor.reset();
    for (auto &entry : registered)
        EXPECT_EQ(SoXtComponent::getComponent(entry.first), nullptr);
}

} // namespace
