// A save in the middle of a drag: the file holds the mechanism, not the
// drag (no handle written active), reads back as the same mechanism, and
// the drag goes on as if nothing had been saved.

#include "tests/DraggedPiece.h"
#include "tests/LinkPieces.h"

#include "pieces/Arrow.h"
#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "workspace/WorldInfo.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>

#include <functional>
#include <string>

namespace {

class SaveDuringDragTest : public CogbenchTest {};

// The first piece of a scene file, unreferenced.
MechPiece *pieceFrom(const char *text) {
    SoSeparator *scene = suitetest::readScene(text);
    scene->ref();
    MechPiece *piece = static_cast<MechPiece *>(scene->getChild(0));
    piece->ref();
    scene->unref();
    piece->unrefNoDelete();
    return piece;
}

// The handles whose drags re-wire their piece while they last.
TEST_F(SaveDuringDragTest, FileHoldsTheMechanismAndTheDragGoesOn) {
    const struct {
        const char *what;
        std::function<MechPiece *()> make;
        std::function<SoDragger *(SoBaseKit *)> handle; // pressed: active while the drag lasts
        float across; // where it is pressed, from the middle of its bounds to its right end (1)
    } cases[] = {
        {"axle shaft", [] { return new Axle; }, [](SoBaseKit *k) { return shaftOf(k, nullptr); }, 0},
        {"double strut knee", [] { return new DoubleStrut; },
         [](SoBaseKit *k) { return shaftOf(k, "strut1.endPointAxle"); }, 0},
        {"rigid strut end",
         [] { return pieceFrom("RigidStrut { originAxle Axle { origin 0 2 0 } endPointAxle Axle { origin 4 2 0 } }"); },
         [](SoBaseKit *k) { return shaftOf(k, "endPointAxle"); }, 0},
        // The tip's axle covers the middle of the sizer.
        {"arrow sizer", [] { return new Arrow; },
         [](SoBaseKit *k) { return static_cast<SoDragger *>(k->getPart("sizingDragger", FALSE)); }, 0.8f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same drag twice: with a save half way, and without.
        std::string mid, after[2];
        for (int saved = 0; saved < 2; saved++) {
            DraggedPiece d(c.make());
            SoDragger *handle = c.handle(d.piece);
            ASSERT_NE(handle, nullptr);
            const SbVec2s start = d.pixelOf(d.pointOf(handle, c.across));
            d.mouse->press(start[0], start[1]);
            ASSERT_TRUE(handle->isActive.getValue()) << "the press reached the handle";
            d.mouse->move(start[0] + 12, start[1] + 8);
            if (saved)
                mid = suitetest::writeScene(d.world.scene);
            d.mouse->move(start[0] + 30, start[1] + 20);
            d.mouse->release(start[0] + 30, start[1] + 20);
            after[saved] = suitetest::writeScene(d.world.scene);
        }
        EXPECT_EQ(after[1], after[0]) << "the saved drag went elsewhere";
        EXPECT_EQ(mid.find("isActive"), std::string::npos) << mid;
        EXPECT_EQ(mid.find("renderCaching"), std::string::npos) << mid;
        Held<SoSeparator> read(suitetest::readScene(mid));
        ASSERT_EQ(read->getNumChildren(), 1);
        SoBaseKit *back = static_cast<SoBaseKit *>(read->getChild(0));
        SoDragger *handle = c.handle(back);
        ASSERT_NE(handle, nullptr);
        EXPECT_FALSE(handle->isActive.getValue());
        EXPECT_EQ(suitetest::writeScene(read.get()), mid) << "read back as another mechanism";
    }
}

} // namespace
