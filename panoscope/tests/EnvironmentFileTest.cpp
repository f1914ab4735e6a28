/*
 * Checks that a view written to an environment file reads back the same, and that files which are
 * not whole environments are reported by the right kind of failure. The fixture builds one view
 * with a camera, an environment, three lights and a headlight, and each test writes it or a text
 * of its own into a temporary folder. Reading fills the shared contents, whose root carries a
 * reference that has to be released before the next read or at tear-down.
 */
#include "panoscope/EnvironmentFile.h"
#include "testing/InventorTest.h"

#include <Inventor/manips/SoDirectionalLightManip.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSwitch.h>

class EnvironmentFileTest : public suitetest::InventorTest {
  protected:
    void SetUp() override {
        suitetest::InventorTest::SetUp();
        keep = new SoGroup;
        keep->ref();
        label = new SoLabel;
        label->label = psEnvironmentLabel;
        camera = new SoOrthographicCamera;
        // The values set here differ from the nodes' defaults, so a field lost on the way shows up
        // as a failed comparison; an ambient intensity left out, for example, would read as 0.2
        // and not 0.5.
        camera->position.setValue(1, 2, 3);
        environment = new SoEnvironment;
        environment->ambientIntensity = 0.5f;
        lights = new SoGroup;
        // Three lights, the directional one shown as its icon, the spot off.
        addLight(new SoDirectionalLightManip, SO_SWITCH_ALL);
        addLight(new SoPointLight, SO_SWITCH_ALL);
        addLight(new SoSpotLight, SO_SWITCH_NONE);
        headlight = new SoDirectionalLight;
        headlight->intensity = 0.25f;
        headlight->direction.setValue(0, -1, 0);
        // Up to here the nodes have no owner. Once they are under keep, its one reference holds
        // the whole view, and the unref in TearDown frees it.
        for (SoNode *n : {static_cast<SoNode *>(label), static_cast<SoNode *>(camera),
                          static_cast<SoNode *>(environment), static_cast<SoNode *>(lights),
                          static_cast<SoNode *>(headlight)})
            keep->addChild(n);
    }
    void TearDown() override {
        // The root is null when a test read nothing, the read failed, or the test has already
        // released it.
        if (contents.root)
            contents.root->unref();
        keep->unref();
    }
    // Each light sits in a switch of its own, and the switch says whether it shines: SO_SWITCH_ALL
    // for on, SO_SWITCH_NONE for off. The lights group must exist before this is called.
    void addLight(SoLight *light, int which) {
        SoSwitch *sw = new SoSwitch;
        sw->whichChild = which;
        sw->addChild(light);
        lights->addChild(sw);
    }
    // Overwrites contents, so a root from an earlier read must be released first. The reason text
    // is dropped, as the tests compare only the kind of result.
    PsEnvironmentRead readBack(const std::string &name) {
        std::string error;
        return readEnvironmentFile(name, contents, error);
    }

    suitetest::TempDir dir;
    SoGroup *keep = nullptr;
    SoLabel *label = nullptr;
    SoOrthographicCamera *camera = nullptr;
    SoEnvironment *environment = nullptr;
    SoGroup *lights = nullptr;
    SoDirectionalLight *headlight = nullptr;
    PsEnvironmentContents contents;
};

TEST_F(EnvironmentFileTest, CameraEnvironmentLightsAndHeadlightComeBackAsSaved) {
    std::string name = dir.file("view.env"), error;
    ASSERT_TRUE(writeEnvironmentFile(name, label, camera, environment, lights, headlight, error)) << error;
    ASSERT_EQ(readBack(name), PsEnvironmentRead::Read);
    // Checked fatally, because the lines below follow all four pointers.
    ASSERT_TRUE(contents.camera && contents.environment && contents.lightGroup && contents.headlight);
    EXPECT_EQ(contents.camera->getTypeId(), SoOrthographicCamera::getClassTypeId());
    EXPECT_EQ(contents.camera->position.getValue(), SbVec3f(1, 2, 3));
    EXPECT_EQ(contents.environment->ambientIntensity.getValue(), 0.5f);
    ASSERT_EQ(contents.lightGroup->getNumChildren(), 3);
    // Exact types are compared, so a manipulator that came back as a plain directional light would
    // fail, though it would still light the scene. The order of the lights must hold as well.
    SoType kinds[] = {SoDirectionalLightManip::getClassTypeId(), SoPointLight::getClassTypeId(),
                      SoSpotLight::getClassTypeId()};
    int which[] = {SO_SWITCH_ALL, SO_SWITCH_ALL, SO_SWITCH_NONE};
    for (int i = 0; i < 3; i++) {
        SoSwitch *sw = static_cast<SoSwitch *>(contents.lightGroup->getChild(i));
        ASSERT_TRUE(sw->isOfType(SoSwitch::getClassTypeId()));
        EXPECT_EQ(sw->whichChild.getValue(), which[i]);
        EXPECT_EQ(sw->getChild(0)->getTypeId(), kinds[i]);
    }
    EXPECT_EQ(contents.headlight->intensity.getValue(), 0.25f);
    EXPECT_EQ(contents.headlight->direction.getValue(), SbVec3f(0, -1, 0));
}

