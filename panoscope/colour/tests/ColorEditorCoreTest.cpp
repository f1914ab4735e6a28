// The colour editor without its widgets: how a change in one control
// reaches the others, what is written to the attached field and when, the
// paste search, the slider-set layout figures and the X resource values.

#include "colour/ColorEditorCore.h"

#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoLists.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/nodes/SoDirectionalLight.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Core = ColorEditorCore;

// An editor whose controls record what they are shown. Like the real
// sliders and wheel, each control reports a loaded value straight back,
// which the editor must ignore while it loads them.
class RecordingEditor : public ColorEditorCore {
  public:
    // Indexed by slider id: 0 to 2 are R, G and B, 3 to 5 are H, S and V.
    int sliderLoads[6] = {0, 0, 0, 0, 0, 0};
    // The whole colour each slider was last given, in RGB for ids 0 to 2 and in HSV for 3 to 5.
    float sliderBase[6][3] = {};
    int wheelLoads = 0, currentLoads = 0, previousLoads = 0, setChanges = 0;
    float wheelHSV[3] = {};
    SbColor currentPatch, previousPatch;
    Sliders lastOldSet = NONE;
    // The answer given to isEditorVisible. Changing it tells the editor nothing, so a test also
    // calls visibilityChanged.
    bool visible = true;
    bool echo = true;

    // Resets the load counts only; the colours last shown and setChanges stay, so a test can still
    // compare them afterwards.
    void clearLoads() {
        for (int &n : sliderLoads)
            n = 0;
        wheelLoads = currentLoads = previousLoads = 0;
    }
    // Which sliders were loaded, as a string of their channel letters.
    std::string loadedSliders() const {
        // Letters come in id order whatever order the loads happened in, so expected strings such
        // as "RBHSV" say nothing about sequence. A slider loaded twice still appears once.
        std::string s;
        for (int id = 0; id < 6; id++)
            if (sliderLoads[id])
                s += "RGBHSV"[id];
        return s;
    }
    using ColorEditorCore::doUpdates;

  protected:
    void showSliderColor(int id, const float base[3]) override {
        sliderLoads[id]++;
        for (int i = 0; i < 3; i++)
            sliderBase[id][i] = base[i];
        // The remainder picks the slider's own channel out of its triple: S has id 4, and 4 % 3 is
        // 1, the saturation. The report is made from inside the load call, so the editor is still
        // busy loading when it arrives.
        if (echo)
            sliderChanged(id, base[id % 3]);
    }
    void showWheelColor(const float hsv[3]) override {
        wheelLoads++;
        for (int i = 0; i < 3; i++)
            wheelHSV[i] = hsv[i];
        if (echo)
            wheelChanged(hsv);
    }
    void showCurrentColor(const SbColor &c) override {
        currentLoads++;
        currentPatch = c;
    }
    void showPreviousColor(const SbColor &c) override {
        previousLoads++;
        previousPatch = c;
    }
    // Counts the calls and keeps the set being replaced, so a test can tell a real change from a
    // request for the set already shown.
    void showSliderSet(Sliders oldSet) override {
        setChanges++;
        lastOldSet = oldSet;
    }
    SbBool isEditorVisible() override { return visible; }
};

// Serves as user data for colorChanged; the length of the vector is the number of callbacks so
// far.
struct Received {
    std::vector<SbColor> colors;
};
void colorChanged(void *data, const SbColor *c) { static_cast<Received *>(data)->colors.push_back(*c); }

// SbVec3f::equals compares the squared distance with the tolerance, so 1e-5 lets two colours lie
// about 0.003 apart. That absorbs the rounding of conversions between RGB and HSV.
void expectColor(const SbColor &actual, const SbColor &expected, const std::string &what = "") {
    EXPECT_TRUE(actual.equals(expected, 1e-5f)) << what << ": (" << actual[0] << ", " << actual[1] << ", "
                                                << actual[2] << ") instead of (" << expected[0] << ", "
                                                << expected[1] << ", " << expected[2] << ")";
}

// Field sensors wait in Inventor's delay queue, and no event loop runs here to empty it. Passing
// TRUE treats the program as idle, so a field change reaches the editor before the next check.
void processSensors() { SoDB::getSensorManager()->processDelayQueue(TRUE); }

