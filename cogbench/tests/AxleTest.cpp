// The axle kit, its leader search, locking and unlocking by drags, chains
// and their shaft ranges, deletion inside chains, and axles in scene files.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "pieces/Axle.h"
#include "pieces/AxleFollowEngine.h"
#include "pieces/AxleLeg.h"
#include "pieces/AxlePin.h"
#include "pieces/AxleShaft.h"
#include "platform/RecordingAudio.h"
#include "platform/SoundThread.h"
#include "workspace/Sound.h"
#include "workspace/WorldInfo.h"

#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <climits>
#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A missing switch gives -99, which is neither SO_SWITCH_NONE (-1), SO_SWITCH_ALL (-3) nor a child
// index, so a kit without that part cannot pass for one whose switch is merely off.
int whichChild(SoBaseKit *kit, const char *part) {
    SoSwitch *sw = partOf<SoSwitch>(kit, part);
    return sw ? sw->whichChild.getValue() : -99;
}

AxleShaft *shaftOf(Axle *a) { return partOf<AxleShaft>(a, "shaft"); }
// Null once setWithLegs(FALSE) has taken the leg out, so a test that removes legs must check
// before it reads through this pointer.
AxleLeg *legOf(Axle *a) { return partOf<AxleLeg>(a, "leg"); }
AxlePin *pinOf(Axle *a) { return partOf<AxlePin>(a, "pin"); }

// The shaft's z range, to float precision.
::testing::AssertionResult rangeIs(Axle *a, float low, float high) {
    AxleShaft *s = shaftOf(a);
    float zMin = s->zMin.getValue(), zMax = s->zMax.getValue();
    // The tolerance is absolute. It absorbs the rounding in sums such as 1 + 0.3, yet still tells
    // -3.3 from -3.304, which the chain tests rely on.
    if (std::fabs(zMin - low) < 1e-5f && std::fabs(zMax - high) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "range " << zMin << ".." << zMax << ", expected " << low << ".." << high;
}

// Both switches are checked, so a hidden axle, with both at SO_SWITCH_NONE, fails this test and
// showsPin alike. A false result here therefore does not mean that the pin is showing.
bool showsShaft(Axle *a) {
    return whichChild(a, "shaftAssemblySwitch") == SO_SWITCH_ALL && whichChild(a, "pinSwitch") == SO_SWITCH_NONE;
}
bool showsPin(Axle *a) {
    return whichChild(a, "shaftAssemblySwitch") == SO_SWITCH_NONE && whichChild(a, "pinSwitch") == SO_SWITCH_ALL;
}

} // namespace

// Axles in a world, with the feedback looks defined and every sound
// recorded instead of heard (played from the staged data folder, as the
// program plays them from its working directory).
class AxleTest : public CogbenchTest {
  protected:
    void SetUp() override {
        // The looks are found by node name when an axle is built, so they have to exist before the
        // first axle does. An axle built without them gets no feedbackSwitch at all.
        looks = suitetest::readScene("DEF axleMovingFeedback Separator { Cube { } }\n"
                                     "DEF axleConnectFeedback Separator { Sphere { } }\n"
                                     "DEF axleDisconnectFeedback Separator { Cone { } }\n");
        // This reference keeps the named nodes alive, and with them their names, for as long as
        // tests go on building axles.
        looks->ref();
        // The old directory is saved before the change, since TearDown returns to it and other
        // tests in the same process depend on it.
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(COGBENCH_DATA_DIR), 0);
        platform::selectAudioOutput(&recorder);
        Sound::init();
        Sound::doAudio = 1;
        world = new WorldInfo;
    }
    void TearDown() override {
        delete world;
        // The recorder is a member of this fixture and dies soon after TearDown, so sounds still
        // playing must end before it is deselected and before the working directory changes back.
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        platform::selectAudioOutput(nullptr);
        Sound::hasAudio = 0;
        looks->unref();
        EXPECT_EQ(chdir(cwd), 0);
    }

    // A new axle as a piece of its own in the world's scene.
    Axle *addAxle(float x, float y, float z = 0) {
        Axle *a = new Axle;
        // The origin is set before the piece is added, so the world meets the axle at its final
        // place. The pointer returned carries no reference of its own: a test that deletes the
        // piece for good and still wants to read the axle must hold it.
        a->origin.setValue(x, y, z);
        world->addPiece(a);
        return a;
    }

    // A drag of the shaft through the given points, as the toolkit runs it:
    // the dragger's own callbacks first, then the axle's.
    void dragShaft(Axle *a, const std::vector<SbVec3f> &points) {
        AxleShaft *s = shaftOf(a);
        // The axle looks for a leader only while the dragger is active, so the flag goes up before
        // the first motion. It stays up through both finish callbacks and drops last.
        s->isActive = TRUE;
        AxleShaft::startCB(nullptr, s);
        Axle::subDraggerStartCB(a, s);
        for (const SbVec3f &p : points) {
            // Writing the translation is the motion event itself: the field's connections and
            // callbacks respond at once, so the feedback read on the next line already belongs to
            // this point.
            s->translation = p;
            // One entry per point: 0 is the plain moving look, 1 the look for a leader in reach, 2
            // the look for a pin pulled far enough to unlock, and -99 means the axle has no
            // feedback switch.
            feedbackDuringDrag.push_back(whichChild(a, "feedbackSwitch"));
        }
        AxleShaft::finishCB(nullptr, s);
        Axle::shaftFinishCB(a, s);
        s->isActive = FALSE;
    }
    // The pull is along x. Unlike dragShaft, this normally drops isActive before the finish
    // callback; activeAtFinish keeps it up, to try a release that arrives while the pin still
    // counts as active.
    void dragPin(Axle *a, float pull, bool activeAtFinish = false) {
        AxlePin *p = pinOf(a);
        p->isActive = TRUE;
        Axle::subDraggerStartCB(a, p);
        Axle::pinStartCB(a, p);
        p->translation.setValue(pull, 0, 0);
        feedbackDuringDrag.push_back(whichChild(a, "feedbackSwitch"));
        p->isActive = activeAtFinish;
        Axle::pinFinishCB(a, p);
        p->isActive = FALSE;
    }

    // How often each effect played since the test began.
    size_t played(const char *effect) {
        // Waiting first lets sounds under way finish, so the count is settled when it is read.
        // Counts are never reset within a test, so a test that loops has to compare against a
        // running total.
        EXPECT_TRUE(platform::waitUntilNoSoundPlays(30));
        return recorder.ports(effect).size();
    }

    SoSeparator *looks = nullptr;
    char cwd[PATH_MAX];
    platform::RecordingAudio recorder;
    WorldInfo *world = nullptr;
    std::vector<int> feedbackDuringDrag;
};

