// The bell: its engine, ringing exactly when its arrows start to overlap
// (heard through the recording sound back end), the speed of the ring, its
// hidden axles and looks, and bells in scene files.

#include "tests/ArrowFixture.h"

#include "pieces/Bell.h"
#include "pieces/BellEngine.h"
#include "pieces/Strut.h"
#include "pieces/Wheel.h"
#include "tests/BellScene.h"
#include "tests/RecordedSound.h"

#include <Inventor/draggers/SoRotateDiscDragger.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoTranslation.h>

#include <climits>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

// Bells that ring into a recorder, with the program's sounds found where
// the program finds them, relative to its working directory.
class BellTest : public ArrowPieceTest {
  protected:
    void SetUp() override {
        ArrowPieceTest::SetUp();
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(COGBENCH_DATA_DIR), 0);
        startRecordedSound(recorder);
    }
    void TearDown() override {
        stopRecordedSound(recorder);
        EXPECT_EQ(chdir(cwd), 0);
        ArrowPieceTest::TearDown();
    }

    size_t rings() {
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        return recorder.ports("bell").size();
    }
    // A bell with its ends 4 apart and arrows of 1.5 and 2.5: just touching.
    Bell *touchingBell() {
        Bell *bell = new Bell;
        bell->ref();
        axle(bell, "arrow2.originAxle")->origin.setValue(40, 0, 0);
        bell->getArrow1()->length = 1.5f;
        bell->getArrow2()->length = 2.5f;
        axle(bell, "arrow2.originAxle")->origin.setValue(4, 0, 0);
        EXPECT_FALSE(bell->overlapping.getValue());
        return bell;
    }
    static void moveEnd(Bell *bell, float x) { axle(bell, "arrow2.originAxle")->origin.setValue(x, 0, 0); }

    char cwd[PATH_MAX];
    platform::RecordingAudio recorder;
};

TEST_F(BellTest, EngineTellsWhenTheArrowsOverlap) {
    struct Case {
        const char *name;
        SbVec3f endPoint;
        float size1, size2;
        bool overlapping;
    } cases[] = {
        {"sum equals the distance: touching", SbVec3f(4, 0, 0), 1.5f, 2.5f, false},
        {"first arrow longer", SbVec3f(4, 0, 0), 1.6f, 2.5f, true},
        {"second arrow longer", SbVec3f(4, 0, 0), 1.5f, 2.6f, true},
        {"a gap", SbVec3f(4, 0, 0), 1, 1, false},
        {"depth counts", SbVec3f(4, 0, 3), 2, 2.5f, false},
        {"one alone reaches past", SbVec3f(1, 0, 0), 5, 0, true},
    };
    Held<BellEngine> engine;
    Held<SoTranslation> origin, end;
    Held<SoRotationXYZ> size1, size2;
    engine->origin.connectFrom(&origin->translation);
    engine->endPoint.connectFrom(&end->translation);
    engine->size1.connectFrom(&size1->angle);
    engine->size2.connectFrom(&size2->angle);
    Held<SoPointLight> shown;
    shown->on.connectFrom(&engine->overlapping);
    for (const Case &c : cases) {
        end->translation = c.endPoint;
        size1->angle = c.size1;
        size2->angle = c.size2;
        EXPECT_EQ(bool(shown->on.getValue()), c.overlapping) << c.name;
    }
}

TEST_F(BellTest, EngineNotFullyWiredLeavesItsOutputAlone) {
    Held<BellEngine> engine;
    Held<SoTranslation> origin;
    engine->origin.connectFrom(&origin->translation);
    engine->size1 = 5; // overlapping, were it wired
    Held<SoPointLight> shown;
    shown->on.connectFrom(&engine->overlapping);
    shown->on.disconnect(); // keep the value, then listen again
    shown->on = FALSE;
    shown->on.connectFrom(&engine->overlapping);
    origin->translation.setValue(0, 0, 0.5f);
    EXPECT_FALSE(shown->on.getValue());
}

TEST_F(BellTest, RingsOnceEachTimeTheArrowsStartToOverlap) {
    Held<Bell> bell(touchingBell());
    EXPECT_EQ(rings(), 0u) << "touching is not overlapping";

    bell->getArrow1()->length = 1.6f;
    EXPECT_TRUE(bell->overlapping.getValue());
    EXPECT_EQ(rings(), 1u);

    // Moving while overlapping, however often, rings nothing more.
    for (float x : {3.9f, 3.5f, 2.0f, 3.8f})
        moveEnd(bell.get(), x);
    EXPECT_EQ(rings(), 1u);

    // Back and forth across the threshold: once per crossing into overlap.
    for (int i = 0; i < 3; i++) {
        moveEnd(bell.get(), 4.2f);
        EXPECT_FALSE(bell->overlapping.getValue());
        moveEnd(bell.get(), 4.0f);
    }
    EXPECT_EQ(rings(), 4u);
    // Parting rings nothing.
    moveEnd(bell.get(), 9);
    EXPECT_EQ(rings(), 4u);
}

