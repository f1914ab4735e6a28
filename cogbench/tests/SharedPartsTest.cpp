// Parts that outlive their piece: a part that a file gives to two pieces,
// and a dragger that stays when the piece that listened to it goes. No
// callback into a piece that is gone may remain.

#include "tests/LinkPieces.h"
#include "tests/MouseDriver.h"

#include "pieces/Arrow.h"
#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "pieces/RigidStrutEngine.h"
#include "pieces/Wheel.h"
#include "workspace/WorldInfo.h"

#include <Inventor/draggers/SoDragger.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A press and a release at the middle of a view of `node` alone: on an
// axle, its shaft starts and finishes a drag.
void pressAndRelease(SoNode *node, const std::function<void()> &whilePressed = nullptr) {
    Held<SoSeparator> root;
    SoOrthographicCamera *camera = new SoOrthographicCamera;
    root->addChild(camera);
    root->addChild(node);
    SbViewportRegion region(200, 200);
    camera->viewAll(root.get(), region);
    MouseDriver mouse(root.get(), region);
    mouse.press(100, 100);
    if (whilePressed)
        whilePressed();
    mouse.release(100, 100);
}

class SharedPartsTest : public CogbenchTest {
  protected:
    void SetUp() override { world = std::make_unique<WorldInfo>(); }
    std::unique_ptr<WorldInfo> world;
};

const char twoStrutsOneEnd[] = "RigidStrut { endPointAxle DEF E Axle { origin 1 2 0 } }\n"
                               "RigidStrut { origin 0 4 0 originAxle Axle { origin 0 4 0 } endPointAxle USE E }\n";

// Read, each piece gets a part of its own; the pieces are where the file
// put them.
TEST_F(SharedPartsTest, PartSharedInAFileIsCopiedOnReading) {
    testing::internal::CaptureStderr();
    world->setScene(suitetest::readScene(twoStrutsOneEnd));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("a RigidStrut shares its part endPointAxle with another piece"), std::string::npos) << err;

    RigidStrut *first = childOf<RigidStrut>(world->scene, 0), *second = childOf<RigidStrut>(world->scene, 1);
    ASSERT_TRUE(first && second);
    Axle *firstEnd = axleAt(first, "endPointAxle"), *secondEnd = axleAt(second, "endPointAxle");
    ASSERT_TRUE(firstEnd && secondEnd);
    EXPECT_NE(firstEnd, secondEnd);
    EXPECT_EQ(positionOf(firstEnd), SbVec3f(1, 2, 0));
    EXPECT_EQ(positionOf(secondEnd), SbVec3f(1, 2, 0));
    EXPECT_EQ(world->axleList->getLength(), 4);

    // Each end now moves with its own strut only.
    axleAt(second, "originAxle")->origin.setValue(0, 5, 0);
    EXPECT_EQ(positionOf(firstEnd), SbVec3f(1, 2, 0));
    EXPECT_TRUE(closeTo(positionOf(secondEnd), SbVec3f(1, 3, 0))) << positionOf(secondEnd);
}

// A file may give one piece both halves of a double piece (or both axles
// of a strut): the second half gets a copy of its own, with a message, and
// each half then moves with its own end only.
TEST_F(SharedPartsTest, PieceHeldTwiceByOnePieceIsCopied) {
    const struct {
        const char *scene;
        const char *first, *second; // the parts given one piece
        const char *endAxle;        // drives the piece's endPoint
    } cases[] = {
        {"DoubleArrow { arrow1 DEF A Arrow { } arrow2 USE A }", "arrow1", "arrow2", "arrow2.originAxle"},
        {"Bell { arrow1 DEF A Arrow { } arrow2 USE A }", "arrow1", "arrow2", "arrow2.originAxle"},
        {"DoubleStrut { strut1 DEF S Strut { } strut2 USE S }", "strut1", "strut2", "strut2.endPointAxle"},
        {"Strut { originAxle DEF X Axle { } endPointAxle USE X }", "originAxle", "endPointAxle", "endPointAxle"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scene);
        testing::internal::CaptureStderr();
        world->setScene(suitetest::readScene(c.scene));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string said = std::string("holds one piece as both ") + c.first + " and " + c.second;
        EXPECT_EQ(suitetest::occurrences(err, said), 1) << err;

        MechPiece *piece = childOf<MechPiece>(world->scene, 0);
        ASSERT_NE(piece, nullptr);
        EXPECT_NE(piece->getPart(c.first, FALSE), piece->getPart(c.second, FALSE));
        std::vector<void *> listed;
        for (int i = 0; i < world->axleList->getLength(); i++)
            listed.push_back((*world->axleList)[i]);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(std::unique(listed.begin(), listed.end()), listed.end()) << "an axle listed twice";
        EXPECT_EQ(int(listed.size()), piece->getAxlePtrs()->getLength());

        const SbVec3f start = static_cast<SoSFVec3f *>(piece->getField("origin"))->getValue();
        Axle *end = axleAt(piece, c.endAxle);
        ASSERT_NE(end, nullptr);
        end->origin.setValue(5, 1, 0);
        EXPECT_TRUE(closeTo(static_cast<SoSFVec3f *>(piece->getField("endPoint"))->getValue(), SbVec3f(5, 1, 0)));
        EXPECT_EQ(piece->origin.getValue(), start) << "the other end moved with it";
        world->setScene(nullptr);
    }
}

