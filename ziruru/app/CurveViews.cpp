#include "ziruru/app/CurveViews.h"

#include "linemanip/EditorView.h"
#include "linemanip/LineManip.h"
#include "platform/SceneReader.h"
#include "platform/StartFolder.h"
#include "ziruru/ClosingSegment.h"
#include "ziruru/GeneralizedCylinder.h"
#include "ziruru/SceneEditors.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

LineManip2 *profileLineManip = nullptr;
LineManip2 *crossSectionLineManip = nullptr;
LineManip2 *spineLineManip = nullptr;
LineManip2 *twistLineManip = nullptr;

// Grids of lines every 0.5 from -15 to 15 (the profile's only at x >= 0),
// just behind the drawing plane, and the axes in dark red on it.
std::string gridScene(const char *plane) {
    const bool profile = std::strcmp(plane, "profile") == 0, xz = std::strcmp(plane, "xz") == 0;
    std::string s = "#Inventor V2.0 ascii\n"
                    "Separator { PickStyle { style UNPICKABLE } LightModel { model BASE_COLOR }\n"
                    "  NormalBinding { value DEFAULT } BaseColor { rgb 0.2 0.2 0.2 }\n";
    if (xz) {
        s += "  Array { numElements1 61 separation1 0.5 0 0 origin CENTER\n"
             "    Coordinate3 { point [ 0 -0.00001 -15, 0 -0.00001 15 ] } LineSet { numVertices 2 } }\n"
             "  Array { numElements1 61 separation1 0 0 0.5 origin CENTER\n"
             "    Coordinate3 { point [ -15 -0.00001 0, 15 -0.00001 0 ] } LineSet { numVertices 2 } }\n"
             "  BaseColor { rgb 0.4 0 0 } DrawStyle { lineWidth 2 }\n"
             "  Coordinate3 { point [ -15 0 0, 15 0 0, 0 0 -15, 0 0 15 ] } LineSet { numVertices [ 2, 2 ] }\n";
    } else {
        s += profile ? "  Array { numElements1 31 separation1 0.5 0 0 origin FIRST\n"
                     : "  Array { numElements1 61 separation1 0.5 0 0 origin CENTER\n";
        s += "    Coordinate3 { point [ 0 -15 -0.00001, 0 15 -0.00001 ] } LineSet { numVertices 2 } }\n"
             "  Array { numElements1 61 separation1 0 0.5 0 origin CENTER\n";
        s += profile ? "    Coordinate3 { point [ 0 0 -0.00001, 15 0 -0.00001 ] } LineSet { numVertices 2 } }\n"
                     : "    Coordinate3 { point [ -15 0 -0.00001, 15 0 -0.00001 ] } LineSet { numVertices 2 } }\n";
        s += "  BaseColor { rgb 0.4 0 0 }\n"
             "  Coordinate3 { point [ -15 0 0, 15 0 0, 0 -15 0, 0 15 0 ] } LineSet { numVertices [ 2, 2 ] }\n";
    }
    return s + "}\n";
}

std::string documentFolder; // of the file the document was read from or is saved to

SoNode *readGrid(const char *fileName, const char *plane) {
    // The grid file is optional; the first found of the one beside the
    // document's file, the one where the user started and the one in the
    // working folder is read. Without one, or when it does not read, the
    // built-in grid serves, with no message of our own.
    std::vector<std::string> places;
    if (!documentFolder.empty())
        places.push_back(documentFolder + "/" + fileName);
    places.push_back(platform::fromStartFolder(fileName));
    places.push_back(fileName);
    for (const std::string &place : places)
        if (access(place.c_str(), R_OK) == 0) {
            std::string reason;
            if (SoSeparator *grid = platform::readSceneFile(place, reason)) {
                // The view's own editor is the only one that edits its curve.
                replaceEditorsIn(grid);
                return grid;
            }
            break;
        }
    const std::string text = gridScene(plane);
    SoInput in;
    in.setBuffer(const_cast<char *>(text.data()), text.size());
    SoSeparator *grid = new SoSeparator;
    SoNode *node = nullptr;
    while (SoDB::read(&in, node) && node)
        grid->addChild(node);
    return grid;
}

SoSeparator *createLineGraphCommon(SoPerspectiveCamera *&camera, LineManip2 *&manip, Widget widget,
                                   const char *gridFile, const char *plane) {
    SoSeparator *root = new SoSeparator;
    root->ref();
    camera = new SoPerspectiveCamera;
    camera->nearDistance = 0.5f;
    camera->farDistance = 10;
    camera->focalDistance = 5;
    camera->heightAngle = 1.04f;
    root->addChild(camera);
    root->addChild(readGrid(gridFile, plane));

    if (manip && widget)
        stopHidingHilightsOnLeave(widget, manip);
    manip = new LineManip2;
    manip->setHilightSize(0.1f);
    root->addChild(makeEditorGroup(manip));
    if (widget)
        hideHilightsOnLeave(widget, manip);
    root->unrefNoDelete();
    return root;
}