// Gives each test a fresh editor with its callback connected and a red material that is not yet
// attached.
class ColorEditorCoreTest : public suitetest::InventorTest {
  protected:
    void SetUp() override {
        material = new SoMaterial;
        // The fixture's own reference keeps the node alive when the editor releases its one.
        material->ref();
        material->diffuseColor.setValue(SbColor(1, 0, 0));
        editor.addColorChangedCallback(colorChanged, &received);
    }
    void TearDown() override {
        // The editor is a member and outlives TearDown, so it lets go of the field before the last
        // reference to the node is given up.
        editor.detach();
        material->unref();
    }
    RecordingEditor editor;
    Received received;
    SoMaterial *material = nullptr;
};

// Each row moves one control and names the sliders that must be loaded in answer. The moved slider
// is missing from its own row: with RGB_V and G moved, "RBV" is expected. The wheel is no slider,
// so moving it loads the full set.
TEST_F(ColorEditorCoreTest, EachControlLoadsTheOthersOfTheShownSet) {
    struct Case {
        Core::Sliders set;
        int moved; // a slider id, or -1 for the wheel
        const char *loaded;
    } cases[] = {
        {Core::RGB_HSV, Core::H_SLIDER, "RGBSV"}, {Core::RGB_HSV, Core::G_SLIDER, "RBHSV"},
        {Core::RGB, Core::R_SLIDER, "GB"},        {Core::RGB_V, Core::G_SLIDER, "RBV"},
        {Core::RGB_V, Core::V_SLIDER, "RGB"},     {Core::HSV, Core::S_SLIDER, "HV"},
        {Core::INTENSITY, Core::V_SLIDER, ""},    {Core::NONE, -1, ""},
        {Core::INTENSITY, -1, "V"},               {Core::RGB, -1, "RGB"},
        {Core::RGB_V, -1, "RGBV"},                {Core::HSV, -1, "HSV"},
        {Core::RGB_HSV, -1, "RGBHSV"},
    };
    for (const Case &c : cases) {
        RecordingEditor e;
        e.setCurrentSliders(c.set);
        e.setColor(SbColor(1, 0, 0));
        // Choosing the set and the colour has loaded controls already; only the loads caused by
        // the move below may count.
        e.clearLoads();
        if (c.moved < 0) {
            const float wheel[3] = {0.5f, 0.5f, 0.2f};
            e.wheelChanged(wheel);
        } else {
            e.sliderChanged(c.moved, 0.5f);
        }
        EXPECT_EQ(e.loadedSliders(), c.loaded) << "set " << c.set << ", control " << c.moved;
        // The wheel is loaded once for a slider's move and not at all for its own.
        EXPECT_EQ(e.wheelLoads, c.moved < 0 ? 0 : 1) << "set " << c.set << ", control " << c.moved;
        // A single load, although every control shown has reported its value back in the meantime.
        EXPECT_EQ(e.currentLoads, 1);
        expectColor(e.currentPatch, e.getColor(), "current patch");
    }
}