// A file may reach one piece twice: USEd again at the top, or also given
// to another piece as a part. It is one piece: its axles are listed once,
// and they are the axles it holds (none freed by copying it from itself).
TEST_F(SharedPartsTest, PieceReachedTwiceIsListedOnce) {
    const struct {
        const char *what, *scene;
        const char *piece; // the piece reached twice
        const char *axlesFrom[2]; // the pieces whose axles are listed
    } cases[] = {
        {"used again at the top", "DEF P Wheel { } USE P", "P", {"P"}},
        {"used again in a group", "DEF P Strut { } Separator { USE P }", "P", {"P"}},
        {"then a part of a later piece", "DEF P Strut { } DEF D DoubleStrut { strut1 USE P }", "P", {"P", "D"}},
        {"a part of an earlier piece first", "DEF D DoubleStrut { strut1 DEF P Strut { } } USE P", "P", {"D"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        world->setScene(suitetest::readScene(c.scene));
        testing::internal::GetCapturedStderr();
        MechPiece *piece = static_cast<MechPiece *>(SoNode::getByName(c.piece));
        ASSERT_NE(piece, nullptr);
        std::vector<void *> expected;
        for (const char *owner : c.axlesFrom) {
            if (!owner)
                continue;
            SbPList *axles = static_cast<MechPiece *>(SoNode::getByName(owner))->getAxlePtrs();
            for (int i = 0; i < axles->getLength(); i++)
                expected.push_back((*axles)[i]);
        }
        std::vector<void *> listed;
        for (int i = 0; i < world->axleList->getLength(); i++)
            listed.push_back((*world->axleList)[i]);
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
        world->setScene(nullptr);
    }
}

// A piece that is also another's part, or in the scene twice: deleting it
// (or the piece holding it) leaves every axle still in the scene listed,
// once, for a piece still there, so locking still finds them; Undelete
// brings the piece back, its axles again listed once.
TEST_F(SharedPartsTest, DeletingASharedPieceLeavesTheOthersAxlesListed) {
    const struct {
        const char *scene;
        const char *deleted;
        std::vector<const char *> staying; // the pieces still in the scene
    } cases[] = {
        {"DEF D DoubleStrut { strut1 DEF P Strut { } } USE P", "P", {"D"}},
        {"DEF D DoubleStrut { strut1 DEF P Strut { } } USE P", "D", {"P"}},
        {"DEF P Wheel { } USE P", "P", {"P"}},
    };
    // The axles the named pieces hold, each once, and whether every listed
    // axle belongs to one of them.
    auto heldBy = [](const std::vector<const char *> &names) {
        std::vector<void *> axles;
        for (const char *name : names) {
            SbPList *held = static_cast<MechPiece *>(SoNode::getByName(name))->getAxlePtrs();
            for (int i = 0; i < held->getLength(); i++)
                axles.push_back((*held)[i]);
        }
        std::sort(axles.begin(), axles.end());
        axles.erase(std::unique(axles.begin(), axles.end()), axles.end());
        return axles;
    };
    auto listed = [this] {
        std::vector<void *> axles;
        for (int i = 0; i < world->axleList->getLength(); i++)
            axles.push_back((*world->axleList)[i]);
        std::sort(axles.begin(), axles.end());
        return axles;
    };
    auto ownersAre = [this](const std::vector<const char *> &names) {
        for (int i = 0; i < world->axleOwnerList->getLength(); i++)
            if (std::none_of(names.begin(), names.end(),
                             [&](const char *n) { return SoNode::getByName(n) == (*world->axleOwnerList)[i]; }))
                return false;
        return true;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ", deleting " + c.deleted);
        testing::internal::CaptureStderr();
        world->setScene(suitetest::readScene(c.scene));
        MechPiece *deleted = static_cast<MechPiece *>(SoNode::getByName(c.deleted));
        const int children = world->scene->getNumChildren();
        world->setCurrentPiece(deleted);
        world->deleteCurrentPiece();
        ASSERT_EQ(world->scene->getNumChildren(), children - 1);
        EXPECT_EQ(listed(), heldBy(c.staying));
        EXPECT_TRUE(ownersAre(c.staying));

        // A free axle dropped on a staying axle finds it (a shown one: a
        // double strut's hidden inner axle takes no lock).
        Axle *staying = nullptr;
        for (void *a : heldBy(c.staying))
            if (!staying && static_cast<Axle *>(a)->isShowingParts())
                staying = static_cast<Axle *>(a);
        ASSERT_NE(staying, nullptr);
        Axle *probe = new Axle;
        probe->origin = staying->origin.getValue();
        world->addPiece(probe);
        EXPECT_TRUE(probe->findAxleToFollow()) << "no listed axle where a staying one is";
        world->deletePiece(probe);

        world->undeletePiece();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(world->scene->getNumChildren(), children);
        EXPECT_EQ(world->scene->getChild(children - 1), deleted);
        std::vector<const char *> all = c.staying;
        all.push_back(c.deleted);
        EXPECT_EQ(listed(), heldBy(all));
        EXPECT_TRUE(ownersAre(all));
        world->setScene(nullptr);
    }
}

// The way it was found: delete the second strut, New, Undelete, press on
// the end axle the two shared.
TEST_F(SharedPartsTest, UndeletedPieceOfASharingFileDragsSafely) {
    testing::internal::CaptureStderr();
    world->setScene(suitetest::readScene(twoStrutsOneEnd));
    testing::internal::GetCapturedStderr();
    RigidStrut *second = childOf<RigidStrut>(world->scene, 1);
    ASSERT_NE(second, nullptr);
    world->setCurrentPiece(second);
    world->deleteCurrentPiece();
    world->setScene(nullptr);
    world->undeletePiece();
    ASSERT_EQ(world->scene->getNumChildren(), 1);

    bool dragging = false;
    pressAndRelease(axleAt(second, "endPointAxle"),
                    [&] { dragging = !second->getEngine()->isOffsetMode.getValue(); });
    EXPECT_TRUE(dragging) << "the press reached the strut";
    EXPECT_TRUE(second->getEngine()->isOffsetMode.getValue());
}

// Each piece that listens to a dragger it does not own alone takes its
// callbacks away when it goes, and when a part is replaced under it.
TEST_F(SharedPartsTest, PieceLeavesNoCallbackOnPartsThatOutliveIt) {
    struct Case {
        const char *what;
        std::function<SoBaseKit *()> make;
        std::function<SoNode *(SoBaseKit *)> part; // what stays, pressed after the piece has gone
    } cases[] = {
        {"rigid strut end", [] { return new RigidStrut; }, [](SoBaseKit *k) { return k->getPart("endPointAxle", 0); }},
        {"double strut knee", [] { return new DoubleStrut; },
         [](SoBaseKit *k) { return k->getPart("strut1.endPointAxle", 0); }},
        {"arrow sizer", [] { return new Arrow; }, [](SoBaseKit *k) { return k->getPart("sizingDragger", 0); }},
        {"wheel sizer", [] { return new Wheel; }, [](SoBaseKit *k) { return k->getPart("sizingRing", 0); }},
        {"axle shaft", [] { return new Axle; },
         [](SoBaseKit *k) -> SoNode * { return static_cast<Axle *>(k)->getShaftDragger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SoBaseKit *piece = c.make();
        piece->ref();
        SoNode *part = c.part(piece);
        ASSERT_NE(part, nullptr);
        part->ref();
        piece->unref(); // gone; its part stays
        // A callback left behind would run on the freed piece (the
        // sanitizer and memory checker builds catch it).
        pressAndRelease(part);
        part->unref();
    }
}

} // namespace