TEST_F(AxleTest, NewAxleShowsShaftAndLegAndItsGraph) {
    Held<Axle> a;
    EXPECT_TRUE(showsShaft(a.get()));
    EXPECT_TRUE(a->isShowingParts());
    EXPECT_EQ(whichChild(a.get(), "feedbackSwitch"), SO_SWITCH_NONE);
    EXPECT_TRUE(rangeIs(a.get(), -0.3f, 0.3f));
    EXPECT_TRUE(a->isDraggable());
    EXPECT_TRUE(a->isWithLegs());
    EXPECT_EQ(a->getLeader(), nullptr);

    SoSeparator *top = partOf<SoSeparator>(a.get(), "topSeparator");
    ASSERT_NE(top, nullptr);
    // The order matters. The shaft's translation is itself fed from the origin, so its switch
    // comes before translateToOrigin; placed after it, an axle at (1, 2, 0.5) would draw its shaft
    // at (2, 4, 1). The pin and the geometry have no such feed and come after it.
    ASSERT_EQ(top->getNumChildren(), 4);
    EXPECT_EQ(top->getChild(0), partOf(a.get(), "shaftAssemblySwitch"));
    EXPECT_EQ(top->getChild(1), partOf(a.get(), "translateToOrigin"));
    EXPECT_EQ(top->getChild(2), partOf(a.get(), "pinSwitch"));
    EXPECT_EQ(top->getChild(3), partOf(a.get(), "geomSeparator"));
    SoSwitch *feedback = partOf<SoSwitch>(a.get(), "feedbackSwitch");
    ASSERT_NE(feedback, nullptr);
    ASSERT_EQ(feedback->getNumChildren(), 3);
    EXPECT_EQ(feedback->getChild(1), SoNode::getByName("axleConnectFeedback"));

    // The pin: 0.2 off the plane, turned by the offset plus the axle's turn.
    a->zRotation = 0.25f;
    EXPECT_EQ(partOf<SoTranslation>(a.get(), "pinZTranslationOffset")->translation.getValue(), SbVec3f(0, 0, 0.2f));
    SoRotationXYZ *offset = partOf<SoRotationXYZ>(a.get(), "pinZRotationOffset");
    SoRotationXYZ *turn = partOf<SoRotationXYZ>(a.get(), "pinZRotation");
    EXPECT_EQ(offset->axis.getValue(), SoRotationXYZ::Z);
    // The offset stays fixed while pinZRotation takes the axle's own turn, so the pin stands at
    // 0.7 + 0.25 = 0.95 in all.
    EXPECT_FLOAT_EQ(offset->angle.getValue(), 0.7f);
    EXPECT_EQ(turn->axis.getValue(), SoRotationXYZ::Z);
    EXPECT_FLOAT_EQ(turn->angle.getValue(), 0.25f);
    EXPECT_FLOAT_EQ(shaftOf(a.get())->zRotation.getValue(), 0.25f);

    a->origin.setValue(1, 2, 0.5f);
    EXPECT_EQ(shaftOf(a.get())->translation.getValue(), SbVec3f(1, 2, 0.5f));
    EXPECT_EQ(legOf(a.get())->translation.getValue(), SbVec3f(1, 2, 0.5f));
    EXPECT_EQ(partOf<SoTranslation>(a.get(), "translateToOrigin")->translation.getValue(), SbVec3f(1, 2, 0.5f));
    a->floorHeight = -1.5f;
    EXPECT_FLOAT_EQ(legOf(a.get())->yMin.getValue(), -1.5f);

    SbPList *axles = a->getAxlePtrs();
    // A second call hands back the same list and does not append the axle again, as the length of
    // 1 below confirms. The caller must not delete it.
    EXPECT_EQ(a->getAxlePtrs(), axles);
    ASSERT_EQ(axles->getLength(), 1);
    EXPECT_EQ((*axles)[0], a.get());
}

