// A mechanism saved by cogbench opens again in cogbench, however its axles
// were locked: an axle placed before its leader writes the leader inside
// itself, so a long chain locked in that order nests as deep as it is long.
// cogbench runs on a deep stack and its reader allows deep nesting; scenes
// at the depth it allows are read, wired, written, traversed and freed
// within that stack.

#include "tests/CogbenchFixture.h"

#include "main/FileCommands.h"
#include "main/Startup.h"
#include "pieces/Axle.h"
#include "platform/DeepStack.h"
#include "platform/SceneReader.h"
#include "platform/SceneScan.h"
#include "testing/RecordingDialogs.h"
#include "testing/Slowdown.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class DeepChainFileTest : public CogbenchTest {
  protected:
    static void SetUpTestSuite() {
        CogbenchTest::SetUpTestSuite();
        guardSceneReads();
    }
    static void TearDownTestSuite() { platform::setSceneReadPolicy({}); }
    suitetest::TempDir dir;
    suitetest::RecordingDialogs dialogs;
};

// n axles in the scene, each locked onto the one after it, in the order
// dragging allows (only a top axle locks on): the first onto the second,
// then that onto the third, and so on.
void lockChain(WorldInfo &world, int n) {
    WorldInfo::ChainUpdateHold hold(world);
    std::vector<Axle *> axles;
    for (int i = 0; i < n; i++) {
        Axle *axle = new Axle;
        axle->origin.setValue(0, 0, 0.01f * float(i));
        world.addPiece(axle);
        axles.push_back(axle);
    }
    for (int i = 0; i + 1 < n; i++)
        axles[size_t(i)]->follow(axles[size_t(i) + 1], FALSE);
}

// Whether the scene holds n axles, each following the next.
::testing::AssertionResult holdsChain(WorldInfo &world, int n) {
    SoSeparator *scene = world.scene;
    if (scene->getNumChildren() != n)
        return ::testing::AssertionFailure() << "the scene holds " << scene->getNumChildren() << " pieces";
    for (int i = 0; i < n; i++) {
        SoNode *node = scene->getChild(i);
        SoNode *next = i + 1 < n ? scene->getChild(i + 1) : nullptr;
        if (!node->isOfType(Axle::getClassTypeId()) || static_cast<Axle *>(node)->getLeader() != next)
            return ::testing::AssertionFailure() << "axle " << i << " does not follow the next";
    }
    return ::testing::AssertionSuccess();
}

// Moves the top of the chain; every follower takes its x and y.
::testing::AssertionResult followsTop(Axle *top, Axle *last) {
    top->origin.setValue(3, -2, top->origin.getValue()[2]);
    SbVec3f moved = last->origin.getValue();
    if (moved[0] == 3 && moved[1] == -2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the last follower is at " << moved[0] << " " << moved[1];
}

// Under Valgrind (fifty times slower) and in the sanitizer build (whose heap
// these scenes outgrow, Slowdown.h) the scenes are smaller.
bool reduced() { return suitetest::runSlowdown() > 1 || suitetest::sanitizedBuild; }

// What the program does on its deep stack, here on a stack of `bytes`.
void onStack(size_t bytes, const std::function<void()> &body) {
    platform::runOnDeepStack(
        [&] {
            body();
            return 0;
        },
        bytes);
}

} // namespace

TEST_F(DeepChainFileTest, ChainLockedFollowerFirstIsSavedAndOpensAgain) {
    // Longer than the usual reader's nesting allows; where memory is checked,
    // shorter: the same steps on the same code.
    const int n = reduced() ? 300 : platform::maxNesting + 200;
    const std::string file = dir.file("chain.iv");
    onStack(platform::DEEP_STACK_BYTES, [&] {
        {
            WorldInfo world;
            FileCommands commands(world, dialogs);
            lockChain(world, n);
            commands.fileNames = {file};
            ASSERT_TRUE(commands.writeSceneFile());
        }
        if (n > platform::maxNesting) {
            // The file is as deep as the chain is long: other programs' reads refuse it.
            platform::SceneReadPolicy cogbench = platform::sceneReadPolicy(), usual;
            platform::setSceneReadPolicy(usual);
            std::string error;
            EXPECT_EQ(platform::readSceneFile(file, error), nullptr);
            EXPECT_NE(error.find("nests deeper than"), std::string::npos) << error;
            platform::setSceneReadPolicy(cogbench);
        }
        WorldInfo world;
        FileCommands commands(world, dialogs);
        commands.openFileSelected(file);
        EXPECT_EQ(dialogs.shown, std::vector<std::string>());
        ASSERT_TRUE(holdsChain(world, n));
        EXPECT_TRUE(followsTop(static_cast<Axle *>(world.scene->getChild(n - 1)),
                               static_cast<Axle *>(world.scene->getChild(0))));
    });
}

