#ifndef ZIRURU_CLOSING_SEGMENT_H
#define ZIRURU_CLOSING_SEGMENT_H

#include <Inventor/fields/SoSFShort.h>

class GeneralizedCylinder;
class SoCoordinate3;
class SoIndexedLineSet;
class SoNodeSensor;
class SoSensor;
class SoSeparator;
class SoSwitch;

// The dashed line from the last point of a curve back to its first that a
// curve view shows while the ziruru sweeps that curve closed but the curve
// does not repeat its first point (as a file may have it): the surface
// closes there, and the view says so. It follows the ziruru's changes.
class ClosingSegment {
  public:
    ClosingSegment();
    ~ClosingSegment();
    ClosingSegment(const ClosingSegment &) = delete;
    ClosingSegment &operator=(const ClosingSegment &) = delete;

    // The same separator for every view scene it is put in, drawn in the
    // colour and lighting of the editor it is put beside.
    SoSeparator *getRoot() const { return root; }
    // Follows the given curve part and closure flag of the ziruru, or
    // nothing without one.
    void follow(GeneralizedCylinder *ziruru, const char *part, SoSFShort GeneralizedCylinder::*flag);
    bool isShown() const;
    // The two point indices the line joins, while shown.
    int from() const;
    int to() const;

  private:
    void update();
    static void changedCB(void *data, SoSensor *sensor);

    SoSeparator *root;
    SoSwitch *shown;
    SoCoordinate3 *points; // stands in until a curve is followed
    SoIndexedLineSet *line;
    SoNodeSensor *sensor;
    const char *part;
    SoSFShort GeneralizedCylinder::*flag;
};

#endif