TEST_F(AxleTest, WithoutFeedbackLooksNothingIsShown) {
    // Dropping the reference removes the named nodes, so the axle below finds no looks. The empty
    // separator takes their place because TearDown still unrefs whatever looks points at.
    looks->unref();
    looks = new SoSeparator;
    looks->ref();
    Held<Axle> a;
    EXPECT_EQ(partOf(a.get(), "feedbackSwitch"), nullptr);
    // The callbacks run during this drag with no feedback switch to set, and must still move the
    // axle.
    dragShaft(a.get(), {SbVec3f(1, 0, 0)});
    EXPECT_EQ(a->origin.getValue(), SbVec3f(1, 0, 0));
}

TEST_F(AxleTest, ShaftDepthResizesAtOnce) {
    Held<Axle> a;
    // The depth is measured from the middle to one end: 0.5 gives -0.5..0.5, a shaft of length 1,
    // just as the default 0.3 gives -0.3..0.3.
    a->shaftZDepth = 0.5f;
    EXPECT_TRUE(rangeIs(a.get(), -0.5f, 0.5f));
}

TEST_F(AxleTest, LegsComeAndGo) {
    Held<Axle> a;
    AxleLeg *before = legOf(a.get());
    a->setWithLegs(TRUE);
    EXPECT_EQ(legOf(a.get()), before) << "an axle with a leg keeps it";
    a->setWithLegs(FALSE);
    EXPECT_FALSE(a->isWithLegs());
    EXPECT_EQ(legOf(a.get()), nullptr);
    // Removing a leg that is already gone must be harmless, just as asking for one that exists was
    // above.
    a->setWithLegs(FALSE);
    EXPECT_FALSE(a->isWithLegs());
    a->setWithLegs(TRUE);
    ASSERT_TRUE(a->isWithLegs());
    // Origin and floor are changed only after the new leg is in, so the values checked below can
    // reach it only through live connections and not through a copy made at creation.
    a->origin.setValue(3, 1, 0);
    a->floorHeight = 0.5f;
    EXPECT_EQ(legOf(a.get())->translation.getValue(), SbVec3f(3, 1, 0)) << "the new leg is wired";
    EXPECT_FLOAT_EQ(legOf(a.get())->yMin.getValue(), 0.5f);

    a->setDraggable(FALSE);
    EXPECT_FALSE(a->isDraggable());
    EXPECT_FALSE(shaftOf(a.get())->isDraggable());
    EXPECT_FALSE(pinOf(a.get())->isDraggable());
    a->setDraggable(TRUE);
    EXPECT_TRUE(legOf(a.get())->isDraggable());
}

TEST_F(AxleTest, ZPlaneMovesTheDraggersOnlyWhenItChanges) {
    Held<Axle> a;
    a->origin.setValue(1, 1, 2);
    AxleShaft *shaft = shaftOf(a.get());
    // A drag in progress holds the connection off: the translation is its own.
    shaft->translation.enableConnection(FALSE);
    shaft->translation.setValue(1, 1, 2);
    a->setZPlane(2);
    EXPECT_EQ(shaft->translation.getValue(), SbVec3f(1, 1, 2));
    // With the shaft's connection off, a change to origin alone would not reach it, so setZPlane
    // has to see to the dragger itself. The leg and translateToOrigin must arrive at the same
    // plane.
    a->setZPlane(3);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(1, 1, 3));
    EXPECT_EQ(shaft->translation.getValue(), SbVec3f(1, 1, 3));
    EXPECT_EQ(legOf(a.get())->translation.getValue(), SbVec3f(1, 1, 3));
    EXPECT_EQ(partOf<SoTranslation>(a.get(), "translateToOrigin")->translation.getValue(), SbVec3f(1, 1, 3));
}

TEST_F(AxleTest, WorldWithoutTableKeepsTheFloor) {
    Held<Axle> a;
    a->floorHeight = 1.25f;
    a->setWorld(nullptr);
    EXPECT_FLOAT_EQ(a->floorHeight.getValue(), 1.25f);
    // Without a table there is nothing to take a floor from, so setWorld must leave floorHeight as
    // it is and still record the world.
    world->setTableTop(nullptr);
    a->setWorld(world);
    EXPECT_FLOAT_EQ(a->floorHeight.getValue(), 1.25f);
    EXPECT_EQ(a->getWorld(), world);
}

