// The component's lights and environment file, built in the test process.

#include "panoscope/tests/window/ComponentTest.h"

#include "colour/MyColorEditor.h"
#include "panoscope/PanoscopeMenus.h"
#include "panoscope/PsLightData.h"

#include <Inventor/Xt/viewers/SoXtFullViewer.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/manips/SoDirectionalLightManip.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <Xm/Xm.h>

#include <cmath>

namespace {

// The file holds values as text, to a few digits.
void expectNear(const SbVec3f &got, const SbVec3f &want) {
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(got[i], want[i], 1e-5) << "component " << i;
}

} // namespace

class PanoscopeLightsTest : public PanoscopeComponentTest {
  protected:
    SoSwitch *switchOf(int i) { return viewer->getLight(i)->lightSwitch; }
};

TEST_F(PanoscopeLightsTest, NewLightsShowTheirIconsAtAFortiethOfAnEmptySceneAndSwitchTogether) {
    for (int id : {PS_DIR_LIGHT, PS_POINT_LIGHT, PS_SPOT_LIGHT})
        viewer->runCommand(id);
    ASSERT_EQ(viewer->getNumLights(), 3);
    EXPECT_NEAR(viewer->getLightManipSize(), 0.025f * std::sqrt(12.0f), 1e-5);
    const char *names[] = {"Directional ", "Point ", "Spot "};
    for (int i = 0; i < 3; i++) {
        PsLightData *d = viewer->getLight(i);
        EXPECT_STREQ(d->lightName, names[i]);
        EXPECT_TRUE(d->isManip());
        EXPECT_NE(d->cascadeButton, nullptr);
        EXPECT_EQ(d->scaleNode->scaleFactor.getValue()[0], viewer->getLightManipSize());
    }
    viewer->runCommand(PS_LIGHTS_OFF);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(switchOf(i)->whichChild.getValue(), SO_SWITCH_NONE);
    EXPECT_FALSE(viewer->getCurrentViewer()->isHeadlight());
    viewer->runCommand(PS_LIGHTS_ON);
    EXPECT_EQ(switchOf(1)->whichChild.getValue(), SO_SWITCH_ALL);
    EXPECT_TRUE(viewer->getCurrentViewer()->isHeadlight());

    viewer->runCommand(PS_HIDE_ICONS);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(viewer->getLight(i)->isManip());
    viewer->removeLight(viewer->getLight(1));
    EXPECT_EQ(viewer->getNumLights(), 2);
    EXPECT_EQ(viewer->getLightGroup()->getNumChildren(), 2);
}

// Opening the Lights menu marks every light that is on, the headlight
// too, with a star before its name.
TEST_F(PanoscopeLightsTest, TheLightsMenuMarksTheLightsThatAreOn) {
    viewer->runCommand(PS_DIR_LIGHT);
    viewer->runCommand(PS_POINT_LIGHT);
    ASSERT_EQ(viewer->getNumLights(), 2);
    PsLightData *headlight = viewer->getHeadlightData();
    ASSERT_TRUE(headlight != nullptr && headlight->cascadeButton != nullptr);
    viewer->updateMenu(PS_LIGHTS);
    EXPECT_EQ(labelOf(viewer->getLight(0)->cascadeButton), "* Directional ");
    EXPECT_EQ(labelOf(viewer->getLight(1)->cascadeButton), "* Point ");
    EXPECT_EQ(labelOf(headlight->cascadeButton), "* Headlight");

    switchOf(0)->whichChild = SO_SWITCH_NONE;
    viewer->getCurrentViewer()->setHeadlight(FALSE);
    viewer->updateMenu(PS_LIGHTS);
    EXPECT_EQ(labelOf(viewer->getLight(0)->cascadeButton), "  Directional ");
    EXPECT_EQ(labelOf(viewer->getLight(1)->cascadeButton), "* Point ");
    EXPECT_EQ(labelOf(headlight->cascadeButton), "  Headlight");
}

