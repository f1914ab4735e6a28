#include "linemanip/LineManip.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/details/SoPointDetail.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/projectors/SbLineProjector.h>
#include <Inventor/projectors/SbPlaneProjector.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <cmath>

SO_NODE_SOURCE(LineManip2);

namespace {

const SbColor LOCATE_COLOUR(0.5f, 0.5f, 0.5f);
const SbColor ACTIVE_COLOUR(0.9f, 0.9f, 0.9f);

const int32_t CROSS_STROKES[4] = {2, 2, 2, 2};
const SbVec3f CROSS_POINTS[8] = {{0.25f, 0, 0}, {1, 0, 0},     {0, 0.25f, 0}, {0, 1, 0},
                                 {-0.25f, 0, 0}, {-1, 0, 0},   {0, -0.25f, 0}, {0, -1, 0}};
const float D = 0.70710677f;
const SbVec3f RING_POINTS[9] = {{1, 0, 0},  {D, D, 0},   {0, 1, 0},  {-D, D, 0}, {-1, 0, 0},
                                {-D, -D, 0}, {0, -1, 0}, {D, -D, 0}, {1, 0, 0}};

enum { NO_HILIGHT = -1, VERTEX_MARKER = 0, SEGMENT_MARKER = 1 };

// The toolkit's projectors hand back an undefined point, at times one that
// is not a number, where the pointer's ray meets no point of their line or
// plane: a line seen end-on (an Alt drag along the normal a view looks
// down), a plane seen edge-on. Below this sine of the angle between them a
// ray is taken to meet nothing; what it would give is far off anyway.
constexpr float GRAZING = 1e-3f;

bool finite(const SbVec3f &v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Whether the line shows as a point: it passes through the eye of a
// perspective view, or runs along the direction of a parallel one.
bool seenEndOn(const SbLine &line, const SbViewVolume &view) {
    SbVec3f towards = view.getProjectionType() == SbViewVolume::PERSPECTIVE
                          ? line.getPosition() - view.getProjectionPoint()
                          : view.getProjectionDirection();
    const float length = towards.length();
    return !(length > 0) || !((towards / length).cross(line.getDirection()).length() >= GRAZING);
}

// Whether the ray runs along the plane.
bool grazes(const SbLine &ray, const SbPlane &plane) {
    return !(std::fabs(ray.getDirection().dot(plane.getNormal())) >= GRAZING);
}

// A new vertex in one change: the toolkit's insertSpace announces the room
// it makes before the point is in it (at the end, memory never set), and
// those watching the curve would rebuild from it at once.
void insertPoint(SoMFVec3f &points, int index, const SbVec3f &point) {
    const SbBool notifying = points.enableNotify(FALSE);
    points.insertSpace(index, 1);
    points.enableNotify(notifying);
    points.set1Value(index, point);
}

} // namespace

void LineManip2::initClass() {
    SO_NODE_INIT_CLASS(LineManip2, SoSeparator, "Separator");
}

LineManip2::LineManip2()
    : coord(nullptr), hilightLineCoords(nullptr), current_coord(-1), hilightSize(0.05f), mousePoint(0, 0, 0),
      pointSet(nullptr), drawStyle(nullptr), lineSet(nullptr), planeProjector(nullptr), lineProjector(nullptr),
      hilightTransform(nullptr), hilightMaterial(nullptr), hilightSwitch(nullptr), coordSensor(nullptr),
      savedRenderCaching(AUTO), viewportRegion(1, 1), eventAction(nullptr),
      numOwnChildren(0) {
    SO_NODE_CONSTRUCTOR(LineManip2);

    coord = new SoCoordinate3;
    coord->point.deleteValues(0);
    addChild(coord);
    pointSet = new SoPointSet;
    pointSet->numPoints = 0;
    addChild(pointSet);
    drawStyle = new SoDrawStyle;
    drawStyle->style = SoDrawStyle::LINES;
    addChild(drawStyle);
    lineSet = new SoLineSet;
    lineSet->numVertices.setValue(0);
    addChild(lineSet);
    initHilightStuff();
    numOwnChildren = getNumChildren();

    planeProjector = new SbPlaneProjector(FALSE);
    planeProjector->setPlane(SbPlane(SbVec3f(0, 0, 1), SbVec3f(0, 0, 0)));
    lineProjector = new SbLineProjector;
    lineProjector->setLine(SbLine(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1)));

    coordSensor = new SoFieldSensor(coordFieldSensorCB, this);
    coordSensor->setPriority(0);
    coordSensor->attach(&coord->point);
}

LineManip2::~LineManip2() {
// The toolkit's projectors have no virtual destructor; these are deleted
// as the very classes they were made as.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete planeProjector;
    delete lineProjector;
#pragma GCC diagnostic pop
    delete coordSensor;
}

