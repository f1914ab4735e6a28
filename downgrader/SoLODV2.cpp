/*
 * Replaces a LOD's distance ranges by screen areas. In the counting pass write() moves the
 * children into a LevelOfDetail, measures them in world space and derives one area from each
 * range; later passes find alternateRep set and only write.
 */
#include "SoLODV2.h"

#include "PathMatrixCache.h"

#include <Inventor/SbBox.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOutput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoLevelOfDetail.h>

#include <cmath>

SO_NODE_SOURCE(SoLODV2);

void SoLODV2::initClass() {
    SO__NODE_INIT_CLASS(SoLODV2, "LOD", SoLOD);
    SoType::overrideType(SoLOD::getClassTypeId(), &SoLODV2::createInstance);
}

SoLODV2::SoLODV2() {
    SO_NODE_CONSTRUCTOR(SoLODV2);
    SO_NODE_ADD_FIELD(alternateRep, (NULL));
}

SoLODV2::~SoLODV2() {}

void SoLODV2::write(SoWriteAction *action) {
    SoOutput *out = action->getOutput();
    if (out->getStage() == SoOutput::COUNT_REFS && alternateRep.isDefault()) {
        SoLevelOfDetail *detail = new SoLevelOfDetail;
        alternateRep.setValue(detail);
        // Adding the children before clearing this node keeps them referenced throughout the move.
        // Clearing it keeps them from being written under both nodes.
        for (int i = 0; i < getNumChildren(); i++)
            detail->addChild(getChild(i));
        removeAllChildren();

        SbMatrix model = PathMatrixCache::forWriting().modelMatrix(action->getCurPath());

        SoGetBoundingBoxAction *boxAction = new SoGetBoundingBoxAction(SbViewportRegion(100, 100));
        boxAction->apply(detail);
        // This box is in the LOD's own space, so the model matrix of the current path must still
        // be applied.
        SbBox3f box = boxAction->getXfBoundingBox().project();
        box.transform(model);

        // A quarter of the box diagonal seen through a 45-degree view in a
        // 1024-pixel window: the area the version-2.0 LevelOfDetail compares.
        // In double: the squares of a large box's extents overflow a float.
        double radius = 0;
        if (!box.isEmpty()) {
            SbVec3f lo = box.getMin(), hi = box.getMax();
            double hx = ((double)hi[0] - lo[0]) * 0.5;
            double hy = ((double)hi[1] - lo[1]) * 0.5;
            double hz = ((double)hi[2] - lo[2]) * 0.5;
            // The terms are half extents: a 4 x 4 x 2 box gives 2, 2 and 1, a root of 3 and a
            // radius of 1.5.
            radius = 0.5 * std::sqrt(hx * hx + hy * hy + hz * hz);
        }
        const double pi = 3.14159265358979323846;
        const float largest = 3.4028235e38f;
        // The tangent of 22.5 degrees, half the view angle.
        float t = (float)std::tan(0.39269908169872414);
        for (int i = 0; i < range.getNum(); i++) {
            float r = range[i];
            float area;
            // A zero range would divide by zero below.
            if (r == 0) {
                area = largest;
            } else {
                // With radius 1.5 and range 10, k is 768 / 4.142, about 185.4, and the area about
                // 108,000 pixels.
                double k = (512.0 * radius) / (double)(t * r);
                double whole = pi * k * k;
                // A file cannot say "inf": an area beyond every screen is the largest.
                area = std::isfinite(whole) && whole < largest ? (float)whole : largest;
            }
            detail->screenArea.set1Value(i, area);
        }
        delete boxAction;
    }
    SoGroup::write(action);
}
