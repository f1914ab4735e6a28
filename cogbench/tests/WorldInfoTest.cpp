/*
 * Checks how a WorldInfo keeps its scene, its parallel lists of axles and owners, its current
 * piece and its deleted pieces in step while scenes are swapped and pieces are added, deleted,
 * restored and clicked. SetUp gives every test a fresh world, which the test then drives through
 * small scenes of probe links. For the lists, pairs() reads what the world holds and pairsOf()
 * builds what it should hold from the links themselves, so the two vectors compare by pointer and
 * by order. The mouse test goes through a real event action, with a camera placed above the
 * world's root.
 */
#include "tests/CogbenchFixture.h"
#include "tests/ProbePieces.h"
#include "workspace/WorldInfo.h"

#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>

class WorldInfoTest : public CogbenchTest {
  protected:
    static void SetUpTestSuite() {
        // A static method hides the base's one instead of overriding it, so without this call the
        // base's own set-up would not run for this suite.
        CogbenchTest::SetUpTestSuite();
        registerProbePieces();
    }
    void SetUp() override { world = new WorldInfo; }
    void TearDown() override { delete world; }

    // FALSE asks the kit not to build a missing part, so looking up an axle never changes the link
    // under test.
    static SoNode *axleOf(ProbeLink *link, const char *part) { return link->getPart(part, FALSE); }

    // The world's two lists as (axle, owner) pairs.
    std::vector<std::pair<void *, void *>> pairs() const {
        // The lists are parallel: entry i of one belongs to entry i of the other. EXPECT is used
        // because ASSERT cannot return from a function that yields a value.
        EXPECT_EQ(world->axleList->getLength(), world->axleOwnerList->getLength());
        std::vector<std::pair<void *, void *>> result;
        for (int i = 0; i < world->axleList->getLength(); i++)
            result.push_back({(*world->axleList)[i], (*world->axleOwnerList)[i]});
        return result;
    }
    // Each link gives its origin axle first and then its end axle, so two links make four pairs; a
    // world that listed them in another order would fail the comparison.
    static std::vector<std::pair<void *, void *>> pairsOf(std::initializer_list<ProbeLink *> links) {
        std::vector<std::pair<void *, void *>> result;
        for (ProbeLink *l : links) {
            result.push_back({axleOf(l, "originAxle"), l});
            result.push_back({axleOf(l, "endAxle"), l});
        }
        return result;
    }

    WorldInfo *world = nullptr;
};

TEST_F(WorldInfoTest, NewWorld) {
    EXPECT_TRUE(world->isSceneEmpty());
    EXPECT_EQ(world->worldLight->direction.getValue(), SbVec3f(2, -1, -3));
    ASSERT_EQ(world->worldRoot->getNumChildren(), 5);
    EXPECT_EQ(world->worldRoot->getChild(4), world->sceneAndShadow);
    EXPECT_EQ(world->sceneAndShadow->getChild(0), world->scene);
    EXPECT_EQ(world->currentPiece, nullptr);
    // An empty scene still yields a usable box, 4 units along each side and standing on y = 0.
    SbBox3f *bounds = world->getSceneBounds(FALSE);
    EXPECT_EQ(bounds->getMin(), SbVec3f(-2, 0, -2));
    EXPECT_EQ(bounds->getMax(), SbVec3f(2, 4, 2));
}