void LineManip2::initHilightStuff() {
    SoSeparator *hilights = new SoSeparator;
    SoPickStyle *pickStyle = new SoPickStyle;
    pickStyle->style = SoPickStyle::UNPICKABLE;
    hilights->addChild(pickStyle);
    hilightMaterial = new SoMaterial;
    hilights->addChild(hilightMaterial);
    hilightSwitch = new SoSwitch;
    hilightSwitch->whichChild = NO_HILIGHT;
    hilights->addChild(hilightSwitch);

    hilightTransform = new SoTransform;
    hilightTransform->scaleFactor.setValue(hilightSize, hilightSize, hilightSize);

    // A cross of four strokes with a gap at its centre, about a vertex.
    SoGroup *vertexMarker = new SoGroup;
    vertexMarker->addChild(hilightTransform);
    SoCoordinate3 *crossCoords = new SoCoordinate3;
    crossCoords->point.setValues(0, 8, CROSS_POINTS);
    vertexMarker->addChild(crossCoords);
    SoLineSet *cross = new SoLineSet;
    cross->numVertices.setValues(0, 4, CROSS_STROKES);
    vertexMarker->addChild(cross);
    hilightSwitch->addChild(vertexMarker);

    // Two strokes from the segment's ends through the pointer, and a ring
    // about the pointer.
    SoGroup *segmentMarker = new SoGroup;
    hilightLineCoords = new SoCoordinate3;
    hilightLineCoords->point.setNum(3);
    segmentMarker->addChild(hilightLineCoords);
    SoLineSet *strokes = new SoLineSet;
    strokes->numVertices.setValue(3);
    segmentMarker->addChild(strokes);
    segmentMarker->addChild(hilightTransform);
    SoCoordinate3 *ringCoords = new SoCoordinate3;
    ringCoords->point.setValues(0, 9, RING_POINTS);
    segmentMarker->addChild(ringCoords);
    SoLineSet *ring = new SoLineSet;
    ring->numVertices.setValue(9);
    segmentMarker->addChild(ring);
    hilightSwitch->addChild(segmentMarker);

    addChild(hilights);
}

void LineManip2::setCoordinate3(SoCoordinate3 *newCoord) {
    if (newCoord == coord)
        return;
    if (coord) {
        coordSensor->detach();
        removeChild(coord);
    }
    coord = newCoord;
    if (coord) {
        insertChild(coord, 0);
        coordSensor->attach(&coord->point);
    }
    syncCounts();
}

void LineManip2::setPlaneNormal(const SbVec3f &normal) {
    const SbVec3f origin(0, 0, 0);
    planeProjector->setPlane(SbPlane(normal, origin));
    lineProjector->setLine(SbLine(origin, normal));
    hilightTransform->rotation = SbRotation(SbVec3f(0, 0, 1), normal);
}

void LineManip2::endDrag() {
    if (isGrabbing())
        eventAction->setGrabber(nullptr);
}

void LineManip2::removeHilights() {
    if (hilightSwitch->whichChild.getValue() != NO_HILIGHT)
        hilightSwitch->whichChild = NO_HILIGHT;
}

void LineManip2::setHilightSize(float size) {
    hilightSize = size;
    hilightTransform->scaleFactor.setValue(size, size, size);
}

bool LineManip2::isGrabbing() const {
    return eventAction && eventAction->getGrabber() == this;
}

void LineManip2::handleEvent(SoHandleEventAction *action) {
    eventAction = action;
    const SoEvent *event = action->getEvent();
    if (SO_MOUSE_PRESS_EVENT(event, BUTTON1)) {
        if (dragStart())
            action->setHandled();
    } else if (event->isOfType(SoLocation2Event::getClassTypeId())) {
        if (isGrabbing()) {
            moveCoord();
            action->setHandled();
        } else if (locateHilight()) {
            action->setHandled();
        }
    } else if (SO_MOUSE_RELEASE_EVENT(event, BUTTON1) && isGrabbing()) {
        action->setGrabber(nullptr);
        action->setHandled();
    } else if (SO_KEY_PRESS_EVENT(event, BACKSPACE) || SO_KEY_PRESS_EVENT(event, DELETE)) {
        if (remove())
            action->setHandled();
        if (isGrabbing())
            action->setGrabber(nullptr);
        current_coord = -1;
    }
}