TEST_F(BellTest, FactoryBellStartsApartAndSilent) {
    Held<Bell> bell;
    // The factory's values, in the factory's order.
    char a1[] = "arrow1", a2[] = "arrow2", axle1[] = "arrow1.originAxle", axle2[] = "arrow2.originAxle";
    char first[] = "origin -1 2 0", second[] = "origin 3 1 0", long1[] = "length 1.5", long2[] = "length 1.0";
    ASSERT_TRUE(bell->set(axle1, first));
    ASSERT_TRUE(bell->set(axle2, second));
    ASSERT_TRUE(bell->set(a1, long1));
    ASSERT_TRUE(bell->set(a2, long2));
    EXPECT_EQ(bell->endPoint.getValue(), SbVec3f(3, 1, 0));
    EXPECT_FALSE(bell->overlapping.getValue());
    EXPECT_EQ(rings(), 0u);
}

// The second arrow's length sets the speed; a length that gives no sensible
// speed plays the bell as recorded, and extreme ones are held to the
// player's range.
TEST_F(BellTest, SecondArrowPitchesTheRing) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        float length2;
        double speed;
    } cases[] = {
        {"unit length: as recorded", 1, 1},
        {"longer: slower", 2, 0.5},
        {"shorter: faster", 0.5f, 2},
        {"zero", 0, 1},
        {"negative", -2, 1},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1},
        {"infinite", inf, 1},
        {"tiny: held to the fastest", 1e-30f, Sound::maxSpeed},
        {"huge: held to the slowest", 1e30f, Sound::minSpeed},
    };
    std::vector<int> totals;
    for (const Case &c : cases) {
        const size_t before = rings();
        Held<Bell> bell;
        moveEnd(bell.get(), 40);
        bell->getArrow2()->length = c.length2;
        bell->getArrow1()->length = 100; // reaches past, so they overlap
        // A length that is no number is taken back to 0 by the arrow's
        // handle, which may make one more crossing.
        ASSERT_GT(rings(), before) << c.name;
        totals.push_back(recorder.ports("bell").back().totalSamples());
        // The player writes floor(samples / speed) per block of 1/20 second.
        const double expected = totals[0] / c.speed;
        EXPECT_NEAR(totals.back(), expected, 0.002 * expected + 40) << c.name;
    }
}

// The sound request owns its file name: the bell, its field, and the bell
// itself may change or go while it still rings.
TEST_F(BellTest, RingKeepsItsFileNameWhileTheBellGoes) {
    recorder.holdWrites();
    testing::internal::CaptureStderr();
    {
        Held<Bell> bell(touchingBell());
        bell->soundFileName = std::string(COGBENCH_DATA_DIR "/sounds/bell.aiff").c_str();
        moveEnd(bell.get(), 1);
        bell->soundFileName = "no/such/file.aiff";
    }
    recorder.releaseWrites();
    EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(recorder.ports("bell").size(), 1u);
    EXPECT_GT(recorder.ports("bell")[0].totalSamples(), 10000);
    EXPECT_TRUE(recorder.ports("bell")[0].closed);
}

TEST_F(BellTest, SilentWithSoundOff) {
    Sound::doAudio = 0;
    Held<Bell> bell(touchingBell());
    moveEnd(bell.get(), 1);
    EXPECT_EQ(rings(), 0u);
    Sound::doAudio = 1;
}

TEST_F(BellTest, OnlyTheEndAxlesShow) {
    Held<Bell> bell;
    SbPList *list = bell->getAxlePtrs();
    ASSERT_EQ(list->getLength(), 6);
    EXPECT_EQ((*list)[2], axle(bell.get(), "arrow1.inertAxle"));
    EXPECT_EQ((*list)[5], axle(bell.get(), "arrow2.inertAxle"));
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(bool(static_cast<Axle *>((*list)[i])->isShowingParts()), i == 0 || i == 3) << i;
}

