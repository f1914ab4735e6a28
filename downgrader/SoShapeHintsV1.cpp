/*
 * Folds the three enumerated shape hints into one bit mask and copies the crease angle with its
 * flags.
 */
#include "SoShapeHintsV1.h"

#include "fieldCopy.h"

#include <Inventor/nodes/SoShapeHints.h>

SO_NODE_SOURCE(SoShapeHintsV1);

void SoShapeHintsV1::initClass() {
    SO__NODE_INIT_CLASS(SoShapeHintsV1, "ShapeHints", SoNode);
}

SoShapeHintsV1::SoShapeHintsV1() {
    SO_NODE_CONSTRUCTOR(SoShapeHintsV1);
    SO_NODE_ADD_FIELD(hints, (0));
    SO_NODE_ADD_FIELD(creaseAngle, (0));
    SO_NODE_DEFINE_ENUM_VALUE(Hint, SOLID);
    SO_NODE_DEFINE_ENUM_VALUE(Hint, ORDERED);
    SO_NODE_DEFINE_ENUM_VALUE(Hint, CONVEX);
    SO_NODE_DEFINE_ENUM_VALUE(Hint, SURFACE);
    SO_NODE_DEFINE_ENUM_VALUE(Hint, UNORDERED);
    SO_NODE_DEFINE_ENUM_VALUE(Hint, CONCAVE);
    SO_NODE_SET_SF_ENUM_TYPE(hints, Hint);
    isBuiltIn = TRUE;
}

SoShapeHintsV1::~SoShapeHintsV1() {}

SoShapeHintsV1 *SoShapeHintsV1::downgrade(SoShapeHints *source) {
    SoShapeHintsV1 *result = new SoShapeHintsV1;
    int bits = 0;
    // An ignored source field adds no bit, which reads as SURFACE, UNORDERED or CONCAVE. A solid,
    // counterclockwise, convex source gives 1 | 2 | 4 = 7; with its face type ignored it gives 3.
    if (!source->shapeType.isIgnored() && source->shapeType.getValue() == SoShapeHints::SOLID)
        bits = SOLID;
    if (!source->vertexOrdering.isIgnored() &&
        source->vertexOrdering.getValue() == SoShapeHints::COUNTERCLOCKWISE)
        bits |= ORDERED;
    // A face type never set counts as convex, so a source with all fields at their defaults still
    // yields CONVEX.
    if (!source->faceType.isIgnored() &&
        (source->faceType.isDefault() || source->faceType.getValue() == SoShapeHints::CONVEX))
        bits |= CONVEX;
    // Written even when 0: the version-1.0 default is not the 2.x default.
    result->hints = bits;
    copyWithFlags(result->creaseAngle, source->creaseAngle);
    return result;
}