// The leader search over a hand-made pair of world lists.
TEST_F(AxleTest, FindsTheNearestFreeAxleOfAnotherPiece) {
    Held<Axle> me, mine;
    Held<SoSeparator> myPiece, otherPiece, thirdPiece;
    struct Entry {
        SbVec3f at;
        SoNode *owner;
        bool led;
    };
    struct Case {
        const char *name;
        std::vector<Entry> others;
        int expected; // index into others, -1 none
        bool listed;  // me in the world's lists
    };
    SbVec3f p(0, 0, 0);
    // The reach is 0.5 and measured in x and y, with the edge itself outside. (0.4, -0.4) lies
    // about 0.566 away and is out, though each coordinate is below 0.5; (0.1, 0.2) lies about
    // 0.224 away and is in, even at z 7. Among axles in reach the smallest z distance wins,
    // whatever its sign: -1 beats 2.
    const Case cases[] = {
        {"exactly the reach along x is out", {{SbVec3f(0.5f, 0, 0), otherPiece.get(), false}}, -1, true},
        {"just inside", {{SbVec3f(0.499f, 0, 0), otherPiece.get(), false}}, 0, true},
        {"inside the square, outside the circle", {{SbVec3f(0.4f, -0.4f, 0), otherPiece.get(), false}}, -1, true},
        {"z plays no part in reach", {{SbVec3f(0.1f, 0.2f, 7), otherPiece.get(), false}}, 0, true},
        {"nearer in z wins",
         {{SbVec3f(0.1f, 0, 2), otherPiece.get(), false}, {SbVec3f(0.2f, 0, -1), thirdPiece.get(), false}}, 1, true},
        {"equal z distance: the earlier",
         {{SbVec3f(0.1f, 0, 1), otherPiece.get(), false}, {SbVec3f(0.1f, 0, -1), thirdPiece.get(), false}}, 0, true},
        {"same piece skipped, however near",
         {{SbVec3f(0, 0, 0), myPiece.get(), false}, {SbVec3f(0.3f, 0, 3), otherPiece.get(), false}}, 1, true},
        {"led axles skipped", {{SbVec3f(0.1f, 0, 0), otherPiece.get(), true}}, -1, true},
        {"unlisted axle has no owner", {{SbVec3f(0.1f, 0, 0), myPiece.get(), false}}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world->axleList->truncate(0);
        world->axleOwnerList->truncate(0);
        std::vector<Axle *> axles;
        Held<Axle> leader;
        Held<SoSeparator> holder;
        // An axle learns which piece it belongs to from these lists. In the unlisted case that
        // lookup finds nothing, so the axle owned by myPiece is not recognised as a piece-mate and
        // is accepted.
        if (c.listed) {
            world->axleList->append(me.get());
            world->axleOwnerList->append(myPiece.get());
        }
        for (const Entry &e : c.others) {
            Axle *a = new Axle;
            // The holder owns the axles made in this round, so they live until the round ends.
            holder->addChild(a);
            a->origin.setValue(e.at);
            if (e.led)
                a->follow(leader.get(), FALSE);
            // The two lists run in parallel: an axle and its owner share an index, so they must be
            // appended and truncated together.
            world->axleList->append(a);
            world->axleOwnerList->append(e.owner);
            axles.push_back(a);
        }
        me->setWorld(world);
        me->origin.setValue(p);
        EXPECT_EQ(me->findAxleToFollow(), c.expected < 0 ? nullptr : axles[c.expected]);
        // The lists are emptied before holder goes out of scope, so the world does not go on
        // naming axles that are about to be released.
        world->axleList->truncate(0);
        world->axleOwnerList->truncate(0);
    }
    // Without a world or without reach the leader stays as it is.
    me->setWorld(nullptr);
    EXPECT_EQ(me->findAxleToFollow(), nullptr);
    me->setWorld(world);
    me->pinActivationDist = 0;
    EXPECT_EQ(me->findAxleToFollow(), nullptr);
}

TEST_F(AxleTest, DroppedInReachLocksWithSoundsAndFeedback) {
    Axle *a = addAxle(3, 1, 0.5f);
    // The two axles lie 1 apart in z. Seen from b, the follower sits at +1 and adds its 0.3 beyond
    // that, which gives the upper end of 1.3 expected below.
    Axle *b = addAxle(0, 1, -0.5f);
    b->zRotation = 0.3f;
    // The first point is 2 away from b and shows the moving look. The others are about 0.224, 0.1
    // and 0.15 away, all under 0.5, so there are three ready sounds but a single connected sound,
    // on release.
    dragShaft(a, {SbVec3f(2, 1, 0.5f), SbVec3f(0.2f, 1.1f, 0.5f), SbVec3f(0.1f, 1, 0.5f), SbVec3f(0.15f, 1, 0.5f)});
    EXPECT_EQ(feedbackDuringDrag, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(played("readyToConnect"), 3u) << "once per motion event in reach";
    EXPECT_EQ(played("connected"), 1u);
    EXPECT_EQ(whichChild(a, "feedbackSwitch"), SO_SWITCH_NONE);

    EXPECT_EQ(a->getLeader(), b);
    EXPECT_EQ(a->leadingAxle.getValue(), b);
    EXPECT_TRUE(showsPin(a));
    EXPECT_TRUE(showsShaft(b));
    EXPECT_EQ(a->origin.getValue(), SbVec3f(0, 1, 0.5f)) << "jumps to the leader, keeps its z";
    EXPECT_FLOAT_EQ(a->zRotation.getValue(), 0.3f);
    // The top's shaft reaches through its follower.
    EXPECT_TRUE(rangeIs(b, -0.3f, 1.3f));
    EXPECT_EQ(b->getRecursiveFollowersList()->getLength(), 1);

    // From now on the leader carries it.
    b->origin.setValue(-2, 3, -0.5f);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(-2, 3, 0.5f));
    // The part that places the pin must follow as well: a follower moved by its leader goes
    // through the same wiring as one that was dragged.
    EXPECT_EQ(partOf<SoTranslation>(a, "translateToOrigin")->translation.getValue(), SbVec3f(-2, 3, 0.5f));
    b->zRotation = -1;
    EXPECT_FLOAT_EQ(a->zRotation.getValue(), -1);
    EXPECT_FLOAT_EQ(partOf<SoRotationXYZ>(a, "pinZRotation")->angle.getValue(), -1);
}

TEST_F(AxleTest, DroppedOutOfReachStaysFreeAndSilent) {
    Axle *a = addAxle(3, 1);
    addAxle(0, 1);
    // The nearest point is still 1 away in x, twice the reach.
    dragShaft(a, {SbVec3f(2, 1, 0), SbVec3f(1, 1, 0)});
    EXPECT_EQ(feedbackDuringDrag, (std::vector<int>{0, 0}));
    EXPECT_EQ(a->getLeader(), nullptr);
    EXPECT_TRUE(showsShaft(a));
    EXPECT_EQ(a->origin.getValue(), SbVec3f(1, 1, 0));
    // The counts are unsigned, so a sum of zero proves both are zero.
    EXPECT_EQ(played("readyToConnect") + played("connected"), 0u);
}

// Delete pressed while an axle's shaft is held leaves the drag going on a
// piece on the undelete stack: it finds nothing in the scene to lock onto
// and stays silent; undeleted, it locks again.
TEST_F(AxleTest, DeletedAxleLocksOntoNothing) {
    Axle *a = addAxle(3, 1);
    Axle *b = addAxle(0, 1);
    // deleteCurrentPiece works on the current piece, so the axle has to be made current first.
    world->setCurrentPiece(a);
    world->deleteCurrentPiece();
    dragShaft(a, {SbVec3f(0.2f, 1, 0), SbVec3f(0.1f, 1, 0)});
    EXPECT_EQ(a->getLeader(), nullptr);
    EXPECT_EQ(played("readyToConnect"), 0u);
    EXPECT_EQ(played("connected"), 0u);

    world->undeletePiece();
    // The very same points now lead to a lock, so what kept the axle free before was its deletion
    // and not the distance.
    dragShaft(a, {SbVec3f(0.2f, 1, 0), SbVec3f(0.1f, 1, 0)});
    EXPECT_EQ(a->getLeader(), b);
}

TEST_F(AxleTest, LegDragLocksToo) {
    Axle *a = addAxle(0, 3);
    Axle *b = addAxle(0.2f, 1);
    AxleLeg *leg = legOf(a);
    leg->isActive = TRUE;
    AxleLeg::startCB(nullptr, leg);
    Axle::subDraggerStartCB(a, leg);
    // From 2 units above, the leg brings the axle to (0, 1.1), about 0.224 from b at (0.2, 1). One
    // motion in reach means one ready sound.
    leg->translation.setValue(0, 1.1f, 0);
    EXPECT_EQ(whichChild(a, "feedbackSwitch"), 1);
    AxleLeg::finishCB(nullptr, leg);
    Axle::legFinishCB(a, leg);
    leg->isActive = FALSE;
    EXPECT_EQ(a->getLeader(), b);
    EXPECT_EQ(played("readyToConnect"), 1u);
    EXPECT_EQ(played("connected"), 1u);
}

// Changes that do not come from the user move the axle but look for nothing.
TEST_F(AxleTest, InactiveDraggerChangesOnlyMove) {
    Axle *a = addAxle(3, 1);
    addAxle(0, 1);
    // With the connection off, the translation keeps the value written next and passes it on to
    // the origin. That point is in reach of the other axle, so only the inactive dragger explains
    // why nothing locks.
    shaftOf(a)->translation.enableConnection(FALSE);
    shaftOf(a)->translation.setValue(0.1f, 1, 0);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(0.1f, 1, 0));
    EXPECT_EQ(whichChild(a, "feedbackSwitch"), SO_SWITCH_NONE);
    EXPECT_EQ(played("readyToConnect"), 0u);
    EXPECT_EQ(a->getLeader(), nullptr);
}

