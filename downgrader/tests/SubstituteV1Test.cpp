// The version-1.0 node classes written in place of their 2.x counterparts.

#include "DowngraderRun.h"

#include <gtest/gtest.h>

using namespace downgradertest;

namespace {

// Each row gives a case name, the target version, an input scene and the output expected for it.
// Derived numbers can be checked by hand: EXPONENTIAL_SQUARED takes 4 / visibility (4 / 20 = 0.2),
// EXPONENTIAL takes 2 / visibility (2 / 20 = 0.1), and a texture plane repeats at 1 / direction
// length, so length 4 gives 0.25 with a unit normal. In the ShapeHints rows an ignored field adds
// no bit, while an absent faceType still adds CONVEX; a mask with no bits is spelled SURFACE.
const GoldenCase version1Cases[] = {
    {"EnvironmentFogSwapsExponentials", "1", "Environment { fogType FOG fogVisibility 20 }",
     "Environment { fogType EXPONENTIAL_SQUARED fogDensity 0.2 }"},
    {"EnvironmentSmokeUsesHalfDensity", "1", "Environment { fogType SMOKE fogVisibility 20 }",
     "Environment { fogType EXPONENTIAL fogDensity 0.1 }"},
    {"EnvironmentHazeIsLinear", "1", "Environment { fogType HAZE fogColor 0 0 1 ambientIntensity 0.5 }",
     "Environment { ambientIntensity 0.5 fogType LINEAR fogColor 0 0 1 }"},
    {"EnvironmentCopiesLightFields", "1", "Environment { ambientColor 1 0 0 attenuation 1 0 0 ambientIntensity 0.3 ~ }",
     "Environment { ambientIntensity 0.3 ~ ambientColor 1 0 0 attenuation 1 0 0 }"},
    {"EnvironmentIgnoredVisibility", "1", "Environment { fogVisibility 8 ~ }",
     "Environment { fogDensity 0.5 ~ }"},
    {"EnvironmentDefaultsWriteNoFields", "1", "Environment { }", "Environment { }"},
    {"PickStyleDefaultWritesNoFields", "1", "PickStyle { }", "PickStyle { }"},
    {"PickStyleShapeIsPickable", "1", "PickStyle { style SHAPE }", "PickStyle { style PICKABLE }"},
    {"PickStyleBoxIsPickable", "1", "PickStyle { style BOUNDING_BOX }", "PickStyle { style PICKABLE }"},
    {"PickStyleUnpickableKeepsIgnored", "1", "PickStyle { style UNPICKABLE ~ }", "PickStyle { style UNPICKABLE ~ }"},
    {"ShapeHintsDefaultsGiveConvex", "1", "ShapeHints { }", "ShapeHints { hints CONVEX }"},
    {"ShapeHintsAllBits", "1", "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID faceType CONVEX }",
     "ShapeHints { hints (SOLID | ORDERED | CONVEX) }"},
    {"ShapeHintsIgnoredSolidAddsNoBit", "1", "ShapeHints { shapeType SOLID ~ }", "ShapeHints { hints CONVEX }"},
    {"ShapeHintsAllIgnoredWritesZero", "1",
     "ShapeHints { shapeType SOLID ~ vertexOrdering COUNTERCLOCKWISE ~ faceType CONVEX ~ }",
     "ShapeHints { hints SURFACE }"},
    {"ShapeHintsClockwiseConcave", "1",
     "ShapeHints { vertexOrdering CLOCKWISE faceType UNKNOWN_FACE_TYPE creaseAngle 0.5 }",
     "ShapeHints { hints SURFACE creaseAngle 0.5 }"},
    {"TexturePlaneSameDirections", "1", "TextureCoordinatePlane { directionS 2 0 0 directionT 2 0 0 }",
     "TextureCoordinatePlane { coord ALL normal 1 0 0 repeatInterval 0.5 }"},
    {"TexturePlaneTwoDirections", "1", "TextureCoordinatePlane { directionS 1 0 0 directionT 0 4 0 }",
     "Group { TextureCoordinatePlane { coord S normal 1 0 0 repeatInterval 1 } "
     "TextureCoordinatePlane { coord T normal 0 1 0 repeatInterval 0.25 } }"},
    {"StripSetBecomesMesh", "1", "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, 3, -1, 4, 5, 6, -1 ] materialIndex [ 0, 1 ] }",
     "IndexedTriangleMesh { coordIndex [ 0, 1, 2, 3, -1, 4, 5, 6, -1 ] materialIndex [ 0, 1 ] }"},
    {"StripSetEmptyIndexKeepsDefault", "1", "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] normalIndex [ ] }",
     "IndexedTriangleMesh { coordIndex [ 0, 1, 2, -1 ] }"},
    {"StripSetIgnoredIndex", "1", "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] textureCoordIndex 0 ~ }",
     "IndexedTriangleMesh { coordIndex [ 0, 1, 2, -1 ] textureCoordIndex 0 ~ }"},
    {"StripSetWithPropertiesGetsSeparator", "1",
     "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] "
     "vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] orderedRGBA 0x00ff00ff } }",
     "Separator { Group { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } PackedColor { rgba 0xff00ff00 } } "
     "IndexedTriangleMesh { coordIndex [ 0, 1, 2, -1 ] } }"},
};

// The fixture holds no state: all that a case needs arrives in its GoldenCase, so rows can be
// added, removed or reordered without affecting one another.
class SubstituteV1 : public ::testing::TestWithParam<GoldenCase> {};

// One body serves the whole table, so a new class is covered by adding a row. The row with a
// VertexProperty expects a Separator around the result, because coordinates and colours written as
// nodes of their own would otherwise carry on to the shapes that follow.
TEST_P(SubstituteV1, WritesVersion1Form) { expectGolden(GetParam()); }

// The generator replaces googletest's numeric suffixes with names taken from the rows. Googletest
// demands that these be unique within the suite and hold only letters, digits and underscores, so
// keep that in mind when naming a row.
INSTANTIATE_TEST_SUITE_P(Classes, SubstituteV1, ::testing::ValuesIn(version1Cases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return caseName(info.param); });

} // namespace