TEST_F(ColorEditorCoreTest, AChannelSliderMovesTheColourInItsOwnSpace) {
    editor.setCurrentSliders(Core::RGB_HSV);
    editor.setColor(SbColor(1, 0, 0));
    editor.attach(&material->diffuseColor, 0, material);
    // Attaching has already reported the material's colour, so the counts below start from here.
    received.colors.clear();

    // Hue half way round from red: cyan, and everything shows it.
    editor.sliderChanged(Core::H_SLIDER, 0.5f);
    expectColor(editor.getColor(), SbColor(0, 1, 1), "after H");
    EXPECT_NEAR(editor.wheelHSV[0], 0.5f, 1e-6);
    // Index 1 of an RGB slider's triple is green: the R slider has to know the new green although
    // its own channel did not move it.
    EXPECT_NEAR(editor.sliderBase[Core::R_SLIDER][1], 1, 1e-6);
    // Index 0 of an HSV slider's triple is the hue, which the S slider needs too.
    EXPECT_NEAR(editor.sliderBase[Core::S_SLIDER][0], 0.5f, 1e-6);
    expectColor(material->diffuseColor[0], SbColor(0, 1, 1), "field after H");
    ASSERT_EQ(received.colors.size(), 1u) << "written once";

    // Blue up to 1 gives (0, 1, 1) -> the same; red at 0.5 gives a grey-cyan.
    editor.sliderChanged(Core::R_SLIDER, 0.5f);
    expectColor(editor.getColor(), SbColor(0.5f, 1, 1), "after R");
    // For (0.5, 1, 1) the largest channel is 1 and the smallest 0.5, so the saturation is (1 -
    // 0.5) / 1 = 0.5, while the hue stays at cyan.
    EXPECT_NEAR(editor.getHSV()[1], 0.5f, 1e-6);
    EXPECT_NEAR(editor.sliderBase[Core::H_SLIDER][1], 0.5f, 1e-6);
    EXPECT_EQ(received.colors.size(), 2u);

    // The wheel keeps the value.
    const float wheel[3] = {0, 1, 0.3f};
    editor.wheelChanged(wheel);
    expectColor(editor.getColor(), SbColor(1, 0, 0), "after the wheel");
}