TEST_F(AxleTest, PulledPinUnlocks) {
    struct Case {
        float pull;
        // The pull counts by its size, not its sign, and has to exceed 0.5: exactly 0.5 holds,
        // while 0.51 and -0.6 unlock.
        bool unlocks;
    } cases[] = {{0.5f, false}, {0.2f, false}, {0.51f, true}, {-0.6f, true}};
    size_t unlocked = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pull);
        // Each round adds a fresh pair while the earlier pairs stay in the world. They do not
        // interfere, because follow names its leader directly and does not search.
        Axle *a = addAxle(3, 1);
        Axle *b = addAxle(0, 2);
        a->follow(b, FALSE);
        const SbVec3f where = a->origin.getValue();
        ASSERT_EQ(where, SbVec3f(0, 2, 0));
        feedbackDuringDrag.clear();
        dragPin(a, c.pull);
        EXPECT_EQ(feedbackDuringDrag, std::vector<int>{c.unlocks ? 2 : 0});
        EXPECT_EQ(a->getLeader(), c.unlocks ? nullptr : b);
        EXPECT_EQ(showsShaft(a), c.unlocks);
        EXPECT_EQ(pinOf(a)->translation.getValue(), SbVec3f(0, 0, 0)) << "the pin springs back";
        EXPECT_EQ(whichChild(a, "feedbackSwitch"), SO_SWITCH_NONE);
        // played() counts from the start of the test, so the expected number has to grow along
        // with it: 0, 0, 1, 2 over the four rounds.
        unlocked += c.unlocks;
        EXPECT_EQ(played("readyToDisconnect"), unlocked);
        EXPECT_EQ(played("disconnected"), unlocked);
        // Unlocked, it stays where it was and the leader moves alone.
        b->origin.setValue(5, 5, 0);
        EXPECT_EQ(a->origin.getValue(), c.unlocks ? where : SbVec3f(5, 5, 0));
    }
}

TEST_F(AxleTest, PinReleasedWhileStillActiveLeavesNoFeedback) {
    Axle *a = addAxle(3, 1);
    Axle *b = addAxle(0, 2);
    a->follow(b, FALSE);
    // Springing back writes the pin's translation, which to a pin still active is one more motion.
    // The feedback must end up off even then.
    dragPin(a, 0.9f, true);
    EXPECT_EQ(a->getLeader(), nullptr);
    EXPECT_EQ(whichChild(a, "feedbackSwitch"), SO_SWITCH_NONE);
}