TEST_F(EnvironmentFileTest, NoHeadlightNodeMeansTheHeadlightIsOff) {
    std::string name = dir.file("off.env"), error;
    ASSERT_TRUE(writeEnvironmentFile(name, label, camera, environment, lights, nullptr, error)) << error;
    ASSERT_EQ(readBack(name), PsEnvironmentRead::Read);
    // The light group is the last node before the headlight, so finding it shows that the
    // headlight alone is absent and the file was not cut short.
    EXPECT_NE(contents.lightGroup, nullptr);
    EXPECT_EQ(contents.headlight, nullptr);
}

TEST_F(EnvironmentFileTest, FilesThatAreNotWholeEnvironmentsAreToldApart) {
    const std::string header = "#Inventor V2.1 ascii\n";
    // The label decides first: without an exact match, down to a trailing space, the file is
    // NotFormatted. After it come camera, environment, light group and headlight in that order;
    // the file may stop early, but a skipped or wrong node, or a number that is not finite, makes
    // it Refused. Extra nodes among the lights are allowed. The label is spelled out here, so a
    // change to the constant fails the first case.
    struct Case {
        const char *body;
        PsEnvironmentRead expected;
    } cases[] = {
        {"Label { label \"SoPanoscope Environment v3.0\" }", PsEnvironmentRead::Read},
        {"Label { label \"SoPanoscope Environment v3.0 \" }", PsEnvironmentRead::NotFormatted},
        {"Info { string \"SoPanoscope Environment v3.0\" }", PsEnvironmentRead::NotFormatted},
        {"", PsEnvironmentRead::NotFormatted},
        {"Label { label \"SoPanoscope Environment v3.0\" } Environment {}", PsEnvironmentRead::Refused},
        {"Label { label \"SoPanoscope Environment v3.0\" } PerspectiveCamera {} Group {}",
         PsEnvironmentRead::Refused},
        {"Label { label \"SoPanoscope Environment v3.0\" } PerspectiveCamera {} Environment {}"
         " Group {} PointLight {}",
         PsEnvironmentRead::Refused},
        {"Label { label \"SoPanoscope Environment v3.0\" } PerspectiveCamera { position 0 nan 0 }",
         PsEnvironmentRead::Refused},
        {"Label { label \"SoPanoscope Environment v3.0\" } PerspectiveCamera {} Environment {}"
         " Group { Switch { PointLight { location inf 0 0 } } }",
         PsEnvironmentRead::Refused},
        {"Label { label \"SoPanoscope Environment v3.0\" } PerspectiveCamera {} Environment {}"
         " Group { Switch { Translation {} Scale {} SpotLight {} } Cube {} }",
         PsEnvironmentRead::Read},
        {"Label { label \"SoPanoscope Environment v3.0\" } Separator {", PsEnvironmentRead::Unreadable},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        std::string name = dir.write("case" + std::to_string(n++) + ".env", header + c.body + "\n");
        EXPECT_EQ(readBack(name), c.expected);
        // Releasing the root here keeps the next read from losing it, and setting it to null keeps
        // TearDown from releasing it a second time.
        if (contents.root) {
            contents.root->unref();
            contents.root = nullptr;
        }
    }
    // Here file() only forms a path and nothing has been written there, so opening it has to fail.
    EXPECT_EQ(readBack(dir.file("missing.env")), PsEnvironmentRead::CouldNotOpen);
}

TEST_F(EnvironmentFileTest, UnwritableFileIsAFailure) {
    std::string error;
    // A missing parent folder makes the write fail for every user, whereas a read-only file would
    // not stop one with full rights.
    EXPECT_FALSE(writeEnvironmentFile(dir.file("no/such/folder/view.env"), label, camera, environment, lights,
                                      nullptr, error));
    EXPECT_FALSE(error.empty());
}