// Binds the view's editor to the curve, and shows the segment that closes
// it where the ziruru sweeps it closed without the curve repeating its first
// point. One closing segment per view, for the life of the program.
void editCurve(SoSeparator *view, LineManip2 *&manip, GeneralizedCylinder *ziruru, const char *part,
               SoSFShort GeneralizedCylinder::*closed) {
    manip->setCoordinate3(ziruru ? static_cast<SoCoordinate3 *>(ziruru->getPart(part, TRUE)) : nullptr);
    static ClosingSegment *const segments = new ClosingSegment[4]; // never torn down at exit
    static const char *parts[4] = {"profileCoords", "crossSectionCoords", "spineCoords", "twistCoords"};
    for (int i = 0; i < 4; i++)
        if (std::strcmp(parts[i], part) == 0) {
            segments[i].follow(ziruru, part, closed);
            // Beside the editor, in its colours: the editor's group is the
            // view's last child.
            static_cast<SoGroup *>(view->getChild(view->getNumChildren() - 1))->addChild(segments[i].getRoot());
        }
}

void clearPoints(LineManip2 *manip) {
    if (manip && manip->getCoordinate3())
        manip->getCoordinate3()->point.deleteValues(0);
}

// Points round a circle, or part of one, set with one notification.
void setArc(LineManip2 *manip, int count, float sweep, bool inXZ) {
    if (!manip || !manip->getCoordinate3())
        return;
    SoMFVec3f &points = manip->getCoordinate3()->point;
    points.enableNotify(FALSE);
    points.deleteValues(0);
    points.insertSpace(0, count);
    for (int i = 0; i < count; i++) {
        const float a = (float(i) / float(count - 1)) * sweep;
        points.set1Value(i, inXZ ? SbVec3f(std::cos(a), 0, std::sin(a)) : SbVec3f(std::cos(a), std::sin(a), 0));
    }
    points.enableNotify(TRUE);
    points.touch();
}

} // namespace

void setGridFolderOf(const std::string &documentFile) {
    const size_t slash = documentFile.rfind('/');
    documentFolder = slash == std::string::npos ? "" : documentFile.substr(0, slash == 0 ? 1 : slash);
}

SoSeparator *createProfileGraph(Widget widget, GeneralizedCylinder *ziruru) {
    SoPerspectiveCamera *camera = nullptr;
    SoSeparator *root = createLineGraphCommon(camera, profileLineManip, widget, "ProfileGrid.iv", "profile");
    camera->position.setValue(3, 0, 5);
    editCurve(root, profileLineManip, ziruru, "profileCoords", &GeneralizedCylinder::profileClosed);
    return root;
}

SoSeparator *createCrossSectionGraph(Widget widget, GeneralizedCylinder *ziruru) {
    SoPerspectiveCamera *camera = nullptr;
    SoSeparator *root = createLineGraphCommon(camera, crossSectionLineManip, widget, "GridXY.iv", "xz");
    // Looking down -y, with -z up.
    camera->position.setValue(0, 5, 0);
    camera->orientation.setValue(SbVec3f(1, 0, 0), -1.57079f);
    crossSectionLineManip->setPlaneNormal(SbVec3f(0, 1, 0));
    editCurve(root, crossSectionLineManip, ziruru, "crossSectionCoords", &GeneralizedCylinder::crossSectionClosed);
    return root;
}

SoSeparator *createSpineGraph(Widget widget, GeneralizedCylinder *ziruru) {
    SoPerspectiveCamera *camera = nullptr;
    SoSeparator *root = createLineGraphCommon(camera, spineLineManip, widget, "Grid.iv", "xy");
    camera->position.setValue(0, 0, 5);
    editCurve(root, spineLineManip, ziruru, "spineCoords", &GeneralizedCylinder::spineClosed);
    return root;
}

SoSeparator *createTwistGraph(Widget widget, GeneralizedCylinder *ziruru) {
    SoPerspectiveCamera *camera = nullptr;
    SoSeparator *root = createLineGraphCommon(camera, twistLineManip, widget, "Grid.iv", "xy");
    camera->position.setValue(0, 0, 5);
    editCurve(root, twistLineManip, ziruru, "twistCoords", &GeneralizedCylinder::twistClosed);
    return root;
}

void clearProfilePoints() { clearPoints(profileLineManip); }
void clearCrossSectionPoints() { clearPoints(crossSectionLineManip); }
void clearSpinePoints() { clearPoints(spineLineManip); }
void clearTwistPoints() { clearPoints(twistLineManip); }

void makeReverseSection() {
    if (!crossSectionLineManip || !crossSectionLineManip->getCoordinate3())
        return;
    SoMFVec3f &points = crossSectionLineManip->getCoordinate3()->point;
    for (int i = 0, j = points.getNum() - 1; i < j; i++, j--) {
        const SbVec3f first = points[i], last = points[j];
        points.set1Value(i, last);
        points.set1Value(j, first);
    }
}

void makeCircularSection() { setArc(crossSectionLineManip, 35, 6.28318f, true); }
void makeCircularSpine() { setArc(spineLineManip, 50, 6.28318f, false); }
void makeSemiCircularSpine() { setArc(spineLineManip, 50, 3.14159f, false); }