TEST_F(AxleTest, AxlesWithoutReachNeitherLockNorUnlock) {
    Axle *a = addAxle(3, 1);
    Axle *b = addAxle(0, 1);
    // A reach of zero or less switches off locking and unlocking by drag. It does not stop follow,
    // which still locks the axle below, and after that even a pull of 5 leaves it locked.
    a->pinActivationDist = -1;
    dragShaft(a, {SbVec3f(0.1f, 1, 0)});
    EXPECT_EQ(a->getLeader(), nullptr);
    a->follow(b, FALSE);
    dragPin(a, 5);
    EXPECT_EQ(a->getLeader(), b);
    EXPECT_EQ(played("readyToConnect") + played("connected") + played("readyToDisconnect"), 0u);
}

TEST_F(AxleTest, FollowerWithoutRotationKeepsItsTurn) {
    Axle *a = addAxle(3, 1);
    Axle *b = addAxle(0, 1);
    // This is set before follow, which does the wiring: zRotation is then left unconnected while
    // the origin is still taken from the leader.
    a->canFollowRot = FALSE;
    a->zRotation = 0.5f;
    b->zRotation = 1;
    a->follow(b, FALSE);
    EXPECT_FALSE(a->zRotation.isConnected());
    EXPECT_FLOAT_EQ(a->zRotation.getValue(), 0.5f);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(0, 1, 0));
}

// A re-wiring of a locked axle must not register the callbacks again.
TEST_F(AxleTest, ForcedRewiringKeepsOneSoundPerEvent) {
    Axle *a = addAxle(3, 1);
    addAxle(0, 1);
    // The wiring is forced twice before the drag. Had each pass registered the callbacks afresh,
    // the single motion below would play several ready sounds instead of one.
    a->setUpConnections(TRUE, TRUE);
    a->setUpConnections(TRUE, TRUE);
    dragShaft(a, {SbVec3f(0.1f, 1, 0)});
    EXPECT_EQ(played("readyToConnect"), 1u);
    EXPECT_EQ(played("connected"), 1u);
    // Forced again now that the axle is locked, so the pin's callbacks are put to the same test.
    a->setUpConnections(TRUE, TRUE);
    dragPin(a, 1);
    EXPECT_EQ(played("readyToDisconnect"), 1u);
    EXPECT_EQ(played("disconnected"), 1u);
}

// A follows B follows C, in three planes.
class AxleChainTest : public AxleTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because addAxle needs the world, the looks and the recorder
        // in place.
        AxleTest::SetUp();
        c = addAxle(0, 1, 0);
        b = addAxle(2, 1, 1);
        a = addAxle(4, 1, -2);
        // Following moves b and then a to c's x and y, so all three stand at (0, 1) with their own
        // z of 0, 1 and -2.
        b->follow(c, FALSE);
        a->follow(b, FALSE);
    }
    Axle *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(AxleChainTest, TopShaftSpansTheChain) {
    // Only the top axle's shaft spans the chain. From c at z 0 the followers lie at -2 and 1, and
    // a depth of 0.3 beyond each gives -2.3..1.3. The followers keep their plain range, ready for
    // when they are freed.
    EXPECT_TRUE(rangeIs(c, -2.3f, 1.3f));
    EXPECT_TRUE(rangeIs(b, -0.3f, 0.3f));
    EXPECT_TRUE(rangeIs(a, -0.3f, 0.3f));
    SbPList *all = c->getRecursiveFollowersList();
    ASSERT_EQ(all->getLength(), 2);
    // The list holds followers at all levels, the direct one before the one that follows it.
    EXPECT_EQ((*all)[0], b);
    EXPECT_EQ((*all)[1], a);
    c->origin.setValue(1, 2, 0);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(1, 2, -2));
    EXPECT_EQ(b->origin.getValue(), SbVec3f(1, 2, 1));

    // A follower moved to another plane widens the top's shaft.
    a->setZPlane(-3);
    EXPECT_TRUE(rangeIs(c, -3.3f, 1.3f));
    // A follower moved by no more than 0.005 does not re-size the chain.
    a->origin.setValue(1, 2, -3.004f);
    // Setting the world again makes the axle check its plane. At -3.004 it is 0.004 from where it
    // was last sized, so c keeps -3.3 and does not go to -3.304; at -3.5 the step is large enough
    // and the end moves to -3.8.
    a->setWorld(world);
    EXPECT_TRUE(rangeIs(c, -3.3f, 1.3f));
    a->origin.setValue(1, 2, -3.5f);
    a->setWorld(world);
    EXPECT_TRUE(rangeIs(c, -3.8f, 1.3f));

    c->shaftZDepth = 0.5f;
    // The top's own depth is what is added at both ends: -3.5 - 0.5 = -4 and 1 + 0.5 = 1.5,
    // although both followers still have a depth of 0.3.
    EXPECT_TRUE(rangeIs(c, -4, 1.5f));
}

