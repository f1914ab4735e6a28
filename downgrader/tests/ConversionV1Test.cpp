// The version-1.0 conversion of the scene graph: types without a 1.0 form,
// the per-type handlers, node kits, unknown classes, connections and vertex
// shapes, each checked on the converter's written output.

#include "DowngraderRun.h"

#include <gtest/gtest.h>

using namespace downgradertest;

namespace {

// A row gives the case name, the target version, the input scene, the expected text and, where
// wanted, a piece of standard error. The expected text is compared as a string after whitespace is
// collapsed, so it must be spaced as the converter writes it: an input `Cube {}` is expected back
// as `Cube { }`. Leaving out the last value does not mean the message is ignored: it stays null,
// and the run must then print nothing. So SelectionLosesItsFields demands a silent conversion,
// while FractionalLineWidthRounded expects 2.5 to become 3, 1.25 to become 1, and a message that
// contains the given words.
const GoldenCase conversionCases[] = {
    // Handlers that make fresh groups; the children are converted after them.
    {"SelectionLosesItsFields", "1", "Selection { policy TOGGLE Cube {} }", "Selection { Cube { } }"},
    {"SeparatorLosesCaching", "1", "Separator { renderCaching OFF Cube {} }", "Separator { Cube { } }"},
    {"AnchorBecomesSeparator", "1", "WWWAnchor { name \"u\" Cube {} }", "Separator { Cube { } }"},
    {"InlineWithoutDataBecomesEmptyGroup", "1", "WWWInline { name \"u\" }", "Group { }"},
    {"LevelOfDetailBecomesSwitch", "1", "LevelOfDetail { screenArea [ 100, 10 ] Cube {} Sphere {} Cone {} }",
     "Switch { whichChild 0 Cube { } Sphere { } Cone { } }"},
    {"LODBecomesSwitch", "1", "LOD { range [ 5, 10 ] Cube {} Sphere {} Cone {} }",
     "Switch { whichChild 0 Cube { } Sphere { } Cone { } }"},
    // Handlers that change the node in place.
    {"DirectionalLightLosesOn", "1", "DirectionalLight { on FALSE intensity 0.5 }", "DirectionalLight { intensity 0.5 }"},
    {"PointLightLosesOn", "1", "PointLight { on FALSE location 1 2 3 }", "PointLight { location 1 2 3 }"},
    {"SpotLightLosesOn", "1", "SpotLight { on FALSE cutOffAngle 0.5 }", "SpotLight { cutOffAngle 0.5 }"},
    {"DrawStyleLosesPointSize", "1", "DrawStyle { pointSize 3 lineWidth 2 }", "DrawStyle { lineWidth 2 }"},
    {"Text3GetsFrontParts", "1", "Text3 { string \"a\" }", "Text3 { string \"a\" parts FRONT }"},
    {"Text3KeepsExplicitParts", "1", "Text3 { parts ALL }", "Text3 { parts ALL }"},
    {"Texture2LosesInlineImage", "1", "Texture2 { image 1 1 1 0xff wrapS CLAMP }", "Texture2 { wrapS CLAMP }"},
    // Handlers that build other node types.
    {"FontStyleBecomesFont", "1", "FontStyle { family SANS style BOLD size 5 }",
     "Font { name \"Helvetica-Bold\" size 5 }"},
    {"FontStyleIgnoredSize", "1", "FontStyle { family TYPEWRITER size 4 ~ }", "Font { name \"Courier\" size 4 ~ }"},
    {"AsciiTextBecomesText3", "1", "AsciiText { string [ \"a\", \"b\" ] spacing 2 justification CENTER width [ 1, 2 ] }",
     "Text3 { string [ \"a\", \"b\" ] spacing 2 justification CENTER parts FRONT }"},
    {"VertexPropertyBecomesPropertyGroup", "1",
     "VertexProperty { vertex [ 0 0 0, 1 0 0 ] normal 0 0 1 texCoord 0.5 0.5 orderedRGBA 0xff0000ff "
     "normalBinding OVERALL materialBinding PER_FACE }",
     "Group { Coordinate3 { point [ 0 0 0, 1 0 0 ] } Normal { vector 0 0 1 } PackedColor { rgba 0xff0000ff } "
     "TextureCoordinate2 { point 0.5 0.5 } NormalBinding { value OVERALL } MaterialBinding { value PER_FACE } }"},
    // Types without a version-1.0 form take the nearest form that keeps the
    // shapes where they are, and say so.
    {"BlinkerBecomesSwitchOnItsChild", "1", "Blinker { on FALSE Cube {} Sphere {} }",
     "Switch { whichChild 0 Cube { } Sphere { } }", "Blinker has no version-1.0 form: written as Switch"},
    {"AnnotationBecomesSeparator", "1", "Annotation { Translation { translation 9 0 0 } Cube {} }",
     "Separator { Translation { translation 9 0 0 } Cube { } }", "Annotation has no version-1.0 form"},
    {"TransformSeparatorBecomesSeparator", "1", "TransformSeparator { Translation { translation 9 0 0 } Cube {} }",
     "Separator { Translation { translation 9 0 0 } Cube { } }", "TransformSeparator has no version-1.0 form"},
    {"RotorBecomesItsRotation", "1", "Rotor { rotation 0 0 1 0.5 on FALSE }", "Rotation { rotation 0 0 1 0.5 }",
     "Rotor has no version-1.0 form: written as Rotation with its current values"},
    {"StandingBlinkerShowsItsChild", "1", "Blinker { speed 0 Cube {} Sphere {} }",
     "Switch { whichChild 0 Cube { } Sphere { } }", "Blinker has no version-1.0 form"},
    {"StandingRotorKeepsItsRotation", "1", "Rotor { speed 0 rotation 0 0 1 0.5 }", "Rotation { rotation 0 0 1 0.5 }",
     "Rotor has no version-1.0 form"},
    {"PendulumBecomesItsRotation", "1", "Pendulum { rotation0 1 0 0 0.25 rotation1 1 0 0 0.25 }",
     "Rotation { rotation 1 0 0 0.25 }", "Pendulum has no version-1.0 form"},
    {"ShuttleBecomesItsTranslation", "1", "Shuttle { translation0 1 2 3 translation1 1 2 3 }",
     "Translation { translation 1 2 3 }", "Shuttle has no version-1.0 form"},
    {"TransformManipBecomesTransform", "1", "HandleBoxManip { translation 1 0 0 scaleFactor 2 2 2 }",
     "Transform { translation 1 0 0 scaleFactor 2 2 2 }", "HandleBoxManip has no version-1.0 form: written as Transform"},
    {"UnlistedManipBecomesTransform", "1", "TransformerManip { rotation 0 1 0 1 }",
     "Transform { rotation 0 1 0 1 }", "TransformerManip has no version-1.0 form"},
    {"LightManipBecomesItsLight", "1", "PointLightManip { location 1 2 3 on FALSE }",
     "PointLight { location 1 2 3 }", "PointLightManip has no version-1.0 form: written as PointLight"},
    {"UnlistedSeparatorClassBecomesSeparator", "1", "LocateHighlight { mode ON Cube {} }",
     "Separator { Cube { } }"},
    {"ReplacedNodeKeepsItsName", "1", "DEF keep HandleBoxManip { translation 1 0 0 }",
     "DEF keep Transform { translation 1 0 0 }", "HandleBoxManip"},
    {"ClipPlaneIsLeftOut", "1", "ClipPlane {}", "Label { label \"ClipPlane\" }",
     "ClipPlane has no version-1.0 form: left out"},
    {"ColorIndexIsLeftOut", "1", "ColorIndex {}", "Label { label \"ColorIndex\" }", "ColorIndex"},
    {"TextureCoordinateDefaultIsLeftOut", "1", "TextureCoordinateDefault {}",
     "Label { label \"TextureCoordinateDefault\" }", "TextureCoordinateDefault"},
    {"FractionalLineWidthRounded", "1", "DrawStyle { lineWidth 2.5 } DrawStyle { lineWidth 1.25 }",
     "DrawStyle { lineWidth 3 } DrawStyle { lineWidth 1 }", "fractional widths were rounded"},
    {"WholeLineWidthKept", "1", "DrawStyle { lineWidth 2 }", "DrawStyle { lineWidth 2 }"},
    // Node kits: their list parts become the groups holding the children.
    {"SeparatorKitChildListIsFlattened", "1",
     "SeparatorKit { childList NodeKitListPart { containerNode Group { ShapeKit { shape Cube { } } "
     "ShapeKit { shape Sphere { } } } } }",
     "Group { Label { label \"SeparatorKit\" } Separator { Separator { Group { Label { label \"ShapeKit\" } "
     "Separator { Separator { Cube { } } } } Group { Label { label \"ShapeKit\" } Separator { Separator { Sphere { } } } } } } }"},
    {"SceneKitCameraListIsFlattened", "1",
     "SceneKit { cameraList NodeKitListPart { containerNode Switch { whichChild 0 PerspectiveCamera { } } } }",
     "Group { Label { label \"SceneKit\" } Separator { Switch { whichChild 0 PerspectiveCamera { } } } }"},
    // A separator used twice is converted at each use, from all it holds.
    {"SharedSeparatorKeepsItsShapesAtEveryUse", "1",
     "Separator { DEF s Separator { Separator { Cube { } } } USE s }",
     "Separator { DEF s Separator { Separator { DEF _0 Cube { } } } DEF s Separator { Separator { USE _0 } } }"},
    // Node kits and classes the toolkit does not know.
    {"NodeKitBecomesLabelledGroup", "1", "AppearanceKit {}", "Group { Label { label \"AppearanceKit\" } }"},
    {"UnknownClassUsesAlternateRep", "1",
     "MyThing { fields [ SFNode alternateRep, SFFloat x ] alternateRep Separator { Cube {} } x 1 }",
     "DEF alternateRep Separator { Cube { } }"},
    {"UnknownClassThatIsItsOwnAlternateRep", "1",
     "DEF x MyThing { fields [ SFNode alternateRep ] alternateRep USE x }", "DEF x Label { label \"UnknownNode\" }",
     "names itself as its own alternateRep"},
    {"UnknownClassWithoutAlternateRepBecomesLabel", "1", "MyThing { fields [ SFFloat x ] x 1 }",
     "Label { label \"UnknownNode\" }"},
    // Connections: cut on leaf nodes, kept on groups.
    {"LeafConnectionIsCut", "1", "Material { transparency 0.25 = Calculator { a 0.5 expression \"oa=a\" } . oa }",
     "Material { transparency 0.25 }"},
    {"GroupConnectionIsKept", "1", "Switch { whichChild 0 = Calculator { a 0 expression \"oa=a\" } . oa Cube {} }",
     "Switch { whichChild 0 = Calculator { a 0 expression \"oa=a\" } . oa Cube { } }"},
    // Vertex shapes: their own properties move in front of them.
    {"FaceSetPropertiesMoveIntoSeparator", "1",
     "FaceSet { numVertices 3 vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } }",
     "Separator { Group { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } FaceSet { numVertices 3 } }"},
    {"FaceSetWithoutPropertiesStays", "1", "FaceSet { numVertices 3 }", "FaceSet { numVertices 3 }"},
    {"SharedShapeKeepsPropertiesAtEveryUse", "1",
     "Group { DEF f FaceSet { numVertices 3 vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } } "
     "Translation { translation 2 0 0 } USE f }",
     "Group { Separator { DEF _0 Group { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } DEF f_1 FaceSet { numVertices 3 } } "
     "Translation { translation 2 0 0 } Separator { USE _0 USE f_1 } }"},
    // A shared group is visited twice; its converted children stay as they are.
    {"SharedGroupConvertedOnce", "1",
     "Separator { DEF g Group { Environment { fogType FOG fogVisibility 20 } PickStyle { style UNPICKABLE } "
     "ShapeHints { shapeType SOLID } TextureCoordinatePlane { directionS 1 0 0 directionT 0 1 0 } } USE g }",
     "Separator { DEF g_0 Group { Environment { fogType EXPONENTIAL_SQUARED fogDensity 0.2 } PickStyle { style UNPICKABLE } "
     "ShapeHints { hints (SOLID | CONVEX) } Group { TextureCoordinatePlane { coord S normal 1 0 0 repeatInterval 1 } "
     "TextureCoordinatePlane { coord T normal 0 1 0 repeatInterval 1 } } } USE g_0 }"},
    {"PlainSceneUnchanged", "1", "Separator { Material { diffuseColor 1 0 0 } Transform { translation 1 0 0 } Cube {} }",
     "Separator { Material { diffuseColor 1 0 0 } Transform { translation 1 0 0 } Cube { } }"},
};

// The fixture holds no state and starts no toolkit, because the conversion runs in a separate
// program and the test process only compares text. What a case needs comes from its table row
// through GetParam, so rows can be added, removed or reordered without touching one another. The
// class has to derive from TestWithParam for TEST_P and GetParam to work.
class ConversionV1 : public ::testing::TestWithParam<GoldenCase> {};

// One body serves the whole table: expectGolden writes the row's input to a scratch file, converts
// it, and compares messages, header and scene text. Those checks are non-fatal, so a single run
// can report a wrong message and a wrong scene together. A new conversion rule normally needs only
// a new row here, and a check placed in this body would apply to all rows at once.
TEST_P(ConversionV1, WritesExpectedScene) { expectGolden(GetParam()); }

// Without the name generator GoogleTest would number the cases, and a row inserted in the middle
// would rename those after it. With it a case is listed as
// Rules/ConversionV1.WritesExpectedScene/BlinkerBecomesSwitchOnItsChild and can be picked by that
// name in a filter. GoogleTest accepts only letters, digits and underscores in such names and
// requires them to be unique within the suite, so the first column of the table has to keep to
// both rules.
INSTANTIATE_TEST_SUITE_P(Rules, ConversionV1, ::testing::ValuesIn(conversionCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return caseName(info.param); });

} // namespace