TEST_F(ColorEditorCoreTest, SetColorLoadsEveryControlOnceAndNothingForTheSameColour) {
    editor.setColor(SbColor(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(editor.loadedSliders(), "RGBHSV");
    EXPECT_EQ(editor.wheelLoads, 1);
    // Compared exactly, since the RGB sliders should get the number as it was set. The value
    // slider's 0.6 is the largest channel after a conversion to HSV, so the next check allows for
    // rounding.
    EXPECT_EQ(editor.sliderBase[Core::B_SLIDER][2], 0.6f);
    EXPECT_FLOAT_EQ(editor.sliderBase[Core::V_SLIDER][2], 0.6f);
    ASSERT_EQ(received.colors.size(), 1u);

    // With the counts back at zero, setting the same colour again must leave them there.
    editor.clearLoads();
    editor.setColor(SbColor(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(editor.loadedSliders(), "");
    EXPECT_EQ(editor.wheelLoads, 0);
    EXPECT_EQ(received.colors.size(), 1u) << "no callback for the colour already shown";

    // A colour that is no number is not taken.
    editor.setColor(SbColor(NAN, 0, 0));
    expectColor(editor.getColor(), SbColor(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(received.colors.size(), 1u);
}

// Runs the same steps on a light's single colour and on the third value of a multiple field.
// Callbacks add up from row to row of the steps: one for attaching, one for Accept, one for the
// return to continuous mode and one for the last slider move.
TEST_F(ColorEditorCoreTest, UpdatesWriteTheAttachedFieldInBothModes) {
    SoBaseColor *single = new SoBaseColor;
    single->ref();
    SoDirectionalLight *light = new SoDirectionalLight;
    light->ref();
    light->color.setValue(0.5f, 0.5f, 0.5f);
    single->rgb.setValues(0, 3, std::vector<SbColor>{SbColor(1, 0, 0), SbColor(0, 1, 0), SbColor(0, 0, 1)}.data());

    struct Case {
        const char *name;
        bool multiple;
    } cases[] = {{"single field", false}, {"value 2 of a multiple field", true}};
    for (const Case &c : cases) {
        RecordingEditor e;
        Received got;
        e.addColorChangedCallback(colorChanged, &got);
        if (c.multiple)
            e.attach(&single->rgb, 2, single);
        else
            e.attach(&light->color, light);
        ASSERT_TRUE(e.isAttached()) << c.name;
        expectColor(e.getColor(), c.multiple ? SbColor(0, 0, 1) : SbColor(0.5f, 0.5f, 0.5f), c.name);
        ASSERT_EQ(got.colors.size(), 1u) << c.name << ": attaching tells the callbacks";

        // Reads the field afresh at each call, so every check sees what the node holds at that
        // moment.
        auto fieldValue = [&] { return c.multiple ? single->rgb[2] : light->color.getValue(); };
        const SbColor attachedValue = fieldValue();

        // In manual mode the slider changes the editor's colour while the field and the callbacks
        // wait for the Accept button.
        e.setUpdateFrequency(Core::MANUAL);
        e.sliderChanged(Core::R_SLIDER, 0.25f);
        const SbColor edited = e.getColor();
        expectColor(fieldValue(), attachedValue, std::string(c.name) + ": manual waits");
        EXPECT_EQ(got.colors.size(), 1u);
        e.buttonPressed(Core::ACCEPT_BUTTON);
        expectColor(fieldValue(), edited, std::string(c.name) + ": accepted");
        EXPECT_EQ(got.colors.size(), 2u);

        // This edit is still made in manual mode and left pending, so the switch to continuous has
        // something to apply.
        e.sliderChanged(Core::G_SLIDER, 0.75f);
        e.setUpdateFrequency(Core::CONTINUOUS);
        expectColor(fieldValue(), e.getColor(), std::string(c.name) + ": continuous applies at once");
        e.sliderChanged(Core::B_SLIDER, 0.125f);
        // The three edits have accumulated: red 0.25 from the manual step, green 0.75 from the
        // pending one, blue 0.125 from this one. None of the colour first attached is left.
        expectColor(fieldValue(), SbColor(0.25f, 0.75f, 0.125f), std::string(c.name) + ": continuous");
        EXPECT_EQ(got.colors.size(), 4u);
        if (c.multiple) {
            expectColor(single->rgb[0], SbColor(1, 0, 0), "other values untouched");
            expectColor(single->rgb[1], SbColor(0, 1, 0), "other values untouched");
            // Writing value 2 must neither lengthen nor shorten the field.
            EXPECT_EQ(single->rgb.getNum(), 3);
        }
        // Detaches while both nodes are still referenced by the test, which releases them after
        // the loop.
        e.detach();
    }
    single->unref();
    light->unref();
}

// Red with green raised to 1 makes yellow. An ignored field has no effect in rendering, so the
// edit would not be seen if the flag stayed set.
TEST_F(ColorEditorCoreTest, AnUpdateClearsTheFieldsIgnoreFlag) {
    material->diffuseColor.setIgnored(TRUE);
    editor.attach(&material->diffuseColor, 0, material);
    editor.sliderChanged(Core::G_SLIDER, 1);
    EXPECT_FALSE(material->diffuseColor.isIgnored());
    expectColor(material->diffuseColor[0], SbColor(1, 1, 0));
}

// Covers an index with no value behind it in three ways: a field empty from the start, one emptied
// while attached, and an index beyond the end. Each time the editor keeps its colour, and a later
// update creates the value.
TEST_F(ColorEditorCoreTest, EmptyOrShortFieldsAreNeverReadAndGetTheirValueOnUpdate) {
    editor.setColor(SbColor(0.1f, 0.2f, 0.3f));
    received.colors.clear();
    material->diffuseColor.setNum(0);
    editor.attach(&material->diffuseColor, 0, material);
    EXPECT_TRUE(editor.isAttached());
    expectColor(editor.getColor(), SbColor(0.1f, 0.2f, 0.3f), "an empty field leaves the colour");
    // No colour was taken from the field, so there is nothing to report.
    EXPECT_TRUE(received.colors.empty());

    editor.sliderChanged(Core::R_SLIDER, 0.9f);
    ASSERT_EQ(material->diffuseColor.getNum(), 1);
    expectColor(material->diffuseColor[0], SbColor(0.9f, 0.2f, 0.3f), "created by the update");

    // The field shrinks under the editor; the sensor finds nothing to read.
    material->diffuseColor.setNum(0);
    processSensors();
    expectColor(editor.getColor(), SbColor(0.9f, 0.2f, 0.3f), "after the field shrank");

    // An index past the end of a longer field.
    material->diffuseColor.setValue(SbColor(1, 1, 1));
    // The field holds one value and index 3 is asked for.
    editor.attach(&material->diffuseColor, 3, material);
    expectColor(editor.getColor(), SbColor(0.9f, 0.2f, 0.3f), "index past the end");
    editor.buttonPressed(Core::ACCEPT_BUTTON);
    // Writing index 3 lengthens the field to four values. Only the last is compared, as the test
    // makes no demand on the ones between.
    ASSERT_EQ(material->diffuseColor.getNum(), 4);
    expectColor(material->diffuseColor[3], SbColor(0.9f, 0.2f, 0.3f));
}

// Each failing attach lacks one thing: the field, the node or a valid index. The first call
// attaches properly, so the failure after it also shows that the old connection is dropped.
TEST_F(ColorEditorCoreTest, AttachingWithoutFieldNodeOrIndexLeavesTheEditorDetached) {
    SoSFColor *noSingle = nullptr;
    SoMFColor *noMultiple = nullptr;
    editor.attach(&material->diffuseColor, 0, material);
    editor.attach(noSingle, material);
    EXPECT_FALSE(editor.isAttached()) << "a new attach detaches first";
    editor.attach(&material->diffuseColor, 0, nullptr);
    EXPECT_FALSE(editor.isAttached());
    editor.attach(noMultiple, 0, material);
    EXPECT_FALSE(editor.isAttached());
    editor.attach(&material->diffuseColor, -1, material);
    EXPECT_FALSE(editor.isAttached());
    expectColor(editor.getColor(), SbColor(1, 0, 0), "only the first attach loaded a colour");

    // Detached edits reach only the callbacks.
    received.colors.clear();
    // The editor's colour becomes (1, 0, 1) and the callback hears of it, while the material it
    // was once attached to stays red.
    editor.sliderChanged(Core::B_SLIDER, 1);
    expectColor(material->diffuseColor[0], SbColor(1, 0, 0));
    EXPECT_EQ(received.colors.size(), 1u);
}

TEST_F(ColorEditorCoreTest, TheAttachedNodeIsHeldAndFollowedOnlyWhileVisible) {
    editor.attach(&material->diffuseColor, 0, material);
    // One reference is the fixture's, the other the editor's; the second must be gone again after
    // the detach at the end.
    EXPECT_EQ(material->getRefCount(), 2);

    material->diffuseColor.setValue(SbColor(0, 0, 1));
    processSensors();
    expectColor(editor.getColor(), SbColor(0, 0, 1), "followed while visible");

    // The flag is changed before the notice, so the editor gets the same answer if it asks
    // isEditorVisible while handling it.
    editor.visible = false;
    editor.visibilityChanged(FALSE);
    material->diffuseColor.setValue(SbColor(0, 1, 0));
    processSensors();
    expectColor(editor.getColor(), SbColor(0, 0, 1), "not followed while hidden");

    editor.visible = true;
    editor.visibilityChanged(TRUE);
    // A fresh change is made after the editor is shown again, so the check is about following
    // resuming and not about the green set while it was hidden.
    material->diffuseColor.setValue(SbColor(1, 1, 1));
    processSensors();
    expectColor(editor.getColor(), SbColor(1, 1, 1), "followed again once shown");

    editor.detach();
    EXPECT_EQ(material->getRefCount(), 1);
}

// Starts with red in both patches and then sets Current to blue, so each button's effect is
// visible. Switching exchanges the two and a second switch restores them; the left button then
// replaces blue by the red held in Previous.
TEST_F(ColorEditorCoreTest, ArrowButtonsMoveColoursBetweenThePatches) {
    editor.setColor(SbColor(1, 0, 0));
    editor.buttonPressed(Core::RIGHT_BUTTON);
    expectColor(editor.previousPatch, SbColor(1, 0, 0), "right copies Current to Previous");
    editor.setColor(SbColor(0, 0, 1));
    received.colors.clear();

    editor.buttonPressed(Core::SWITCH_BUTTON);
    expectColor(editor.getColor(), SbColor(1, 0, 0), "switch");
    expectColor(editor.previousPatch, SbColor(0, 0, 1), "switch");
    expectColor(editor.currentPatch, SbColor(1, 0, 0), "switch");
    editor.buttonPressed(Core::SWITCH_BUTTON);
    expectColor(editor.getColor(), SbColor(0, 0, 1), "switched back");
    expectColor(editor.previousPatch, SbColor(1, 0, 0), "switched back");
    ASSERT_EQ(received.colors.size(), 2u) << "each switch applies once";

    editor.buttonPressed(Core::LEFT_BUTTON);
    expectColor(editor.getColor(), SbColor(1, 0, 0), "left takes Previous");
    // Two switches and this copy make three callbacks.
    EXPECT_EQ(received.colors.size(), 3u);
}

TEST_F(ColorEditorCoreTest, SettingsChangeOnlyWhenDifferent) {
    editor.setCurrentSliders(Core::INTENSITY);
    // A new editor shows the INTENSITY set, so asking for it changes nothing.
    EXPECT_EQ(editor.setChanges, 0);
    editor.setCurrentSliders(Core::RGB_V);
    EXPECT_EQ(editor.setChanges, 1);
    EXPECT_EQ(editor.lastOldSet, Core::INTENSITY);
    EXPECT_EQ(editor.getCurrentSliders(), Core::RGB_V);

    received.colors.clear();
    editor.setUpdateFrequency(Core::CONTINUOUS);
    EXPECT_TRUE(received.colors.empty()) << "already continuous";
    editor.setUpdateFrequency(Core::MANUAL);
    EXPECT_TRUE(received.colors.empty());
    // Leaving continuous mode applies nothing; coming back does, even with no edit in between.
    editor.setUpdateFrequency(Core::CONTINUOUS);
    EXPECT_EQ(received.colors.size(), 1u) << "back to continuous applies the colour";
}

// Pasted data as the clipboard hands it over: one path per pasted scene.
SoPathList *pastedPaths(const std::vector<std::string> &scenes) {
    SoPathList *paths = new SoPathList;
    for (const std::string &text : scenes) {
        SoSeparator *root = suitetest::readScene(text);
        // A scene that can't be read is recorded as a failure here, and the remaining scenes still
        // get their paths.
        EXPECT_NE(root, nullptr) << text;
        if (root)
            paths->append(new SoPath(root));
    }
    return paths;
}

// The rows fix the order of the search: a base colour anywhere in any path comes before a
// material, empty fields are passed over, and the first value of a longer field is taken.
TEST_F(ColorEditorCoreTest, PasteTakesTheFirstBaseColourElseTheFirstMaterialWithAValue) {
    struct Case {
        const char *name;
        std::vector<std::string> scenes;
        SbColor expected;
    } cases[] = {
        {"base colour before an earlier material",
         {"Material { diffuseColor 0 1 0 } Separator { BaseColor { rgb [ 0 0 1, 1 1 1 ] } }"}, SbColor(0, 0, 1)},
        {"material alone", {"Cube {} Material { diffuseColor [ 0.5 0.5 0, 1 0 0 ] }"}, SbColor(0.5f, 0.5f, 0)},
        {"first path without colours", {"Cube {}", "Material { diffuseColor 0 1 1 }"}, SbColor(0, 1, 1)},
        {"base colour in a later path wins over an earlier material",
         {"Material { diffuseColor 0 1 0 }", "BaseColor { rgb 1 0 1 }"}, SbColor(1, 0, 1)},
        {"empty base colour skipped", {"BaseColor { rgb [] } BaseColor { rgb 0.25 0.5 0.75 }"},
         SbColor(0.25f, 0.5f, 0.75f)},
        {"empty fields everywhere but one material",
         {"BaseColor { rgb [] } Material { diffuseColor [] } Material { diffuseColor 1 1 0 }"}, SbColor(1, 1, 0)},
        {"nothing to take", {"BaseColor { rgb [] } Material { diffuseColor [] } Cube {}"}, SbColor(0.3f, 0.3f, 0.3f)},
        {"no paths", {}, SbColor(0.3f, 0.3f, 0.3f)},
    };
    for (const Case &c : cases) {
        RecordingEditor e;
        // The grey is in none of the pasted scenes, so a row that expects it proves the colour was
        // left alone.
        e.setColor(SbColor(0.3f, 0.3f, 0.3f));
        e.pasteDone(pastedPaths(c.scenes));
        expectColor(e.getColor(), c.expected, c.name);
    }
}

// Places with several sliders are thousandths of the form: slider i of n runs from i * 1000 / n to
// 10 short of the next one's start. For three sliders the second runs from 1000 / 3 = 333 to 666 -
// 10 = 656. The form's top is in hundredths of the editor and fits 400 / (n + 4): 80 for one
// slider, 40 for six.
TEST(ColorEditorLayout, SlidersSplitTheFormAndTheFormTheEditor) {
    struct Case {
        Core::Sliders set;
        std::vector<Core::SliderPlace> places;
        int formTop;
    } cases[] = {
        {Core::NONE, {}, 100},
        {Core::INTENSITY, {{Core::V_SLIDER, -1, 990}}, 80},
        {Core::RGB, {{0, 0, 323}, {1, 333, 656}, {2, 666, 990}}, 57},
        {Core::HSV, {{3, 0, 323}, {4, 333, 656}, {5, 666, 990}}, 57},
        {Core::RGB_V, {{0, 0, 240}, {1, 250, 490}, {2, 500, 740}, {5, 750, 990}}, 50},
        {Core::RGB_HSV, {{0, 0, 156}, {1, 166, 323}, {2, 333, 490}, {3, 500, 656}, {4, 666, 823}, {5, 833, 990}}, 40},
    };
    for (const Case &c : cases) {
        // Six places are enough for the largest set, RGB_HSV.
        Core::SliderPlace places[6];
        int n = Core::sliderLayout(c.set, places);
        // Stops the test on a wrong count, because the loop below uses n to index both lists.
        ASSERT_EQ(n, int(c.places.size())) << c.set;
        EXPECT_EQ(n, Core::numberOfSliders(c.set));
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(places[i].id, c.places[i].id) << c.set << " slider " << i;
            EXPECT_EQ(places[i].top, c.places[i].top) << c.set << " slider " << i;
            EXPECT_EQ(places[i].bottom, c.places[i].bottom) << c.set << " slider " << i;
        }
        // With no sliders the form's top is not compared, so the 100 in the NONE row goes unused.
        if (n > 0) {
            EXPECT_EQ(Core::slidersFormTop(n), c.formTop) << c.set;
        }
    }
    // The part above the sliders keeps its height.
    EXPECT_EQ(Core::resizedHeight(170, 1, 6), 336);
    EXPECT_EQ(Core::resizedHeight(336, 6, 1), 169); // truncated each way
    // With one slider the part above takes 80 hundredths of 170, which is 136; with none, that
    // part is all that remains.
    EXPECT_EQ(Core::resizedHeight(170, 1, 0), 136);
}

// Unknown names must return false and leave the variable as it was; the rows for "six", the empty
// text and "rgb hsv" therefore expect the INTENSITY set beforehand.
TEST(ColorEditorResources, NamesAreTakenWithoutRegardToCaseAndOtherTextIsIgnored) {
    struct Case {
        const char *text;
        bool known;
        Core::Sliders set;
    } sets[] = {{"none", true, Core::NONE},       {"Intensity", true, Core::INTENSITY}, {"rgb", true, Core::RGB},
                {"HSV", true, Core::HSV},         {"rgb_V", true, Core::RGB_V},         {"RGB_HSV", true, Core::RGB_HSV},
                {"six", false, Core::INTENSITY}, {"", false, Core::INTENSITY},         {"rgb hsv", false, Core::INTENSITY}};
    for (const Case &c : sets) {
        Core::Sliders set = Core::INTENSITY;
        EXPECT_EQ(bool(Core::parseSliders(c.text, set)), c.known) << c.text;
        EXPECT_EQ(set, c.set) << c.text;
    }
    // Starts at CONTINUOUS so that parsing "MANUAL" has to change it, and the next call has to
    // change it back.
    Core::UpdateFrequency f = Core::CONTINUOUS;
    EXPECT_TRUE(Core::parseUpdateFrequency("MANUAL", f));
    EXPECT_EQ(f, Core::MANUAL);
    EXPECT_TRUE(Core::parseUpdateFrequency("Continuous", f));
    EXPECT_EQ(f, Core::CONTINUOUS);
    EXPECT_FALSE(Core::parseUpdateFrequency("sometimes", f));
    // A missing resource, given as a null pointer, is treated like an unknown name.
    EXPECT_FALSE(Core::parseUpdateFrequency(nullptr, f));
    EXPECT_EQ(f, Core::CONTINUOUS);
}

} // namespace