int LineManip2::whichPart() {
    if (!eventAction || !coord)
        return OTHER;
    const SoPickedPoint *picked = eventAction->getPickedPoint();
    // Without a point under the pointer nothing can be added or inserted,
    // though a vertex can still be picked up.
    const bool onPlane = projectMouse(mousePoint);
    const int n = coord->point.getNum();
    if (n == 0) {
        current_coord = -1;
        return onPlane ? EMPTY_SPACE : OTHER;
    }
    if (!picked) {
        if (!onPlane)
            return OTHER;
        // A closed curve, its last vertex on its first, grows before the
        // vertex that closes it: after it, the new vertex would stand where
        // the closing one must (ziruru puts the first point back over it).
        if (n >= 4 && coord->point[0] == coord->point[n - 1]) {
            current_coord = n - 1;
            return EMPTY_SPACE;
        }
        // Ties and a single point add after the last vertex.
        const float toFirst = (mousePoint - coord->point[0]).length();
        const float toLast = (mousePoint - coord->point[n - 1]).length();
        current_coord = toFirst * toFirst < toLast * toLast ? 0 : n;
        return EMPTY_SPACE;
    }
    SoPath *path = picked->getPath();
    if (path->containsNode(pointSet)) {
        const SoDetail *detail = picked->getDetail(pointSet);
        if (detail && detail->isOfType(SoPointDetail::getClassTypeId())) {
            current_coord = static_cast<const SoPointDetail *>(detail)->getCoordinateIndex();
            return VERTEX;
        }
    } else if (path->containsNode(lineSet)) {
        const SoDetail *detail = picked->getDetail(lineSet);
        if (onPlane && detail && detail->isOfType(SoLineDetail::getClassTypeId())) {
            current_coord = static_cast<const SoLineDetail *>(detail)->getPartIndex();
            return SEGMENT;
        }
    }
    return OTHER;
}

SbBool LineManip2::dragStart() {
    if (!coord)
        return FALSE;
    switch (whichPart()) {
    case VERTEX:
        if (current_coord < 0 || current_coord >= coord->point.getNum())
            break;
        grab();
        hilightVertex(coord->point[current_coord], ACTIVE_COLOUR);
        return TRUE;
    case SEGMENT:
        if (current_coord < 0 || current_coord + 1 >= coord->point.getNum())
            break;
        insertPoint(coord->point, current_coord + 1, mousePoint);
        grab();
        current_coord += 1;
        hilightVertex(coord->point[current_coord], ACTIVE_COLOUR);
        return TRUE;
    case EMPTY_SPACE:
        if (current_coord == -1)
            current_coord = 0;
        insertPoint(coord->point, current_coord, mousePoint);
        grab();
        hilightVertex(coord->point[current_coord], ACTIVE_COLOUR);
        return TRUE;
    default:
        break;
    }
    // A press on nothing to edit ends a drag whose release went astray.
    if (isGrabbing())
        eventAction->setGrabber(nullptr);
    current_coord = -1;
    removeHilights();
    return FALSE;
}

void LineManip2::grab() {
    // A press can come while a drag still holds the grab, when its release
    // went to another window (the view was unmapped meanwhile). Grabbing
    // again would run the clean-up, clearing the vertex just chosen, and
    // take the viewing parameters from a traversal that met no camera.
    if (!isGrabbing())
        eventAction->setGrabber(this);
}

void LineManip2::moveCoord() {
    // The event flow keeps a dragged vertex in range; a coordinate node
    // edited by someone else meanwhile must not make this write past it.
    if (!coord || current_coord < 0 || current_coord >= coord->point.getNum())
        return;
    updateProjectors(coord->point[current_coord]);
    SbVec3f point;
    if (!projectMouse(point))
        return; // the vertex stays where it was until the pointer meets the line again
    coord->point.set1Value(current_coord, point);
    hilightVertex(coord->point[current_coord], ACTIVE_COLOUR);
}

void LineManip2::deleteVertex(int index) {
    if (index >= 0 && index < coord->point.getNum())
        coord->point.deleteValues(index, 1);
}

SbBool LineManip2::remove() {
    if (!coord)
        return FALSE;
    SbBool consumed = TRUE;
    if (isGrabbing()) {
        deleteVertex(current_coord);
    } else {
        switch (whichPart()) {
        case VERTEX:
            deleteVertex(current_coord);
            break;
        case SEGMENT:
            break;
        case EMPTY_SPACE: {
            const int n = coord->point.getNum();
            if (current_coord == n)
                deleteVertex(n - 1);
            else if (current_coord == 0)
                deleteVertex(0);
            else if (current_coord == n - 1) // closed: the last vertex before the closing one
                deleteVertex(n - 2);
            break;
        }
        default:
            consumed = FALSE;
        }
    }
    removeHilights();
    return consumed;
}

SbBool LineManip2::locateHilight() {
    if (!coord)
        return FALSE;
    switch (whichPart()) {
    case VERTEX:
        if (current_coord < 0 || current_coord >= coord->point.getNum())
            return FALSE;
        hilightVertex(coord->point[current_coord], LOCATE_COLOUR);
        return TRUE;
    case SEGMENT:
        hilightLine(current_coord, mousePoint, LOCATE_COLOUR);
        return TRUE;
    case EMPTY_SPACE:
        if (current_coord == -1)
            return FALSE;
        // The segment a click would add at the nearer end.
        hilightLine(current_coord == 0 ? -1 : current_coord - 1, mousePoint, LOCATE_COLOUR);
        return TRUE;
    default:
        return FALSE;
    }
}

