// Opening and letting go a mechanism: every piece shares the resource file's
// looks, and the toolkit finds a user it drops from a node by walking that
// node's list of users from the front. Opening must not make the pieces drop
// themselves as users of the looks (a default axle built and then replaced
// by the file's, a kit's read taking its parts out and back), and letting go
// must find each leaving piece near where the search starts, or each piece
// costs as many steps as there are pieces before it. The steps are counted
// here, not timed.

#include "main/Startup.h"
#include "pieces/LinkBase.h"
#include "pieces/ResourceLooks.h"
#include "platform/SceneReader.h"
#include "tests/ChainScene.h"
#include "tests/CogbenchFixture.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <string>
#include <vector>

namespace {

// Each kit's parts at any depth, as "path.part=look name" for the named ones
// (the looks) and "path.part" for the others; a switch with the child it shows.
void listParts(SoBaseKit *kit, const std::string &path, std::vector<std::string> &parts) {
    const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
    for (int i = 1; i < catalog->getNumEntries(); i++) {
        SoField *field = kit->getField(catalog->getName(i));
        if (!field || !field->isOfType(SoSFNode::getClassTypeId()))
            continue;
        SoNode *part = static_cast<SoSFNode *>(field)->getValue();
        if (!part)
            continue;
        const std::string name = path + "." + catalog->getName(i).getString();
        const SbName look = part->getName();
        std::string entry = !look ? name : name + "=" + look.getString();
        if (part->isOfType(SoSwitch::getClassTypeId()))
            entry += " showing " + std::to_string(static_cast<SoSwitch *>(part)->whichChild.getValue());
        parts.push_back(entry);
        if (part->isOfType(SoBaseKit::getClassTypeId()))
            listParts(static_cast<SoBaseKit *>(part), name, parts);
    }
}

std::vector<std::string> partsOf(SoSeparator *scene) {
    std::vector<std::string> parts;
    for (int i = 0; i < scene->getNumChildren(); i++)
        if (scene->getChild(i)->isOfType(SoBaseKit::getClassTypeId()))
            listParts(static_cast<SoBaseKit *>(scene->getChild(i)), std::to_string(i), parts);
    return parts;
}

class OpeningTest : public CogbenchTest {
  protected:
    // The looks, read as the program reads them at start-up.
    static void SetUpTestSuite() {
        CogbenchTest::SetUpTestSuite();
        SoInput in;
        ASSERT_TRUE(in.openFile(COGBENCH_DATA_DIR "/cogbenchResourceFile.iv"));
        resources = SoDB::readAll(&in);
        ASSERT_NE(resources, nullptr);
        resources->ref();
    }
    static void TearDownTestSuite() {
        if (resources)
            resources->unref();
        resources = nullptr;
    }
    static SoSeparator *resources;

    // Opens the file as the program does (read, then handed to the world).
    static void open(const std::string &path, WorldInfo &into) {
        const char *names[] = {path.c_str()};
        testing::internal::CaptureStderr();
        SoSeparator *scene = readSceneFiles(1, names);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(scene, nullptr);
        into.setScene(scene);
    }
    void open(const std::string &path) { open(path, world); }

    // Steps taken to find the users dropped while a chain of n struts opens.
    long stepsToOpen(int n) {
        const std::string path = dir.write("chain" + std::to_string(n) + ".iv", chainScene(n));
        long steps = 0;
        ResourceLooks::countSearches(&steps);
        open(path);
        ResourceLooks::countSearches(nullptr);
        // The scene goes outside the count: letting go is not opening.
        world.setScene(nullptr);
        return steps;
    }

    // Steps taken to find the users dropped while a chain of n struts,
    // opened in a world of its own, is let go: by a new scene, or by the
    // world closing as the program quits.
    long stepsToLetGo(int n, bool quitting) {
        const std::string path = dir.write("chain" + std::to_string(n) + ".iv", chainScene(n));
        WorldInfo *holder = new WorldInfo;
        open(path, *holder);
        EXPECT_EQ(holder->scene->getNumChildren(), n + 2);
        long steps = 0;
        ResourceLooks::countSearches(&steps);
        if (quitting)
            delete holder;
        else
            holder->setScene(nullptr);
        ResourceLooks::countSearches(nullptr);
        if (!quitting)
            delete holder;
        return steps;
    }