TEST_F(WorldInfoTest, SetSceneListsEveryAxleInSceneOrder) {
    SoSeparator *scene = new SoSeparator;
    ProbeLink *first = new ProbeLink, *second = new ProbeLink;
    SoGroup *group = new SoGroup; // pieces nested in groups count too
    scene->addChild(first);
    scene->addChild(new SoCube);
    group->addChild(second);
    scene->addChild(group);

    world->setScene(scene);
    EXPECT_EQ(pairs(), pairsOf({first, second}));
    EXPECT_EQ(first->getWorld(), world);
    EXPECT_EQ(static_cast<ProbeAxle *>(axleOf(second, "endAxle"))->getWorld(), world);
    EXPECT_FALSE(world->isSceneEmpty());

    // The same scene again: nothing is recomputed.
    world->axleList->truncate(0);
    world->axleOwnerList->truncate(0);
    world->setScene(scene);
    // A rescan would have brought the four pairs back into the emptied lists.
    EXPECT_TRUE(pairs().empty());

    // A null scene is replaced by an empty one, which must also take the old scene's place under
    // sceneAndShadow.
    world->setScene(nullptr);
    ASSERT_NE(world->scene, nullptr);
    EXPECT_TRUE(world->isSceneEmpty());
    EXPECT_EQ(world->sceneAndShadow->getChild(0), world->scene);
}

TEST_F(WorldInfoTest, DeleteAndUndeleteKeepTheListsExact) {
    ProbeLink *a = new ProbeLink, *b = new ProbeLink, *c = new ProbeLink;
    for (ProbeLink *p : {a, b, c}) {
        world->addPiece(p);
        p->setWorld(world);
    }
    world->addPiece(new SoCube); // not a piece: no axles, no harm
    EXPECT_EQ(pairs(), pairsOf({a, b, c}));

    world->setCurrentPiece(b);
    world->deleteCurrentPiece();
    // Deleting the middle piece shows that both lists close the gap together; a and c keep their
    // own owners.
    EXPECT_EQ(pairs(), pairsOf({a, c}));
    EXPECT_EQ(world->scene->findChild(b), -1);
    EXPECT_EQ(world->deletedPieces->getLength(), 1);
    EXPECT_EQ(world->currentPiece, nullptr);
    EXPECT_EQ(static_cast<ProbeAxle *>(axleOf(b, "originAxle"))->undoDependencyCalls, 1);

    // A second Delete has nothing to delete and stacks nothing.
    world->deleteCurrentPiece();
    EXPECT_EQ(world->deletedPieces->getLength(), 1);

    world->undeletePiece();
    // A restored piece goes to the end, not back to its old place between a and c.
    EXPECT_EQ(pairs(), pairsOf({a, c, b}));
    EXPECT_EQ(world->scene->getChild(world->scene->getNumChildren() - 1), b);
    EXPECT_EQ(world->currentPiece, b);
    EXPECT_EQ(world->deletedPieces->getLength(), 0);
    EXPECT_GT(b->getRefCount(), 0);

    world->undeletePiece(); // empty stack
    EXPECT_EQ(pairs(), pairsOf({a, c, b}));
}

TEST_F(WorldInfoTest, DeletedPieceSurvivesANewSceneAndCurrentPieceIsCleared) {
    ProbeLink *piece = new ProbeLink;
    world->addPiece(piece);
    world->setCurrentPiece(piece);
    world->deleteCurrentPiece();

    ProbeLink *other = new ProbeLink;
    world->addPiece(other);
    world->setCurrentPiece(other);
    world->setScene(new SoSeparator); // releases `other` with the old scene
    EXPECT_EQ(world->currentPiece, nullptr);
    world->deleteCurrentPiece(); // must not touch the freed piece
    // Still 1: with no current piece the second delete stacked nothing, so only `piece` waits
    // there.
    EXPECT_EQ(world->deletedPieces->getLength(), 1);

    world->undeletePiece();
    // The piece returns to the scene that is current now, not to the one it was deleted from.
    EXPECT_EQ(world->scene->getNumChildren(), 1);
    EXPECT_EQ(world->scene->getChild(0), piece);
    EXPECT_EQ(pairs(), pairsOf({piece}));
}