TEST_F(PanoscopeLightsTest, ColourEditingFoldsTheIntensityIntoTheColour) {
    viewer->runCommand(PS_POINT_LIGHT);
    PsLightData *d = viewer->getLight(0);
    d->lightNode->color.setValue(1, 0, 0);
    d->lightNode->intensity = 0.5f;
    viewer->editLightColor(d);
    EXPECT_EQ(d->lightNode->color.getValue(), SbColor(0.5f, 0, 0));
    EXPECT_EQ(d->lightNode->intensity.getValue(), 1.0f);
    EXPECT_TRUE(d->colorEditor->isAttached());
}

// The light's node changes when its icon is hidden or shown (and so around
// every print); its open colour editor goes on colouring the light in the
// scene.
TEST_F(PanoscopeLightsTest, AnOpenColourEditorFollowsTheLightThroughItsIcon) {
    viewer->runCommand(PS_POINT_LIGHT);
    PsLightData *d = viewer->getLight(0);
    viewer->editLightColor(d);
    const SbColor colours[] = {SbColor(0, 1, 0), SbColor(0, 0, 1), SbColor(1, 1, 0)};
    for (const SbColor &colour : colours) {
        viewer->editLight(d, !d->isManip());
        SCOPED_TRACE(d->isManip() ? "icon shown" : "icon hidden");
        d->colorEditor->setColor(colour);
        SoSearchAction search;
        search.setNode(d->lightNode);
        search.apply(viewer->getCurrentViewer()->getSceneGraph());
        EXPECT_NE(search.getPath(), nullptr) << "the record names the light in the scene";
        EXPECT_EQ(d->lightNode->color.getValue(), colour);
    }
}

TEST_F(PanoscopeLightsTest, EnvironmentRoundTripKeepsLightsIconsAndTheHeadlight) {
    viewer->runCommand(PS_DIR_LIGHT);
    viewer->runCommand(PS_POINT_LIGHT);
    viewer->runCommand(PS_SPOT_LIGHT);
    viewer->editLight(viewer->getLight(1), FALSE);
    viewer->editLight(viewer->getLight(2), FALSE);
    viewer->turnLightOnOff(viewer->getLight(2), FALSE);
    SbVec3f direction = static_cast<SoDirectionalLight *>(viewer->getLight(0)->lightNode)->direction.getValue();
    SbVec3f place = viewer->getLight(0)->translationNode->translation.getValue();
    SoDirectionalLight *headlight = viewer->getCurrentViewer()->getHeadlight();
    headlight->intensity = 0.3f;

    std::string name = dir.file("view.env");
    ASSERT_TRUE(fileCommand(PS_SAVE_ENV, name));
    // Reading it twice leaves the same lights, not twice as many.
    for (int pass = 0; pass < 2; pass++) {
        headlight->intensity = 1.0f;
        ASSERT_TRUE(fileCommand(PS_READ_ENV, name));
        ASSERT_EQ(viewer->getNumLights(), 3);
        EXPECT_EQ(viewer->getLightGroup()->getNumChildren(), 3);
        EXPECT_TRUE(viewer->getLight(0)->isManip());
        EXPECT_FALSE(viewer->getLight(1)->isManip());
        EXPECT_EQ(switchOf(2)->whichChild.getValue(), SO_SWITCH_NONE);
        expectNear(static_cast<SoDirectionalLight *>(viewer->getLight(0)->lightNode)->direction.getValue(),
                   direction);
        expectNear(viewer->getLight(0)->translationNode->translation.getValue(), place);
        EXPECT_TRUE(viewer->getCurrentViewer()->isHeadlight());
        EXPECT_FLOAT_EQ(viewer->getCurrentViewer()->getHeadlight()->intensity.getValue(), 0.3f);
    }

    // Saved with the headlight off, read back off.
    viewer->getCurrentViewer()->setHeadlight(FALSE);
    ASSERT_TRUE(fileCommand(PS_SAVE_ENV, name));
    viewer->getCurrentViewer()->setHeadlight(TRUE);
    ASSERT_TRUE(fileCommand(PS_READ_ENV, name));
    EXPECT_FALSE(viewer->getCurrentViewer()->isHeadlight());
}