void LineManip2::hilightVertex(const SbVec3f &point, const SbColor &colour) {
    // Only changed fields are written, so motion over one vertex notifies nothing.
    if (hilightSwitch->whichChild.getValue() != VERTEX_MARKER)
        hilightSwitch->whichChild = VERTEX_MARKER;
    if (hilightTransform->translation.getValue() != point)
        hilightTransform->translation = point;
    if (hilightMaterial->diffuseColor.getNum() != 1 || hilightMaterial->diffuseColor[0] != colour)
        hilightMaterial->diffuseColor = colour;
}

void LineManip2::hilightLine(int index, const SbVec3f &mouse, const SbColor &colour) {
    if (!coord)
        return;
    const int n = coord->point.getNum();
    if (hilightSwitch->whichChild.getValue() != SEGMENT_MARKER)
        hilightSwitch->whichChild = SEGMENT_MARKER;
    hilightTransform->translation = mouse;
    if (hilightMaterial->diffuseColor.getNum() != 1 || hilightMaterial->diffuseColor[0] != colour)
        hilightMaterial->diffuseColor = colour;
    const SbVec3f from = index >= 0 && index < n ? coord->point[index] : mouse;
    const SbVec3f to = index + 1 >= 0 && index + 1 < n ? coord->point[index + 1] : mouse;
    hilightLineCoords->point.set1Value(0, from);
    hilightLineCoords->point.set1Value(2, to);
    hilightLineCoords->point.set1Value(1, mouse);
}

void LineManip2::updateProjectors(const SbVec3f &point) {
    // The plane and line move to the dragged vertex and stay there.
    lineProjector->setLine(SbLine(point, point + lineProjector->getLine().getDirection()));
    planeProjector->setPlane(SbPlane(planeProjector->getPlane().getNormal(), point));
}

bool LineManip2::projectMouse(SbVec3f &result) {
    // A drag keeps the viewing parameters of its start.
    if (!isGrabbing())
        extractViewingParams(eventAction);
    const SoEvent *event = eventAction ? eventAction->getEvent() : nullptr;
    const SbVec2f at = event ? event->getNormalizedPosition(viewportRegion) : SbVec2f(0, 0);
    const bool alongLine = event && event->wasAltDown();
    const SbLine &line = lineProjector->getLine();
    const SbPlane &plane = planeProjector->getPlane();
    SbLine ray;
    viewVolume.projectPointToLine(at, ray);
    if (alongLine ? seenEndOn(line, viewVolume) : grazes(ray, plane))
        return false;
    SbProjector *projector = alongLine ? static_cast<SbProjector *>(lineProjector) : planeProjector;
    projector->setViewVolume(viewVolume);
    const SbVec3f point = projector->project(at);
    // Only a point on the line is taken, whatever else went wrong; on the
    // plane only the ray's own meeting point in front of the view (a plane
    // through the eye meets the rays there, behind it).
    if (!finite(point))
        return false;
    if (alongLine) {
        if (!((line.getClosestPoint(point) - point).length() <= 1e-3f * (1 + point.length())))
            return false;
    } else {
        SbVec3f hit;
        if (!plane.intersect(ray, hit) || (hit - ray.getPosition()).dot(ray.getDirection()) < 0 ||
            !((point - hit).length() <= 1e-3f * (1 + hit.length())))
            return false;
    }
    result = point;
    return true;
}

void LineManip2::extractViewingParams(SoHandleEventAction *action) {
    if (!action) {
        viewVolume.ortho(-1, 1, -1, 1, 1, 10);
        viewportRegion = SbViewportRegion(1, 1);
        return;
    }
    viewVolume = SoViewVolumeElement::get(action->getState());
    viewportRegion = SoViewportRegionElement::get(action->getState());
}

void LineManip2::grabEventsSetup() {
    extractViewingParams(eventAction);
    savedRenderCaching = renderCaching.getValue();
    renderCaching = OFF;
}

void LineManip2::grabEventsCleanup() {
    removeHilights();
    current_coord = -1;
    renderCaching = savedRenderCaching;
}

void LineManip2::syncCounts() {
    const int n = coord ? coord->point.getNum() : 0;
    if (pointSet->numPoints.getValue() != n)
        pointSet->numPoints = n;
    if (lineSet->numVertices.getNum() != 1 || lineSet->numVertices[0] != n)
        lineSet->numVertices.setValue(n);
}

void LineManip2::coordFieldSensorCB(void *data, SoSensor *) {
    static_cast<LineManip2 *>(data)->syncCounts();
}
