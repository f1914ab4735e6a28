/*
 * Reads the scene files of the game and checks that they hold the names, fields, labels and layout
 * the game relies on. The fixture changes into the data folder, so scenes are opened by bare file
 * name. Reading a scene creates the global fields it mentions, and the tests then set those fields
 * as the game would and look at the text nodes that result. Global fields outlive a single scene,
 * so tests that change the mode or a number put it back before they finish. The last test builds
 * both tracks and checks that they close.
 */
#include "tests/LapsterFixture.h"

#include "game/GameState.h"
#include "game/Setup.h"
#include "game/Track.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>

#include <unistd.h>

namespace {

// The game's own data folder, as the build stages it.
class DataFilesTest : public LapsterTest {
  protected:
    // The working directory belongs to the whole process, and it is set before each test because
    // the scene names are relative.
    void SetUp() override {
        LapsterTest::SetUp();
        ASSERT_EQ(chdir(LAPSTER_DATA_DIR), 0);
    }
    // Returns the scene with one reference that the caller must release with unref. A failed read
    // is recorded without stopping the test, so the result can be null and callers have to check
    // it before use.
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
        // The type is compared too, since the game casts such a field to a fixed class and a field
        // of the same name but another type would be misread.
        return field != nullptr && field->isOfType(Field::getClassTypeId());
    }
    static bool firstFieldIs(const char *node, SoType type) {
        SoNode *found = SoNode::getByName(node);
        SoFieldList fields;
        // Field 0 is the first one the node class declares: the string of a text node or the
        // factor of a scale.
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
    // All paths are wanted and not just the first, and searching all also enters children that a
    // switch has turned off, so the row is found whatever the mode.
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(headsUp);
    bool shown = false;
    for (int i = 0; i < search.getPaths().getLength(); i++) {
        SoText3 *text = static_cast<SoText3 *>(search.getPaths()[i]->getTail());
        // Any one text with exactly this line is enough, since the test cares that the row's field
        // is connected and not where the row stands.
        shown = shown || (text->string.getNum() == 1 && text->string[0] == "#4 Ann");
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hasField<SoSFInt32>("SecsToStart"));
    EXPECT_TRUE(hasField<SoSFInt32>("Lap"));
    for (const char *name : {"Z_BUFFER_ENABLE", "Z_BUFFER_DISABLE"})
        EXPECT_TRUE(SoNode::getByName(name) && SoNode::getByName(name)->isOfType(SoCallback::getClassTypeId()));
    headsUp->unref();
}

// A number shows its field's value from the start, not only once the game
// changes it: a racer still before the line sees lap 0, not an empty label.
TEST_F(DataFilesTest, TheHeadsUpNumbersShowTheirFieldsBeforeTheyChange) {
    SoSeparator *headsUp = read("HeadsUp.iv");
    ASSERT_NE(headsUp, nullptr);
    // Each number follows its label in the label's separator.
    const struct {
        const char *label, *field;
    } numbers[] = {{"Start in", "SecsToStart"}, {"Lap", "Lap"}};
    for (const auto &number : numbers) {
        SCOPED_TRACE(number.field);
        SoSearchAction search;
        search.setType(SoText2::getClassTypeId());
        search.setInterest(SoSearchAction::ALL);
        search.setSearchingAll(TRUE);
        search.apply(headsUp);
        SoText3 *shown = nullptr;
        for (int i = 0; i < search.getPaths().getLength() && shown == nullptr; i++) {
            SoPath *path = search.getPaths()[i];
            SoText2 *label = static_cast<SoText2 *>(path->getTail());
            // The whole line must match, so a longer text that merely begins with the label is
            // passed over.
            if (label->string.getNum() != 1 || label->string[0] != number.label)
                continue;
            SoGroup *parent = static_cast<SoGroup *>(path->getNodeFromTail(1));
            // The tail of the path is the label itself and the node before it is the parent. The
            // search starts at the child after the label and stops at the first SoText3, which is
            // the number belonging to it.
            for (int k = path->getIndexFromTail(0) + 1; k < parent->getNumChildren() && shown == nullptr; k++)
                if (parent->getChild(k)->isOfType(SoText3::getClassTypeId()))
                    shown = static_cast<SoText3 *>(parent->getChild(k));
        }
        ASSERT_NE(shown, nullptr);
        SoSFInt32 *field = static_cast<SoSFInt32 *>(SoDB::getGlobalField(number.field));
        ASSERT_TRUE(field != nullptr && field->isOfType(SoSFInt32::getClassTypeId()));
        ASSERT_EQ(shown->string.getNum(), 1);
        // This reads the text before the test has set the field; a connection that delivers its
        // value on a change alone would fail here.
        EXPECT_EQ(std::string(shown->string[0].getString()), std::to_string(field->getValue()));
        // And it follows the field when the game sets it.
        field->setValue(3);
        EXPECT_EQ(std::string(shown->string[0].getString()), "3");
        // The field is global and would otherwise carry the 3 into later tests.
        field->setValue(0);
    }
    headsUp->unref();
}

// Each race mode shows its own labels: the hint how to start a race while
// driving freely, the seconds left in the count-down, the lap in the race
// and the point totals at the end.
TEST_F(DataFilesTest, TheHeadsUpSceneShowsTheLabelsOfEachMode) {
    SoSeparator *headsUp = read("HeadsUp.iv");
    ASSERT_NE(headsUp, nullptr);
    SoSFInt32 *mode = static_cast<SoSFInt32 *>(SoDB::getGlobalField("GameMode"));
    ASSERT_NE(mode, nullptr);
    // The labels are beginnings of lines, listed in any order the scene may use; the start screens
    // show none.
    const struct {
        int mode;
        std::vector<std::string> labels;
    } cases[] = {
        {startScreens, {}},
        {freeDriving, {"Place", "Drive to the finish window"}},
        {countDown, {"Place", "Start in"}},
        {racing, {"Place", "Lap"}},
        {playerFinished, {"Place", "Points"}},
        {raceOver, {"Place", "Points"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        mode->setValue(c.mode);
        // A search that is not searching all follows each switch's choice.
        SoSearchAction search;
        search.setType(SoText2::getClassTypeId());
        search.setInterest(SoSearchAction::ALL);
        search.apply(headsUp);
        std::vector<std::string> shown;
        for (int i = 0; i < search.getPaths().getLength(); i++) {
            const SoMFString &text = static_cast<SoText2 *>(search.getPaths()[i]->getTail())->string;
            // A text without lines is still counted, as an empty string, so it cannot slip past
            // the size check.
            shown.push_back(text.getNum() > 0 ? text[0].getString() : "");
        }
        std::vector<std::string> matched;
        // Going through the wanted labels on the outside puts the matches in the order of the
        // table, whatever the order in the scene. A label shown twice is listed twice and fails
        // the comparison.
        for (const std::string &label : c.labels)
            for (const std::string &line : shown)
                if (line.compare(0, label.size(), label) == 0)
                    matched.push_back(label);
        EXPECT_EQ(matched, c.labels);
        // The first check finds missing labels and this one finds extra ones: in the racing mode,
        // Place and Lap with a third line would match the list but give 3 against 2.
        EXPECT_EQ(shown.size(), c.labels.size());
    }
    mode->setValue(startScreens);
    headsUp->unref();
}

// Every text that the start screen and the heads-up display show in a mode
// lies inside the game's window, as it opens and made larger or of another
// shape, clear of the logo in its lower left corner; a place row is
// measured with the longest name a player may choose.
TEST_F(DataFilesTest, EveryTextFitsTheWindowBesideTheLogo) {
    // Side in pixels of the square in the lower left corner that text must keep out of; it does
    // not grow with the window.
    const float logo = 80;
    SoSFString *row = nullptr;
    // Projects the box of each text through the scene's camera and compares it in pixels with the
    // window and the logo. The scene must already be laid out for this window, and the mode
    // already chosen, because the search follows switches.
    auto check = [&](SoSeparator *scene, const SbViewportRegion &window) {
        const float width = window.getViewportSizePixels()[0], height = window.getViewportSizePixels()[1];
        SoSearchAction cameras;
        cameras.setType(SoCamera::getClassTypeId());
        cameras.apply(scene);
        ASSERT_NE(cameras.getPath(), nullptr);
        const float aspect = window.getViewportAspectRatio();
        // For the window of 650 by 900 the ratio is about 0.72, so the volume is then widened by
        // about 1.38. Without that, text would seem to stick out at the sides.
        SbViewVolume volume = static_cast<SoCamera *>(cameras.getPath()->getTail())->getViewVolume(aspect);
        // As the camera draws in a window taller than wide: its height across.
        if (aspect < 1)
            volume.scale(1 / aspect);
        SoSearchAction texts;
        texts.setFind(SoSearchAction::TYPE);
        texts.setType(SoText2::getClassTypeId());
        texts.setInterest(SoSearchAction::ALL);
        texts.apply(scene);
        // A copy is needed because the second search with the same action replaces its paths.
        SoPathList found(texts.getPaths());
        texts.setType(SoText3::getClassTypeId());
        texts.apply(scene);
        for (int i = 0; i < texts.getPaths().getLength(); i++)
            found.append(texts.getPaths()[i]);
        ASSERT_GT(found.getLength(), 0);
        for (int i = 0; i < found.getLength(); i++) {
            // The box is taken along the path, so the transforms above the text count while texts
            // beside that path do not.
            SoGetBoundingBoxAction box(window);
            box.apply(found[i]);
            // A text without any visible letters has no box to place.
            if (box.getBoundingBox().isEmpty())
                continue;
            SbVec3f low, high;
            // Screen coordinates run from 0 to 1 across the window, so they are multiplied by its
            // width and height to give pixels.
            volume.projectToScreen(box.getBoundingBox().getMin(), low);
            volume.projectToScreen(box.getBoundingBox().getMax(), high);
            const float left = low[0] * width, right = high[0] * width, bottom = low[1] * height,
                        top = high[1] * height;
            SoMFString &lines = found[i]->getTail()->isOfType(SoText2::getClassTypeId())
                                    ? static_cast<SoText2 *>(found[i]->getTail())->string
                                    : static_cast<SoText3 *>(found[i]->getTail())->string;
            SCOPED_TRACE(lines[0].getString());
            EXPECT_GE(left, 0);
            EXPECT_LE(right, width);
            EXPECT_GE(bottom, 0);
            EXPECT_LE(top, height);
            // Clearing the square in one direction is enough: left 40 with bottom 100 passes, left
            // 40 with bottom 40 does not.
            EXPECT_TRUE(left >= logo || bottom >= logo) << left << " " << bottom;
        }
    };
    // As opened, larger, maximized on a screen of 5 by 4, wide and low, and tall.
    const SbVec2s sizes[] = {SbVec2s(650, 400), SbVec2s(1000, 700), SbVec2s(1280, 1024), SbVec2s(1280, 400),
                             SbVec2s(650, 900)};
    SoSeparator *startup = read("Startup.iv");
    ASSERT_NE(startup, nullptr);
    keepLayoutInView(startup);
    for (SbVec2s size : sizes) {
        SCOPED_TRACE(size[0]);
        const SbViewportRegion window(size);
        SoGetBoundingBoxAction frame(window);
        // The scene is traversed once with the new window before anything is measured, so the
        // measurements are not made on the layout of the size before.
        frame.apply(startup);
        check(startup, window);
    }
    startup->unref();
    SoSeparator *headsUp = read("HeadsUp.iv");
    ASSERT_NE(headsUp, nullptr);
    keepLayoutInView(headsUp);
    SoSFInt32 *mode = static_cast<SoSFInt32 *>(SoDB::getGlobalField("GameMode"));
    row = static_cast<SoSFString *>(SoDB::getGlobalField("Position8"));
    ASSERT_TRUE(mode != nullptr && row != nullptr);
    // The name has 15 characters, the most that fits into a join message, and the row number adds
    // to the width.
    row->setValue("#8 Bartholomew Kim");
    for (SbVec2s size : sizes) {
        SCOPED_TRACE(size[0]);
        const SbViewportRegion window(size);
        // The frame of that window's shape, as a render would see it.
        SoGetBoundingBoxAction frame(window);
        frame.apply(headsUp);
        // The modes are consecutive numbers from free driving to the end of the race. The start
        // screens are left out because they show no heads-up labels, and the check demands at
        // least one text.
        for (int m = freeDriving; m <= raceOver; m++) {
            SCOPED_TRACE(m);
            mode->setValue(m);
            check(headsUp, window);
        }
    }
    row->setValue("");
    mode->setValue(startScreens);
    headsUp->unref();
}

TEST_F(DataFilesTest, TheStartScreenHasItsButtonAndTheSpeedTestsTheirScale) {
    SoSeparator *startup = read("Startup.iv");
    EXPECT_NE(SoNode::getByName("StartButton"), nullptr);
    for (const char *name : {"PolygonTime.iv", "TexturePolygonTime.iv"}) {
        // Both scenes use the same node name, so each is released before the next is read and the
        // lookup finds the scale of the scene at hand.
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
        // The reference keeps the track's nodes alive while segments and positions are looked up,
        // and is released before tracks goes out of scope.
        root->ref();
        const int n = tracks.segmentCount();
        WorldPosition end;
        // A distance of exactly n would already belong to the next lap, so the point lies just
        // short of it, on the last segment. Lane 2.5 is halfway between the road edges used
        // elsewhere, -1 and 6.
        tracks.getWorldPosition(TrackPosition(float(n) - 0.0001f, 2.5f), end);
        // The end must come back to the origin, within half a unit, for the lap to join up without
        // a jump.
        EXPECT_LT(end.position.length(), 0.5f);
        // The line has to be the last segment, because laps and finishing are counted where the
        // distance passes a multiple of n.
        EXPECT_TRUE(tracks[n - 1]->getTypeId().getName() == "StartFinish");
        root->unref();
    }
}

} // namespace