TEST_F(WorldInfoTest, DeleteFindsNestedPiecesButNotStrangers) {
    SoSeparator *scene = new SoSeparator;
    SoGroup *group = new SoGroup;
    ProbeLink *nested = new ProbeLink;
    group->addChild(nested);
    scene->addChild(group);
    world->setScene(scene);

    ProbeLink *stranger = new ProbeLink;
    // A new node has a count of zero, so a passing ref and unref could destroy it; this reference
    // holds it until the checks are done.
    stranger->ref();
    EXPECT_FALSE(world->deletePiece(stranger));
    EXPECT_FALSE(world->deletePiece(world->scene)); // the scene itself has no parent here
    EXPECT_EQ(pairs(), pairsOf({nested}));

    EXPECT_TRUE(world->deletePiece(nested));
    // The piece is taken out of its direct parent, the group, which itself stays in the scene.
    EXPECT_EQ(group->getNumChildren(), 0);
    EXPECT_TRUE(pairs().empty());
    stranger->unref();
}

TEST_F(WorldInfoTest, SceneBoundsWithContents) {
    SoSeparator *scene = new SoSeparator;
    SoCube *cube = new SoCube; // 2 x 2 x 2 about the origin
    scene->addChild(cube);
    world->setScene(scene);
    SbBox3f *bounds = world->getSceneBounds(FALSE);
    // The box fits the cube alone; had the empty scene's default been merged in, the top would be
    // at y = 4.
    EXPECT_EQ(bounds->getMin(), SbVec3f(-1, -1, -1));
    EXPECT_EQ(bounds->getMax(), SbVec3f(1, 1, 1));
}

TEST_F(WorldInfoTest, MousePressOnAPieceMakesItCurrent) {
    // Two pieces with a cube each, seen from the front.
    ProbeLink *left = new ProbeLink, *right = new ProbeLink;
    left->setPart("shape", new SoCube);
    right->setPart("shape", new SoCube);
    SoTransform *shift = new SoTransform;
    // Standing between the two links, the shift moves only the right one, to a centre of x = 3.
    shift->translation.setValue(3, 0, 0);
    SoSeparator *scene = new SoSeparator;
    scene->addChild(left);
    scene->addChild(shift);
    scene->addChild(right);
    world->setScene(scene);

    SoSeparator *root = new SoSeparator;
    root->ref();
    SoOrthographicCamera *camera = new SoOrthographicCamera;
    camera->position.setValue(1.5f, 0, 10);
    camera->height = 8;
    // The camera must come before the world, since traversal runs in child order and the pick
    // needs the view already set.
    root->addChild(camera);
    root->addChild(world->worldRoot);

    SbViewportRegion viewport(400, 400);
    // Positions are fractions of the 400-pixel window: 0.3125 is pixel 125, and -2.5 + 0.3125 * 8
    // = 0, the left cube's centre; 0.6875 likewise gives x = 3, the right one's.
    auto press = [&](float fx, float fy, SoMouseButtonEvent::State state = SoMouseButtonEvent::DOWN) {
        SoMouseButtonEvent event;
        event.setButton(SoMouseButtonEvent::BUTTON1);
        event.setState(state);
        event.setPosition(SbVec2s(short(fx * 400), short(fy * 400)));
        SoHandleEventAction action(viewport);
        action.setEvent(&event);
        action.apply(root);
    };
    // The camera shows x from -2.5 to 5.5: the left cube spans -1..1, the right 2..4.
    press(0.3125f, 0.5f);
    EXPECT_EQ(world->currentPiece, left);
    press(0.6875f, 0.5f, SoMouseButtonEvent::UP); // a release changes nothing
    EXPECT_EQ(world->currentPiece, left);
    press(0.6875f, 0.5f);
    EXPECT_EQ(world->currentPiece, right);
    press(0.5f, 0.95f); // empty space
    // A press that hits nothing keeps the current piece. It landed at x = 1.5, in the gap between
    // the cubes, and at y = -4 + 0.95 * 8 = 3.6, above their tops at 1.
    EXPECT_EQ(world->currentPiece, right);
    root->unref();
}
