#ifndef LINEMANIP_LINE_MANIP_H
#define LINEMANIP_LINE_MANIP_H

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoSeparator.h>

class SbColor;
class SbLineProjector;
class SbPlaneProjector;
class SoCoordinate3;
class SoDrawStyle;
class SoFieldSensor;
class SoHandleEventAction;
class SoLineSet;
class SoMaterial;
class SoPointSet;
class SoSensor;
class SoSwitch;
class SoTransform;

// Shows the points of a coordinate node as points and one open polyline,
// and lets the user edit them in a plane of a 2D view: a click in empty
// space adds a vertex at the nearer end, a click on a segment inserts one,
// a click on a vertex picks it up to drag it (along the plane's normal with
// Alt held), and BackSpace or Delete removes one. Without a button held, a
// locate highlight shows what a click would act on.
class LineManip2 : public SoSeparator {

    SO_NODE_HEADER(LineManip2);

  public:
    static void initClass();
    LineManip2();

    // The children it makes for itself; one read from a file holds what the
    // file gave it after these.
    int getNumOwnChildren() const { return numOwnChildren; }

    SoCoordinate3 *getCoordinate3() const { return coord; }
    void setCoordinate3(SoCoordinate3 *newCoord);
    // The drawing plane through the origin with this normal.
    void setPlaneNormal(const SbVec3f &normal);

    // Ends a drag in progress as a button release does; for a view that
    // learns its release will never come.
    void endDrag();

    virtual void removeHilights();
    virtual void setHilightSize(float size);

    virtual void handleEvent(SoHandleEventAction *action);

    // What the pointer is over, as whichPart tells it.
    enum Part { VERTEX = 0, SEGMENT = 1, EMPTY_SPACE = 2, OTHER = 3 };

  protected:
    virtual ~LineManip2();
    virtual void grabEventsSetup();
    virtual void grabEventsCleanup();

    int whichPart();
    SbBool dragStart();
    void moveCoord();
    SbBool remove();
    SbBool locateHilight();
    void hilightVertex(const SbVec3f &point, const SbColor &colour);
    void hilightLine(int index, const SbVec3f &mouse, const SbColor &colour);
    void updateProjectors(const SbVec3f &point);
    // The point under the pointer on the plane (with Alt, the line) the
    // vertices move in; false, with result untouched, where there is none.
    bool projectMouse(SbVec3f &result);
    void extractViewingParams(SoHandleEventAction *action);
    void initHilightStuff();
    static void coordFieldSensorCB(void *data, SoSensor *sensor);

    SoCoordinate3 *coord;
    SoCoordinate3 *hilightLineCoords;
    int current_coord;
    float hilightSize;
    SbVec3f mousePoint;
    SoPointSet *pointSet;
    SoDrawStyle *drawStyle;
    SoLineSet *lineSet;
    SbPlaneProjector *planeProjector;
    SbLineProjector *lineProjector;
    SoTransform *hilightTransform;
    SoMaterial *hilightMaterial;
    SoSwitch *hilightSwitch;
    SoFieldSensor *coordSensor;
    int savedRenderCaching;
    SbViewVolume viewVolume;
    SbViewportRegion viewportRegion;
    SoHandleEventAction *eventAction;

  private:
    int numOwnChildren;
    void syncCounts();
    bool isGrabbing() const;
    // Makes this node the event action's grabber unless it already is.
    void grab();
    void deleteVertex(int index);
};

#endif
