/*
 * Builds the profile editor's scene and ties it to the surface. Edits change the points of the
 * editor's coordinate node, a sensor on that node fires, and its callback hands the points to
 * createSurface. The callback and clearPoints reach the editor through one file-level pointer,
 * which createProfileGraph sets; a second call would turn both to the newer editor.
 */
#include "turnery/ProfileGraph.h"

#include "linemanip/EditorView.h"
#include "linemanip/LineManip.h"
#include "turnery/RevolutionSurface.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <cstring>

namespace {

LineManip2 *profileEditor = nullptr;

// Grid lines every 0.1 from -0.9 to 0.9 both ways, and the axes in dark red.
const char GRID_SCENE[] = "#Inventor V2.0 ascii\n"
                          "Separator {\n"
                          "  PickStyle { style UNPICKABLE }\n"
                          "  LightModel { model BASE_COLOR }\n"
                          "  BaseColor { rgb 0.2 0.2 0.2 }\n"
                          "  Array { numElements1 19 separation1 0.1 0 0 origin CENTER\n"
                          "    Coordinate3 { point [ 0 -1 0, 0 1 0 ] } LineSet { numVertices 2 } }\n"
                          "  Array { numElements1 19 separation1 0 0.1 0 origin CENTER\n"
                          "    Coordinate3 { point [ -1 0 0, 1 0 0 ] } LineSet { numVertices 2 } }\n"
                          "  BaseColor { rgb 0.4 0.0 0.0 }\n"
                          "  Coordinate3 { point [ -1 0 0, 1 0 0, 0 -1 0, 0 1 0 ] }\n"
                          "  LineSet { numVertices [ 2, 2 ] }\n"
                          "}\n";

void profileChangedCB(void *data, SoSensor *) {
    static_cast<RevolutionSurface *>(data)->createSurface(&profileEditor->getCoordinate3()->point);
}

} // namespace

SoSeparator *createProfileGraph(Widget widget, RevolutionSurface *surface) {
    SoSeparator *root = new SoSeparator;
    // Held while the scene is put together, so that a passing ref and unref cannot delete it;
    // unrefNoDelete at the end returns it with a count of zero for the caller to ref.
    root->ref();

    SoOrthographicCamera *camera = new SoOrthographicCamera;
    // The camera looks down -z from z = 1, so clip distances 0.5 to 1.5 keep z from 0.5 to -0.5,
    // with the profile's plane z = 0 in the middle.
    camera->position.setValue(0.5f, 0, 1);
    camera->nearDistance = 0.5f;
    camera->farDistance = 1.5f;
    camera->focalDistance = 1;
    camera->height = 1;
    root->addChild(camera);

    // The grid is our own text, but it goes through the toolkit's reader
    // all the same; it takes no outside input.
    SoInput in;
    in.setBuffer(const_cast<char *>(GRID_SCENE), std::strlen(GRID_SCENE));
    SoNode *grid = nullptr;
    if (SoDB::read(&in, grid) && grid) {
        root->addChild(grid);
        if (grid->isOfType(SoSeparator::getClassTypeId())) {
            // The grid does not change after this, so its caches stay valid while the polyline
            // beside it is edited.
            static_cast<SoSeparator *>(grid)->renderCaching = SoSeparator::ON;
            static_cast<SoSeparator *>(grid)->boundingBoxCaching = SoSeparator::ON;
        }
    }

    profileEditor = new LineManip2;
    profileEditor->setHilightSize(0.02f);
    root->addChild(makeEditorGroup(profileEditor));

    // A node sensor is delayed by default: several changes in a row can end in one rebuild.
    SoNodeSensor *sensor = new SoNodeSensor(profileChangedCB, surface);
    sensor->attach(profileEditor->getCoordinate3());

    // The start shape: a short cylinder of radius 0.5.
    SoMFVec3f &points = profileEditor->getCoordinate3()->point;
    const SbVec3f seed[2] = {{0.5f, 0.2f, 0}, {0.5f, -0.2f, 0}};
    points.setValues(0, 2, seed);
    surface->createSurface(&points);

    hideHilightsOnLeave(widget, profileEditor);
    root->unrefNoDelete();
    return root;
}

void clearPoints() {
    // Deleting from index 0 takes all the points; the sensor then rebuilds from an empty profile.
    if (profileEditor)
        profileEditor->getCoordinate3()->point.deleteValues(0);
}