// Each way a scene nests, at some depth d on a stack d / sceneNestingLevels
// of the program's (with room for a fixed start): a scene as deep as the
// reader allows then fits the program's stack, as stack use grows with the
// depth. Half the stack is kept back for drawing and picking in a window,
// which the headless actions here stand for.
TEST_F(DeepChainFileTest, ScenesAsDeepAsAllowedFitTheProgramsStack) {
    const int depth = reduced() ? 100 : 600;
    struct Case {
        const char *name;
        std::string open, leaf, close;
    } cases[] = {
        {"separators", "Separator { Translation { translation 0.001 0 0 } ", "Cube { }", "}"},
        {"groups of axles", "Group { Axle { } ", "Axle { }", "}"},
        {"a chain of leaders", "Axle { leadingAxle ", "Axle { }", "}"},
    };
    const size_t start = size_t(256) << 10;
    const size_t stack = start + size_t(double(platform::DEEP_STACK_BYTES / 2) * depth / sceneNestingLevels);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "#Inventor V2.1 ascii\n\nSeparator {\n";
        for (int i = 1; i < depth; i++)
            text += c.open + "\n";
        text += c.leaf + "\n";
        for (int i = 1; i < depth; i++)
            text += c.close;
        const std::string file = dir.write("deep.iv", text + "\n}\n");
        dialogs.shown.clear();
        onStack(stack, [&] {
            WorldInfo world;
            FileCommands commands(world, dialogs);
            commands.openFileSelected(file);
            ASSERT_EQ(dialogs.shown, std::vector<std::string>());
            // A move of the top of a chain reaches its last follower through every link.
            SoNode *first = world.scene->getChild(0);
            if (first->isOfType(Axle::getClassTypeId()) && static_cast<Axle *>(first)->getLeader()) {
                Axle *top = static_cast<Axle *>(first);
                while (top->getLeader())
                    top = top->getLeader();
                EXPECT_TRUE(followsTop(top, static_cast<Axle *>(first)));
            }
            SbViewportRegion viewport(400, 400);
            SoGetBoundingBoxAction bounds(viewport);
            bounds.apply(world.worldRoot);
            EXPECT_FALSE(bounds.getBoundingBox().isEmpty());
            SoCallbackAction callbacks;
            callbacks.apply(world.worldRoot);
            SoRayPickAction pick(viewport);
            pick.setRay(SbVec3f(0, 0, 10), SbVec3f(0, 0, -1));
            pick.apply(world.worldRoot);
            SoSearchAction search;
            search.setType(SoNode::getClassTypeId());
            search.setInterest(SoSearchAction::LAST);
            search.apply(world.scene);
            ASSERT_NE(search.getPath(), nullptr);
            commands.fileNames = {dir.file("again.iv")};
            ASSERT_TRUE(commands.writeSceneFile());
            commands.openFileSelected(dir.file("again.iv"));
            EXPECT_EQ(dialogs.shown, std::vector<std::string>());
        });
    }
}

// Past the depth cogbench allows, a scene is refused with the reason, before
// anything of it is built.
TEST_F(DeepChainFileTest, SceneDeeperThanAllowedIsRefusedWithTheReason) {
    std::string text = "#Inventor V2.1 ascii\n\n";
    for (int i = 0; i <= sceneNestingLevels; i++)
        text += "Group {\n";
    text += std::string(size_t(sceneNestingLevels) + 1, '}') + "\n";
    const std::string file = dir.write("too-deep.iv", text);
    WorldInfo world;
    FileCommands commands(world, dialogs);
    commands.openFileSelected(file);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].lines, (std::vector<std::string>{
                                           "Error reading file: " + file,
                                           file + ": it nests deeper than " + std::to_string(sceneNestingLevels) +
                                               " levels (line " + std::to_string(sceneNestingLevels + 3) + ")",
                                       }));
}