TEST_F(BellTest, WearsTheBellsLooks) {
    Held<Bell> bell;
    EXPECT_EQ(bell->getPart("material", FALSE), SoNode::getByName("bellMaterial"));
    for (int i = 1; i <= 2; i++) {
        const std::string prefix = "bell" + std::to_string(i);
        Arrow *arrow = i == 1 ? bell->getArrow1() : bell->getArrow2();
        EXPECT_EQ(arrow->getPart("material", FALSE), SoNode::getByName((prefix + "Material").c_str()));
        EXPECT_EQ(arrow->getPart("endPointTranslateGeom", FALSE),
                  SoNode::getByName((prefix + "EndPointTranslateGeom").c_str()));
        EXPECT_EQ(handle(arrow)->getPart("translator", FALSE),
                  SoNode::getByName((prefix + "LengthTranslator").c_str()));
    }
}

// Written and read, a bell keeps its ends, lengths and file name, and rings
// again when its read arrows start to overlap; writing a bell that overlaps
// rings nothing.
TEST_F(BellTest, SurvivesWritingAndReading) {
    Bell *bell = touchingBell();
    world->addPiece(bell);
    bell->unref();
    bell->soundFileName = "sounds/bell.aiff";
    moveEnd(bell, 3);
    ASSERT_EQ(rings(), 1u);
    const std::string text = suitetest::writeScene(world->scene);
    const std::string flat = suitetest::collapseSpaces(text);
    EXPECT_NE(flat.find("soundFileName \"sounds/bell.aiff\""), std::string::npos) << text;
    EXPECT_EQ(flat.find("Engine"), std::string::npos) << text;
    moveEnd(bell, 3.5f);
    EXPECT_EQ(rings(), 1u) << "still overlapping after writing";
    moveEnd(bell, 5);
    moveEnd(bell, 3);
    EXPECT_EQ(rings(), 2u) << "rewired after writing";

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_NE(read.get(), nullptr) << text;
    Bell *again = static_cast<Bell *>(read->getChild(0));
    ASSERT_TRUE(again->isOfType(Bell::getClassTypeId()));
    EXPECT_EQ(again->getArrow2()->length.getValue(), 2.5f);
    EXPECT_EQ(again->endPoint.getValue(), SbVec3f(3, 0, 0));
    EXPECT_FALSE(axle(again, "arrow2.inertAxle")->isShowingParts());
    moveEnd(again, 6);
    EXPECT_FALSE(again->overlapping.getValue());
    moveEnd(again, 3.9f);
    EXPECT_TRUE(again->overlapping.getValue());
    EXPECT_EQ(rings(), 3u);
}

// A wheel driving a strut and a bell, as a user builds it: turning the
// wheel's rim carries the strut's start round and rings the bell once per
// turn, as the rim comes up under the bell.
TEST_F(BellTest, WheelDrivesAStrutAndRingsTheBell) {
    Held<SoSeparator> scene(suitetest::readScene(bellscene::text()));
    ASSERT_NE(scene.get(), nullptr);
    ASSERT_EQ(scene->getNumChildren(), 3);
    Wheel *wheel = static_cast<Wheel *>(scene->getChild(0));
    Strut *strut = static_cast<Strut *>(scene->getChild(1));
    Bell *bell = static_cast<Bell *>(scene->getChild(2));
    ASSERT_TRUE(wheel->isOfType(Wheel::getClassTypeId()));
    ASSERT_TRUE(strut->isOfType(Strut::getClassTypeId()));
    ASSERT_TRUE(bell->isOfType(Bell::getClassTypeId()));
    WorldInfo readWorld;
    readWorld.setScene(scene.get());
    auto *ring = static_cast<SoRotateDiscDragger *>(wheel->getPart("rotatorRing", FALSE));
    ASSERT_NE(ring, nullptr);

    std::vector<int> ringsAt;
    for (int step = 1; step <= 72; step++) { // two turns in steps of 10 degrees
        const float angle = float(step * M_PI / 18);
        ring->rotation = SbRotation(SbVec3f(0, 0, 1), angle);
        const SbVec3f rim = bellscene::rimAt(angle);
        ASSERT_TRUE(near(strut->origin.getValue(), rim, 1e-3f)) << step;
        ASSERT_TRUE(near(bell->origin.getValue(), rim, 1e-3f)) << step;
        if (rings() > ringsAt.size())
            ringsAt.push_back(step % 36 * 10);
    }
    EXPECT_EQ(ringsAt, (std::vector<int>{40, 40})) << "once per turn, as the rim rises past 36 degrees";
    EXPECT_EQ(axle(strut, "endPointAxle")->origin.getValue(), bellscene::strutEnd) << "a free axle moved";
}

} // namespace
