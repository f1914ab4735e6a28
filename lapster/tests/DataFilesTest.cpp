#include "tests/LapsterFixture.h"

#include "game/Track.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>

#include <unistd.h>

namespace {

// The game's own data folder, as the build stages it.
class DataFilesTest : public LapsterTest {
  protected:
    void SetUp() override {
        LapsterTest::SetUp();
        ASSERT_EQ(chdir(LAPSTER_DATA_DIR), 0);
    }
    static SoSeparator *read(const char *name) {
        std::string error;
        SoSeparator *scene = platform::readSceneFile(name, error);
        EXPECT_NE(scene, nullptr) << error;
        if (scene != nullptr)
            scene->ref();
        return scene;
    }
    template <class Field> static bool hasField(const std::string &name) {
        SoField *field = SoDB::getGlobalField(name.c_str());
        return field != nullptr && field->isOfType(Field::getClassTypeId());
    }
    static bool firstFieldIs(const char *node, SoType type) {
        SoNode *found = SoNode::getByName(node);
        SoFieldList fields;
        return found != nullptr && found->getFields(fields) > 0 && fields[0]->isOfType(type);
    }
};

TEST_F(DataFilesTest, TheHeadsUpSceneHasEveryNameTheGameFills) {
    SoSeparator *headsUp = read("HeadsUp.iv");
    ASSERT_NE(headsUp, nullptr);
    for (const char *name : {"RACE_PLACE", "POINT_TOTAL_POINTS", "POINT_TOTAL_NAMES"})
        EXPECT_TRUE(firstFieldIs(name, SoMFString::getClassTypeId())) << name;
    for (int k = 1; k <= 8; k++) {
        EXPECT_TRUE(hasField<SoSFString>("Position" + std::to_string(k))) << k;
        EXPECT_TRUE(hasField<SoSFInt32>("Pos" + std::to_string(k) + "Color")) << k;
    }
    // The rows show what the game writes into their fields.
    static_cast<SoSFString *>(SoDB::getGlobalField("Position2"))->setValue("#4 Ann");
    SoSearchAction search;
    search.setType(SoText3::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(headsUp);
    bool shown = false;
    for (int i = 0; i < search.getPaths().getLength(); i++) {
        SoText3 *text = static_cast<SoText3 *>(search.getPaths()[i]->getTail());
        shown = shown || (text->string.getNum() == 1 && text->string[0] == "#4 Ann");
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hasField<SoSFInt32>("SecsToStart"));
    EXPECT_TRUE(hasField<SoSFInt32>("Lap"));
    for (const char *name : {"Z_BUFFER_ENABLE", "Z_BUFFER_DISABLE"})
        EXPECT_TRUE(SoNode::getByName(name) && SoNode::getByName(name)->isOfType(SoCallback::getClassTypeId()));
    headsUp->unref();
}

TEST_F(DataFilesTest, TheStartScreenHasItsButtonAndTheSpeedTestsTheirScale) {
    SoSeparator *startup = read("Startup.iv");
    EXPECT_NE(SoNode::getByName("StartButton"), nullptr);
    for (const char *name : {"PolygonTime.iv", "TexturePolygonTime.iv"}) {
        SoSeparator *test = read(name);
        EXPECT_TRUE(firstFieldIs("PolygonTimeScale", SoSFVec3f::getClassTypeId())) << name;
        if (test)
            test->unref();
    }
    if (startup)
        startup->unref();
}

TEST_F(DataFilesTest, BothTracksCloseTheirLoopWithTheLineAtTheEnd) {
    for (int shortTrack : {1, 0}) {
        SCOPED_TRACE(shortTrack);
        Track tracks;
        SoSeparator *root = tracks.getTrack(shortTrack);
        ASSERT_NE(root, nullptr);
        root->ref();
        const int n = tracks.segmentCount();
        WorldPosition end;
        tracks.getWorldPosition(TrackPosition(float(n) - 0.0001f, 2.5f), end);
        EXPECT_LT(end.position.length(), 0.5f);
        EXPECT_TRUE(tracks[n - 1]->getTypeId().getName() == "StartFinish");
        root->unref();
    }
}

} // namespace