// The background colour is kept as the fog colour: a read environment shows
// it at once, as a switch of viewers would.
TEST_F(PanoscopeLightsTest, AReadEnvironmentBringsBackTheBackgroundColour) {
    viewer->runCommand(PS_BACKGROUND_COLOR);
    MyColorEditor *editor = viewer->getBackgroundEditor();
    ASSERT_NE(editor, nullptr);
    editor->setColor(SbColor(0, 0, 0.5f));
    std::string name = dir.file("blue.env");
    ASSERT_TRUE(fileCommand(PS_SAVE_ENV, name));
    editor->setColor(SbColor(1, 1, 0));
    ASSERT_EQ(viewer->getCurrentViewer()->getBackgroundColor(), SbColor(1, 1, 0));

    ASSERT_TRUE(fileCommand(PS_READ_ENV, name));
    expectNear(viewer->getCurrentViewer()->getBackgroundColor(), SbColor(0, 0, 0.5f));
    expectNear(viewer->getEnvironment()->fogColor.getValue(), SbColor(0, 0, 0.5f));
}

// A headlight dimmed and coloured (by an environment file or its editor)
// stays so in every viewer, and so does the next saved environment.
TEST_F(PanoscopeLightsTest, TheHeadlightKeepsItsLightThroughViewerSwitches) {
    SoDirectionalLight *first = viewer->getCurrentViewer()->getHeadlight();
    first->intensity = 0.3f;
    first->color.setValue(1, 0.5f, 0);
    first->direction.setValue(0, -1, 0);
    for (int id : {PS_FLY_VIEWER, PS_PLANE_VIEWER, PS_EXAMINER_VIEWER}) {
        SCOPED_TRACE(id);
        viewer->runCommand(id);
        SoDirectionalLight *now = viewer->getCurrentViewer()->getHeadlight();
        EXPECT_FLOAT_EQ(now->intensity.getValue(), 0.3f);
        EXPECT_EQ(now->color.getValue(), SbColor(1, 0.5f, 0));
        EXPECT_EQ(now->direction.getValue(), SbVec3f(0, -1, 0));
    }
    // The headlight editor, open over a switch, edits the headlight in use.
    viewer->editLight(viewer->getHeadlightData(), TRUE);
    viewer->runCommand(PS_WALK_VIEWER);
    EXPECT_EQ(viewer->getHeadlightData()->lightNode, viewer->getCurrentViewer()->getHeadlight());
    // So does its colour editor.
    viewer->editLightColor(viewer->getHeadlightData());
    viewer->runCommand(PS_EXAMINER_VIEWER);
    viewer->getHeadlightData()->colorEditor->setColor(SbColor(0, 0, 1));
    EXPECT_EQ(viewer->getCurrentViewer()->getHeadlight()->color.getValue(), SbColor(0, 0, 1));
}

TEST_F(PanoscopeLightsTest, ARefusedOrForeignEnvironmentChangesNothing) {
    viewer->runCommand(PS_POINT_LIGHT);
    SoGroup *lights = viewer->getLightGroup();
    std::string header = "#Inventor V2.1 ascii\nLabel { label \"SoPanoscope Environment v3.0\" }\n";
    std::string refused = dir.write("nan.env", header + "PerspectiveCamera { position nan 0 0 }\n");
    fileCommand(PS_READ_ENV, refused);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    // A file that cannot be opened says why on the terminal as well.
    testing::internal::CaptureStderr();
    fileCommand(PS_READ_ENV, dir.file("missing.env"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(dir.file("missing.env") + ": cannot be opened"), std::string::npos) << said;
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[1].lines[0], "Error opening file: " + dir.file("missing.env"));
    std::string foreign = dir.write("foreign.env", "#Inventor V2.1 ascii\nLabel { label \"another\" }\n");
    EXPECT_TRUE(fileCommand(PS_READ_ENV, foreign));
    EXPECT_EQ(viewer->getLightGroup(), lights);
    EXPECT_EQ(viewer->getNumLights(), 1);
    EXPECT_TRUE(viewer->getCurrentViewer()->isHeadlight());

    // A file of only the label turns the headlight off and keeps the lights.
    ASSERT_TRUE(fileCommand(PS_READ_ENV, dir.write("label.env", header)));
    EXPECT_FALSE(viewer->getCurrentViewer()->isHeadlight());
    EXPECT_EQ(viewer->getNumLights(), 1);
}

