#ifndef DOWNGRADER_SO_SHAPE_HINTS_V1_H
#define DOWNGRADER_SO_SHAPE_HINTS_V1_H

// The version-1.0 form of ShapeHints, for writing only: one bit mask of
// hints in place of the three enumerated fields.

#include <Inventor/fields/SoSFBitMask.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoSubNode.h>

class SoShapeHints;

class SoShapeHintsV1 : public SoNode {
    SO_NODE_HEADER(SoShapeHintsV1);

  public:
    // The last three name the absence of a bit.
    enum Hint { SOLID = 1, ORDERED = 2, CONVEX = 4, SURFACE = 0, UNORDERED = 0, CONCAVE = 0 };

    SoSFBitMask hints;
    SoSFFloat creaseAngle;

    SoShapeHintsV1();
    static void initClass();

    static SoShapeHintsV1 *downgrade(SoShapeHints *source);

  protected:
    virtual ~SoShapeHintsV1();
};

#endif