TEST_F(AxleChainTest, UnlockingTheMiddleSplitsTheChain) {
    dragPin(b, 1);
    EXPECT_EQ(b->getLeader(), nullptr);
    EXPECT_EQ(a->getLeader(), b);
    EXPECT_TRUE(rangeIs(c, -0.3f, 0.3f));
    // b is now the top of its own chain and measures from its own plane: a lies at -2 - 1 = -3,
    // which with 0.3 beyond gives -3.3. Nothing lies above b, so the other end is 0.3.
    EXPECT_TRUE(rangeIs(b, -3.3f, 0.3f));
    EXPECT_TRUE(showsShaft(b));
    EXPECT_EQ(c->getRecursiveFollowersList()->getLength(), 0);
}

TEST_F(AxleChainTest, DeletingTheMiddleJoinsItsFollowersToItsLeader) {
    ASSERT_TRUE(world->deletePiece(b));
    EXPECT_EQ(a->getLeader(), c);
    EXPECT_TRUE(showsPin(a));
    // The far end at -2.3 still belongs to a. The near end falls from 1.3 back to 0.3, because b
    // was the one follower above c.
    EXPECT_TRUE(rangeIs(c, -2.3f, 0.3f));
    c->origin.setValue(-1, 0, 0);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(-1, 0, -2));
}

TEST_F(AxleChainTest, DeletingTheTopFreesItsDirectFollowers) {
    // Without this reference the deletion could release c, and the checks on it below would read
    // freed memory.
    Held<Axle> kept(c);
    ASSERT_TRUE(world->deletePiece(c));
    EXPECT_EQ(b->getLeader(), nullptr);
    EXPECT_EQ(a->getLeader(), b);
    EXPECT_TRUE(showsShaft(b));
    EXPECT_TRUE(rangeIs(b, -3.3f, 0.3f));
    EXPECT_EQ(c->getLeader(), nullptr);
    b->origin.setValue(7, 7, 1);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(7, 7, -2));
    // c keeps its old place while b moves, so no connection is left between them in either
    // direction.
    EXPECT_EQ(c->origin.getValue(), SbVec3f(0, 1, 0));
}

// Deleting the piece of a follower leaves no trace of it in the chain.
TEST_F(AxleChainTest, DeletedFollowerLeavesTheChain) {
    world->setCurrentPiece(a);
    world->deleteCurrentPiece();
    EXPECT_EQ(c->getRecursiveFollowersList()->getLength(), 1);
    // The end that reached down to a returns to -0.3, while b at z 1 still holds the other at 1.3.
    EXPECT_TRUE(rangeIs(c, -0.3f, 1.3f));
    world->undeletePiece();
    EXPECT_EQ(world->currentPiece, a);
    // Undeleting brings the axle back free: the tie was cut when it was deleted and is not made
    // again by itself.
    EXPECT_EQ(a->getLeader(), nullptr);
    EXPECT_TRUE(showsShaft(a));
}

// The engine writes only when a follower is away in x or y (a written field
// loses its default flag), and then takes each follower's own z.
TEST_F(AxleTest, FollowEngineWritesOnlyWhenTheFollowerIsAway) {
    Held<AxleFollowEngine> engine;
    Held<SoTranslation> follower;
    follower->translation.connectFrom(&engine->newFollowerOrigin);
    // Fields are evaluated when read, so this read settles the new connection before the flag is
    // set. Left pending, that first evaluation could be confused with the one under test.
    follower->translation.getValue();
    follower->translation.setDefault(TRUE); // connecting clears the flag
    // The leader differs from the follower in z alone, (0, 0, 5) against (0, 0, 0), and that does
    // not count as away.
    engine->leaderOrigin.setValue(0, 0, 5);
    EXPECT_EQ(follower->translation.getValue(), SbVec3f(0, 0, 0));
    EXPECT_TRUE(follower->translation.isDefault()) << "in place: nothing is written";
    engine->leaderOrigin.setValue(1, 2, 5);
    // x and y come from the leader, but z stays the follower's 0 and does not become 5.
    EXPECT_EQ(follower->translation.getValue(), SbVec3f(1, 2, 0));
    EXPECT_FALSE(follower->translation.isDefault());
}

// Scene files: a led axle is written with a reference to its leader and
// locks onto it again when read.
TEST_F(AxleTest, LedAxleSurvivesWritingAndReading) {
    Axle *a = addAxle(3, 1, 0.5f);
    Axle *b = addAxle(0, 1, -0.5f);
    // Depth and floor get values other than their defaults, so their absence from the text shows
    // that they are deliberately not saved. The axle read back has 0.3 and 0 again.
    a->shaftZDepth = 0.4f;
    a->floorHeight = 2;
    dragShaft(a, {SbVec3f(0.1f, 1.1f, 0.5f)}); // what a drag leaves is not written either
    ASSERT_EQ(a->getLeader(), b);
    // Set on the leader after the lock, this turn reaches a through its connection, and the
    // follower read back must show it as well.
    b->zRotation = 0.2f;
    std::string text = suitetest::writeScene(world->scene);
    // These are plain substring searches, so an entry such as Switch also rules out longer names
    // that contain it. The parts need no saving, since a new axle builds them itself.
    for (const char *absent : {"shaft", "leg", "AxlePin", "pinSep", "Translation", "RotationXYZ",
                               "translateToOrigin", "Switch", "floorHeight", "shaftZDepth", "AxleShaft",
                               "leadingAxle NULL", "fields ["})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    EXPECT_NE(text.find("leadingAxle"), std::string::npos) << text;
    // Written with its connections down, then wired again.
    EXPECT_EQ(a->getLeader(), b);
    b->origin.setValue(1, 1, -0.5f);
    EXPECT_EQ(a->origin.getValue(), SbVec3f(1, 1, 0.5f));

    Held<SoSeparator> read(suitetest::readScene(text));
    ASSERT_NE(read.get(), nullptr) << text;
    ASSERT_EQ(read->getNumChildren(), 2);
    Axle *a2 = static_cast<Axle *>(read->getChild(0));
    Axle *b2 = static_cast<Axle *>(read->getChild(1));
    ASSERT_TRUE(a2->isOfType(Axle::getClassTypeId()));
    // Both places in the file must give the same axle: the leader named inside a2 and the second
    // child of the scene. Two copies would pass for a lock but not move together.
    EXPECT_EQ(a2->getLeader(), b2);
    EXPECT_TRUE(showsPin(a2));
    EXPECT_FLOAT_EQ(a2->shaftZDepth.getValue(), 0.3f);
    EXPECT_FLOAT_EQ(a2->floorHeight.getValue(), 0);
    EXPECT_FLOAT_EQ(a2->zRotation.getValue(), 0.2f);
    b2->origin.setValue(-4, 0, -0.5f);
    EXPECT_EQ(a2->origin.getValue(), SbVec3f(-4, 0, 0.5f));

    // In a world the chain is listed again.
    WorldInfo other;
    other.setScene(read.get());
    // As before writing, a2 lies 1 above b2, and 1 + 0.3 gives the upper end.
    EXPECT_TRUE(rangeIs(b2, -0.3f, 1.3f));
}