// An icon scale of 0 in the file cannot be undone after the light and would
// shrink the whole scene away; the icons get the size worked out from the
// scene instead.
TEST_F(PanoscopeLightsTest, AnEnvironmentScaleOfZeroIsNoIconSize) {
    std::string name = dir.write("scale.env", "#Inventor V2.1 ascii\n"
                                              "Label { label \"SoPanoscope Environment v3.0\" }\n"
                                              "PerspectiveCamera {}\nEnvironment {}\n"
                                              "Group { Switch { whichChild -3 Scale { scaleFactor 0 0 0 } PointLight {} } }\n");
    ASSERT_TRUE(fileCommand(PS_READ_ENV, name));
    ASSERT_EQ(viewer->getNumLights(), 1);
    float s = viewer->getLight(0)->scaleNode->scaleFactor.getValue()[0];
    float inverse = viewer->getLight(0)->inverseScaleNode->scaleFactor.getValue()[0];
    EXPECT_GT(viewer->getLightManipSize(), 0.0f);
    EXPECT_EQ(s, viewer->getLightManipSize());
    EXPECT_NEAR(s * inverse, 1.0f, 1e-6);
}

// An environment of thousands of lights: the Lights menu lists, in order,
// as many as fit on the screen and counts the rest in its last entry; a
// listed light that goes makes room for the next one.
TEST_F(PanoscopeLightsTest, TheLightsMenuFitsOnTheScreenWithThousandsOfLights) {
    const int total = 3000;
    std::string file = "#Inventor V2.1 ascii\nLabel { label \"SoPanoscope Environment v3.0\" }\n"
                       "PerspectiveCamera {}\nEnvironment {}\nGroup {\n";
    for (int i = 0; i < total; i++)
        file += "Switch { whichChild -3 PointLight {} }\n";
    file += "}\n";
    ASSERT_TRUE(viewer->readEnvFile(dir.write("many.iv", file).c_str()));
    ASSERT_EQ(viewer->getNumLights(), total);

    Widget menu = viewer->menuWidget(PS_LIGHTS);
    auto listed = [&] {
        int n = 0;
        while (n < viewer->getNumLights() && viewer->getLight(n)->cascadeButton)
            n++;
        for (int i = n; i < viewer->getNumLights(); i++)
            EXPECT_EQ(viewer->getLight(i)->cascadeButton, nullptr) << "light " << i << " listed after a gap";
        return n;
    };
    auto menuHeight = [&] {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, NULL);
        int height = 0;
        for (Cardinal i = 0; i < count; i++)
            if (XtIsManaged(children[i])) {
                Dimension h = 0;
                XtVaGetValues(children[i], XmNheight, &h, NULL);
                height += h;
            }
        return height;
    };
    const int shown = listed();
    EXPECT_GE(shown, 5) << "too few lights listed to be of use";
    EXPECT_LE(menuHeight(), HeightOfScreen(XtScreen(menu)));
    ASSERT_NE(viewer->getMoreLightsEntry(), nullptr);
    EXPECT_EQ(labelOf(viewer->getMoreLightsEntry()), psMoreLightsLabel(total - shown));

    PsLightData *next = viewer->getLight(shown);
    viewer->removeLight(viewer->getLight(0));
    EXPECT_EQ(listed(), shown);
    EXPECT_NE(next->cascadeButton, nullptr) << "the first light not listed did not move up";
    EXPECT_EQ(labelOf(viewer->getMoreLightsEntry()), psMoreLightsLabel(total - 1 - shown));
    // The count is the menu's last entry.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, NULL);
    EXPECT_EQ(children[count - 1], viewer->getMoreLightsEntry());

    while (viewer->getNumLights() > shown)
        viewer->removeLight(viewer->getLight(viewer->getNumLights() - 1));
    EXPECT_EQ(listed(), shown);
    EXPECT_EQ(viewer->getMoreLightsEntry(), nullptr);
}
