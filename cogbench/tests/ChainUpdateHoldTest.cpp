// Opening and saving a scene hold the axles' chain updates and redo every
// chain once at the end: the follower lists and shaft ranges must come out
// as the axles' own one-by-one updates leave them.

#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include "main/FileCommands.h"
#include "pieces/Axle.h"
#include "pieces/AxleShaft.h"
#include "workspace/WorldInfo.h"

#include <Inventor/nodes/SoSeparator.h>

#include <string>
#include <vector>

namespace {

// Two chains, one branching and one through a rigid strut, and a free axle.
const char *const chains = "Separator {\n"
                           "  DEF c Axle { origin 0 1 0 }\n"
                           "  DEF b Axle { origin 2 1 1 leadingAxle USE c }\n"
                           "  Axle { origin 4 1 -2 leadingAxle USE b }\n"
                           "  Axle { origin 0 1 0.5 leadingAxle USE c }\n"
                           "  DEF e Axle { origin 5 0 0 }\n"
                           "  Axle { origin 5 0 2 leadingAxle USE e }\n"
                           "  RigidStrut { origin 1 0 0\n"
                           "    originAxle Axle { origin 1 0 0 leadingAxle USE e }\n"
                           "    endPointAxle DEF r Axle { origin 2 0 0 pinActivationDist -1 } }\n"
                           "  Axle { origin 2 0 -1.5 leadingAxle USE r }\n"
                           "  Axle { origin -3 0 0 }\n"
                           "}\n";

// A snapshot of one axle. The follower pointers serve only as identities, and their order counts:
// the same followers listed in another order make two states differ. The shaft range is compared
// exactly, with no tolerance.
struct AxleState {
    std::vector<void *> followers;
    float zMin, zMax;
    bool operator==(const AxleState &o) const {
        return followers == o.followers && zMin == o.zMin && zMax == o.zMax;
    }
};

// The states come in the order of axleList, so two results can be compared index by index as long
// as that list keeps its axles and their order.
std::vector<AxleState> stateOf(WorldInfo &world) {
    std::vector<AxleState> all;
    for (int i = 0; i < world.axleList->getLength(); i++) {
        Axle *a = static_cast<Axle *>((*world.axleList)[i]);
        SbPList *list = a->getRecursiveFollowersList();
        AxleShaft *shaft = partOf<AxleShaft>(a, "shaft");
        AxleState s{{}, shaft->zMin.getValue(), shaft->zMax.getValue()};
        // The pointers are copied out one by one so that the snapshot keeps its contents when a
        // later update changes the axle's list.
        for (int j = 0; j < list->getLength(); j++)
            s.followers.push_back((*list)[j]);
        all.push_back(s);
    }
    return all;
}

// What the axles' own updates give, one after the other.
std::vector<AxleState> stateAfterOneByOne(WorldInfo &world) {
    // This changes the world as it goes: each axle first has its leader's list updated, then its
    // own shaft adjusted. A state to compare with must be taken beforehand, as `opened` is in the
    // test below.
    for (int i = 0; i < world.axleList->getLength(); i++) {
        Axle *a = static_cast<Axle *>((*world.axleList)[i]);
        a->tellLeaderToUpdateFollowers();
        a->adjustShaftZMinMax(TRUE, FALSE);
    }
    return stateOf(world);
}

class NoDialogs : public CommandDialogs {
  public:
    // The flag is never cleared here, so one check after a command covers all errors it showed.
    void showError(const std::string &, const std::vector<std::string> &) override { failed = true; }
    void showConfirm(const std::string &, const std::string &, const std::string &, std::function<void()>) override {}
    // The callback is dropped, so a command that has to ask for a file name gets no answer.
    void chooseFile(const std::string &, std::function<void(const std::string &)>) override {}
    void quit() override {}
    bool failed = false;
};

class ChainUpdateHoldTest : public CogbenchTest {};

TEST_F(ChainUpdateHoldTest, OpenAndSaveLeaveTheChainsAsOneByOneUpdates) {
    suitetest::TempDir dir;
    // The header line goes in front because Inventor recognises a scene file by it, and `chains`
    // holds only the nodes.
    const std::string path = dir.write("chains.iv", std::string("#Inventor V2.1 ascii\n\n") + chains);
    WorldInfo world;
    NoDialogs dialogs;
    FileCommands files(world, dialogs);
    files.openFileSelected(path);
    ASSERT_FALSE(dialogs.failed);
    EXPECT_FALSE(world.areChainUpdatesHeld());

    Axle *c = static_cast<Axle *>(SoNode::getByName("c"));
    Axle *e = static_cast<Axle *>(SoNode::getByName("e"));
    ASSERT_TRUE(c && e);
    // The branching chain: the top lists both branches in the world's order.
    SbPList *cList = c->getRecursiveFollowersList();
    // Children 1 and 3 are led by c itself, child 2 only through b, so the list reaches past
    // direct followers.
    ASSERT_EQ(cList->getLength(), 3);
    EXPECT_EQ((*cList)[0], world.scene->getChild(1));
    EXPECT_EQ((*cList)[1], world.scene->getChild(2));
    EXPECT_EQ((*cList)[2], world.scene->getChild(3));
    AxleShaft *cShaft = partOf<AxleShaft>(c, "shaft");
    // The followers lie at z = 1, -2 and 0.5 and c at 0, so the chain spans -2 to 1; the expected
    // shaft reaches 0.3 further at each end.
    EXPECT_NEAR(cShaft->zMin.getValue(), -2.3f, 1e-5f);
    EXPECT_NEAR(cShaft->zMax.getValue(), 1.3f, 1e-5f);
    // The two are the axle at z = 2 and the strut's origin axle. The strut's end axle r has no
    // leader, so neither it nor its follower counts for e.
    EXPECT_EQ(e->getRecursiveFollowersList()->getLength(), 2);

    const std::vector<AxleState> opened = stateOf(world);
    EXPECT_TRUE(opened == stateAfterOneByOne(world));

    files.fileNames = {path};
    ASSERT_TRUE(files.writeSceneFile());
    EXPECT_FALSE(world.areChainUpdatesHeld());
    EXPECT_TRUE(stateOf(world) == opened);
    EXPECT_TRUE(stateOf(world) == stateAfterOneByOne(world));
}

// Holds nest; only the last release redoes the chains, and until then a
// new leader changes no list.
TEST_F(ChainUpdateHoldTest, OnlyTheLastReleaseUpdates) {
    WorldInfo world;
    Axle *top = new Axle;
    Axle *follower = new Axle;
    world.addPiece(top);
    world.addPiece(follower);
    {
        WorldInfo::ChainUpdateHold outer(world);
        {
            WorldInfo::ChainUpdateHold inner(world);
            follower->follow(top, FALSE);
        }
        // The inner hold has ended here but the outer one has not, so the new leader must still
        // have an empty list.
        EXPECT_TRUE(world.areChainUpdatesHeld());
        EXPECT_EQ(top->getRecursiveFollowersList()->getLength(), 0);
    }
    EXPECT_FALSE(world.areChainUpdatesHeld());
    ASSERT_EQ(top->getRecursiveFollowersList()->getLength(), 1);
    EXPECT_EQ((*top->getRecursiveFollowersList())[0], follower);
}

} // namespace