    suitetest::TempDir dir;
    WorldInfo world;
};

SoSeparator *OpeningTest::resources = nullptr;

// Per piece, a chain four times as long costs no more steps: each piece
// drops no user of a look it shares with all the others.
TEST_F(OpeningTest, EachPieceTakesTheSameStepsAtAnyLength) {
    const long shortChain = stepsToOpen(5), longChain = stepsToOpen(20);
    EXPECT_LE(double(longChain) / 20, 1.25 * double(shortChain) / 5 + 20)
        << shortChain << " steps for 5 struts, " << longChain << " for 20";
}

// Letting a chain go costs each piece the same steps at any length, and
// every look keeps exactly the users it had before the chain came.
TEST_F(OpeningTest, EachPieceLetGoTakesTheSameStepsAtAnyLength) {
    std::vector<SoNode *> looks;
    std::vector<int> users;
    for (const char *name : {"axleShaftTranslator", "axlePinFeedback", "axleLegTranslator", "rigidStrutMaterial",
                             "rigidStrutOneDScaleGeom"}) {
        SoNode *look = SoNode::getByName(name);
        ASSERT_NE(look, nullptr) << name;
        looks.push_back(look);
        users.push_back(look->getAuditors().getLength());
    }
    for (bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "the world closing" : "a new scene");
        const long shortChain = stepsToLetGo(5, quitting), longChain = stepsToLetGo(20, quitting);
        EXPECT_LE(double(longChain) / 20, 1.25 * double(shortChain) / 5 + 20)
            << shortChain << " steps for 5 struts, " << longChain << " for 20";
        for (size_t i = 0; i < looks.size(); i++)
            EXPECT_EQ(looks[i]->getAuditors().getLength(), users[i]) << looks[i]->getName().getString();
    }
}

// Opened, every piece holds the looks (and writes the text) that reading
// the same file with no waiting looks gives it; none is left waiting.
TEST_F(OpeningTest, OpenedPiecesHoldTheirLooksAndWriteAsRead) {
    const std::string text = "#Inventor V2.1 ascii\n\n"
                             "RigidStrut { isError TRUE originAxle Axle { origin 0 2 0 } }\n"
                             "RigidStrut { }\n"
                             "Strut { origin 3 0 0 }\n"
                             "DoubleStrut { }\n"
                             "Wheel { }\n"
                             "RotorMotor { on TRUE }\n"
                             "Arrow { }\n"
                             "DoubleArrow { }\n"
                             "Bell { }\n"
                             "Axle { origin 5 5 0 }\n";
    const std::string path = dir.write("pieces.iv", text);
    open(path);
    EXPECT_EQ(ResourceLooks::waiting(), 0);

    // The same file through the same reader, with no looks waiting.
    WorldInfo plain;
    std::string reason;
    testing::internal::CaptureStderr();
    plain.setScene(platform::readSceneFile(path, reason, platform::SceneTop::AsReadAll));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(plain.scene->getNumChildren(), world.scene->getNumChildren());
    const std::vector<std::string> opened = partsOf(world.scene), read = partsOf(plain.scene);
    ASSERT_EQ(opened.size(), read.size());
    for (size_t i = 0; i < opened.size(); i++)
        EXPECT_EQ(opened[i], read[i]);
    EXPECT_EQ(suitetest::writeScene(world.scene), suitetest::writeScene(plain.scene));

    // The link read in error keeps its own material for when the error goes.
    LinkBase *link = static_cast<LinkBase *>(world.scene->getChild(0));
    link->isError = FALSE;
    SoDB::getSensorManager()->processDelayQueue(FALSE);
    EXPECT_EQ(link->getPart("material", FALSE), SoNode::getByName("rigidStrutMaterial"));
}

} // namespace
