#ifndef COGBENCH_TESTS_DRAGGED_PIECE_H
#define COGBENCH_TESTS_DRAGGED_PIECE_H

// A piece in a world, seen from the front, whose handles are dragged with
// real mouse events as a viewer delivers them.

#include "tests/LinkPieces.h"
#include "tests/MouseDriver.h"

#include "pieces/MechPiece.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SbLinear.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include <memory>

// The shaft of the kit itself (an axle), or of its axle at path.
inline SoDragger *shaftOf(SoBaseKit *kit, const char *path) {
    Axle *axle = path ? axleAt(kit, path) : static_cast<Axle *>(kit);
    return axle ? axle->getShaftDragger() : nullptr;
}

// One piece in a world, seen from the front, dragged with real mouse events
// from the pixel of a point of the piece.
struct DraggedPiece {
    explicit DraggedPiece(MechPiece *piece) : piece(piece), region(300, 300) {
        world.addPiece(piece);
        camera = new SoOrthographicCamera;
        root->addChild(camera);
        root->addChild(world.scene);
        camera->viewAll(root.get(), region);
        mouse = std::make_unique<MouseDriver>(root.get(), region);
    }
    // A point of a part's bounds, in the world: their middle moved the
    // given share of the way to their right end.
    SbVec3f pointOf(SoNode *part, float across) const {
        SoSearchAction search;
        search.setNode(part);
        SoBaseKit::setSearchingChildren(TRUE);
        search.apply(root.get());
        SoBaseKit::setSearchingChildren(FALSE);
        SoGetBoundingBoxAction bounds(region);
        if (search.getPath())
            bounds.apply(search.getPath());
        const SbBox3f box = bounds.getBoundingBox();
        return box.getCenter() + SbVec3f(across * (box.getMax()[0] - box.getMin()[0]) / 2, 0, 0);
    }
    SbVec2s pixelOf(const SbVec3f &point) const {
        SbVec3f screen;
        camera->getViewVolume(1).projectToScreen(point, screen);
        return SbVec2s(short(screen[0] * 300), short(screen[1] * 300));
    }
    WorldInfo world;
    MechPiece *piece;
    SbViewportRegion region;
    Held<SoSeparator> root;
    SoOrthographicCamera *camera;
    std::unique_ptr<MouseDriver> mouse;
};

#endif
