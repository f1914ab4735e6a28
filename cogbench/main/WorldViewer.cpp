/*
 * Lets the examiner viewer do its usual work, then replaces the camera fit, the scene size or the
 * clipping planes by values taken from the table when the scene's own are out of reach. Each
 * override corrects what the base class has just set, so the base call must stay first. Without a
 * usable table box the base's result stands.
 */
#include "main/WorldViewer.h"

#include "workspace/TableTop.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SbBox.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <algorithm>
#include <cmath>

WorldViewer::WorldViewer(Widget parent, WorldInfo &w)
    : SoXtExaminerViewer(parent, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER), world(w) {}

SbBool WorldViewer::getTableBox(SbBox3f &box) {
    if (!world.tableTop)
        return FALSE;
    SoGetBoundingBoxAction bounds(getViewportRegion());
    bounds.apply(world.tableTop);
    box = bounds.getBoundingBox();
    return !box.isEmpty() && WorldInfo::isWithinReach(box);
}

void WorldViewer::setSceneGraph(SoNode *graph) {
    // The viewer fits a new camera to the graph and keeps that as home.
    SoXtExaminerViewer::setSceneGraph(graph);
    // Saved again only after a refit, or home would remain the view fitted to the oversized scene.
    if (fitToTable())
        saveHomePosition();
}

void WorldViewer::viewAll() {
    SoXtExaminerViewer::viewAll();
    fitToTable();
}

SbBool WorldViewer::fitToTable() {
    SbBox3f table;
    if (!getCamera() || world.areSceneBoundsUsable() || !getTableBox(table))
        return FALSE;
    getCamera()->viewAll(world.tableTop, getViewportRegion());
    return TRUE;
}

void WorldViewer::recomputeSceneSize() {
    SoXtExaminerViewer::recomputeSceneSize();
    // Seeking and dollying go at a pace set by this size.
    SbBox3f table;
    // A box whose coordinates all stay within largestBound has no side longer than twice that.
    if (!std::isfinite(sceneSize) || sceneSize > 2 * WorldInfo::largestBound)
        if (getTableBox(table)) {
            float dx, dy, dz;
            table.getSize(dx, dy, dz);
            sceneSize = std::max(dx, std::max(dy, dz));
        }
}

void WorldViewer::adjustCameraClippingPlanes() {
    SoXtExaminerViewer::adjustCameraClippingPlanes();
    SoCamera *camera = getCamera();
    SbBox3f table;
    const SbBox3f &all = autoClipBboxAction->getBoundingBox();
    if (!camera || !isAutoClipping() || all.isEmpty() || WorldInfo::isWithinReach(all) || !getTableBox(table))
        return;
    // The planes the viewer would set for the table alone: just around its
    // box along the line of sight.
    SbVec3f sight;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), sight);
    const SbVec3f eye = camera->position.getValue();
    const SbVec3f lo = table.getMin(), hi = table.getMax();
    float nearest = 0, farthest = 0;
    for (int corner = 0; corner < 8; corner++) {
        const SbVec3f p(corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]);
        const float along = (p - eye).dot(sight);
        nearest = corner ? std::min(nearest, along) : along;
        farthest = corner ? std::max(farthest, along) : along;
    }
    if (farthest <= 0)
        return; // the table is behind the eye
    // Margins of 1 %: a table 10 to 20 units ahead gives planes at 9.9 and 20.2. With the eye
    // above the table the nearest corner may lie behind it, a negative distance that a perspective
    // camera cannot take; the next step raises it to a fraction of the far one.
    farthest *= 1.01f;
    nearest = nearest > 0 ? nearest * 0.99f : nearest;
    if (camera->isOfType(SoPerspectiveCamera::getClassTypeId()))
        nearest = std::max(nearest, farthest * minimumNearPlane);
    // A field notifies even when set to the value it has, so an unchanged plane is left alone.
    if (camera->nearDistance.getValue() != nearest)
        camera->nearDistance = nearest;
    if (camera->farDistance.getValue() != farthest)
        camera->farDistance = farthest;
}