// Files whose leaders are no axles or go round in a circle: the axle
// follows none, says so, and nothing loops.
TEST_F(AxleTest, BadLeadersInFilesAreDropped) {
    struct Case {
        const char *name;
        const char *text;
        const char *message;
    } cases[] = {
        {"not an axle", "Axle { leadingAxle Cube { } }", "leadingAxle is a Cube, not an Axle"},
        {"itself", "DEF A Axle { leadingAxle USE A }", "form a loop"},
        {"a circle of two", "DEF A Axle { origin 1 0 0 leadingAxle Axle { leadingAxle USE A } }",
         "form a loop"},
        {"a circle of three",
         "DEF A Axle { leadingAxle DEF B Axle { leadingAxle DEF C Axle { leadingAxle USE A } } } USE B USE C",
         "form a loop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The complaint is made while the file is being read, so capturing starts before
        // readScene.
        testing::internal::CaptureStderr();
        SoSeparator *scene = suitetest::readScene(c.text);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        world->setScene(scene);
        // Every chain now ends at an axle that follows none and shows its shaft.
        for (int i = 0; i < world->axleList->getLength(); i++) {
            Axle *a = static_cast<Axle *>((*world->axleList)[i]);
            int steps = 0;
            // The longest chain in these files has three axles, so ten steps can be reached only
            // by going round in a loop. The bound lets the test fail instead of hanging.
            while (a->getLeader() && steps < 10) {
                a = a->getLeader();
                steps++;
            }
            EXPECT_LT(steps, 10);
            EXPECT_TRUE(showsShaft(a));
            a->adjustShaftZMinMax(TRUE, FALSE);
        }
        // The ties between axles are undone while axleList still names them all; after
        // setScene(nullptr) the list could no longer be used to find them.
        for (int i = 0; i < world->axleList->getLength(); i++)
            static_cast<Axle *>((*world->axleList)[i])->undoAxleDependencies();
        world->setScene(nullptr);
    }
}

// A chain built by hand into a loop is walked a bounded number of times.
TEST_F(AxleTest, ChainWalksEndOnLoops) {
    Axle *a = addAxle(0, 0);
    Axle *b = addAxle(1, 0);
    a->follow(b, FALSE);
    // Writing the field directly makes b point back at a, which already follows b.
    b->leadingAxle.setValue(a); // no set-up runs: the loop stays
    a->tellLeaderToUpdateFollowers();
    a->adjustShaftZMinMax(TRUE, FALSE);
    b->updateRecursiveFollowersList();
    // The calls above pass by returning at all. Here a stands at b's place, well within reach, but
    // it has a leader and so is not free to be followed.
    EXPECT_EQ(b->findAxleToFollow(), nullptr);
    // Re-wiring breaks it.
    testing::internal::CaptureStderr();
    b->setUpConnections(TRUE, TRUE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("form a loop"), std::string::npos);
    // The axle being re-wired keeps its leader, and the loop is cut at the other one: a loses its
    // tie to b and becomes the top, showing its shaft.
    EXPECT_EQ(b->getLeader(), a);
    EXPECT_EQ(a->getLeader(), nullptr);
    EXPECT_TRUE(showsShaft(a));
}

TEST_F(AxleTest, HiddenAxleShowsAgainWhenItNextLocks) {
    Axle *a = addAxle(3, 1);
    Axle *b = addAxle(0, 1);
    a->setShowingParts(FALSE);
    EXPECT_FALSE(a->isShowingParts());
    EXPECT_EQ(whichChild(a, "shaftAssemblySwitch"), SO_SWITCH_NONE);
    EXPECT_EQ(whichChild(a, "pinSwitch"), SO_SWITCH_NONE);
    // Locking sets both switches afresh to suit a follower, which overrides the earlier hiding.
    // Code that wants a locked axle hidden has to hide it after the lock.
    a->follow(b, FALSE);
    EXPECT_TRUE(showsPin(a));
    EXPECT_TRUE(a->isShowingParts());
}
