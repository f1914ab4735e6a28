// The version-2 substitute classes: created by the reader in place of the
// toolkit's classes and written with alternate representations or older
// field forms.

#include "DowngraderRun.h"

#include <gtest/gtest.h>

using namespace downgradertest;

namespace {

// The LOD rows agree with screenArea = 300000 * d² / r², where d is the diagonal of the children's
// box after the transforms in front and r the range. A unit cube has d² = 3, so range 10 gives
// 9000 and range 20 gives 2250; under a scale of 2, d² is 12 and range 10 gives 36000. A box of 6
// x 6 x 2 has d² = 36 + 36 + 4 = 76, hence 228000. Range 0, or an area too large for a float, is
// written as 3.40282e+38, and an LOD holding just a Label gets 0.
const GoldenCase version2Cases[] = {
    {"LODScreenAreasFromRanges", "2", "LOD { range [ 10, 20, 100, 0 ] Cube { width 1 height 1 depth 1 } }",
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range [ 10, 20, 100, 0 ] "
     "alternateRep LevelOfDetail { screenArea [ 9000, 2250, 90, 3.40282e+38 ] Cube { width 1 height 1 depth 1 } } }"},
    {"LODGivesAllChildrenToAlternate", "2", "LOD { range [ 10, 20 ] Cube { } Sphere { } Cone { } }",
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range [ 10, 20 ] "
     "alternateRep LevelOfDetail { screenArea [ 36000, 9000 ] Cube { } Sphere { } Cone { } } }"},
    {"LODBoxUsesModelMatrix", "2",
     "Separator { Scale { scaleFactor 2 2 2 } LOD { range 10 Cube { width 1 height 1 depth 1 } } }",
     "Separator { Scale { scaleFactor 2 2 2 } LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 "
     "alternateRep LevelOfDetail { screenArea 36000 Cube { width 1 height 1 depth 1 } } } }"},
    // A reader puts the top-level nodes in one group: those in front count.
    {"LODBoxUsesTopLevelNodesInFront", "2",
     "Scale { scaleFactor 2 2 2 } LOD { range 10 Cube { width 1 height 1 depth 1 } }",
     "Scale { scaleFactor 2 2 2 } LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 "
     "alternateRep LevelOfDetail { screenArea 36000 Cube { width 1 height 1 depth 1 } } }"},
    {"LODBoxUsesTheTransformsOfTheKitsAroundIt", "2",
     "SeparatorKit { transform Transform { scaleFactor 2 2 2 } childList NodeKitListPart { containerNode Separator { "
     "WrapperKit { transform Transform { scaleFactor 2 2 2 } contents Separator { "
     "LOD { range 10 Cube { width 1 height 1 depth 1 } } } } } } }",
     "SeparatorKit { transform Transform { scaleFactor 2 2 2 } childList NodeKitListPart { containerTypeName "
     "\"Separator\" childTypeNames [ \"ShapeKit\", \"SeparatorKit\" ] containerNode Separator { "
     "WrapperKit { transform Transform { scaleFactor 2 2 2 } contents Separator { "
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 alternateRep LevelOfDetail { screenArea 144000 "
     "Cube { width 1 height 1 depth 1 } } } } } } } }"},
    {"LODMatrixSkipsSeparatorsInFront", "2",
     "Separator { Group { Scale { scaleFactor 3 3 3 } Separator { Scale { scaleFactor 5 5 5 } } } "
     "LOD { range 10 Scale { scaleFactor 2 2 2 } Cube { width 1 height 1 depth 1 } } }",
     "Separator { Group { Scale { scaleFactor 3 3 3 } Separator { Scale { scaleFactor 5 5 5 } } } "
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 alternateRep LevelOfDetail { screenArea 324000 "
     "Scale { scaleFactor 2 2 2 } Cube { width 1 height 1 depth 1 } } } }"},
    {"LODMatricesFollowTheWrittenOrder", "2",
     "Separator { LOD { range 10 Cube { width 1 height 1 depth 1 } } Scale { scaleFactor 2 2 2 } "
     "Separator { Scale { scaleFactor 7 7 7 } LOD { range 10 Cube { width 1 height 1 depth 1 } } } "
     "LOD { range 10 Cube { width 1 height 1 depth 1 } } "
     "Switch { whichChild -1 Scale { scaleFactor 3 3 3 } LOD { range 10 Cube { width 1 height 1 depth 1 } } } }",
     "Separator { LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 alternateRep LevelOfDetail { "
     "screenArea 9000 Cube { width 1 height 1 depth 1 } } } Scale { scaleFactor 2 2 2 } "
     "Separator { Scale { scaleFactor 7 7 7 } LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 "
     "alternateRep LevelOfDetail { screenArea 1.764e+06 Cube { width 1 height 1 depth 1 } } } } "
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 alternateRep LevelOfDetail { "
     "screenArea 36000 Cube { width 1 height 1 depth 1 } } } "
     "Switch { whichChild -1 Scale { scaleFactor 3 3 3 } LOD { fields [ MFFloat range, SFNode alternateRep ] "
     "range 10 alternateRep LevelOfDetail { screenArea 36000 Cube { width 1 height 1 depth 1 } } } } }"},
    {"LODMatrixTakesGroupsAndSwitchesInFront", "2",
     "Separator { Switch { whichChild 0 Scale { scaleFactor 2 2 2 } } LOD { range 10 Cube { width 1 height 1 depth 1 } } "
     "Group { Separator { Scale { scaleFactor 9 9 9 } } Switch { whichChild -3 Scale { scaleFactor 3 1 1 } "
     "Scale { scaleFactor 1 3 1 } } } LOD { range 10 Cube { width 1 height 1 depth 1 } } }",
     "Separator { Switch { whichChild 0 Scale { scaleFactor 2 2 2 } } LOD { fields [ MFFloat range, SFNode alternateRep ] "
     "range 10 alternateRep LevelOfDetail { screenArea 36000 Cube { width 1 height 1 depth 1 } } } "
     "Group { Separator { Scale { scaleFactor 9 9 9 } } Switch { whichChild -3 Scale { scaleFactor 3 1 1 } "
     "Scale { scaleFactor 1 3 1 } } } LOD { fields [ MFFloat range, SFNode alternateRep ] range 10 "
     "alternateRep LevelOfDetail { screenArea 228000 Cube { width 1 height 1 depth 1 } } } }"},
    {"LODAreaOfAHugeBoxStaysAFileNumber", "2", "LOD { range [ 1e30, 10 ] Cube { width 1e20 height 1e20 depth 1e20 } }",
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range [ 1e+30, 10 ] "
     "alternateRep LevelOfDetail { screenArea [ 9e-15, 3.40282e+38 ] Cube { width 1e+20 height 1e+20 depth 1e+20 } } }"},
    {"PackedColorIgnoredKeepsItsValues", "2", "PackedColor { orderedRGBA 0xff000080 ~ }", "PackedColor { rgba 0x800000ff ~ }"},
    {"PackedColorIgnoredVersion1", "1", "PackedColor { orderedRGBA [ 0xff000080, 0x11223344 ] ~ }",
     "PackedColor { rgba [ 0x800000ff, 0x44332211 ] ~ }"},
    // The toolkit loops for ever asking a blinker of speed 0 for its child.
    {"StandingBlinkerIsSwitchedOff", "2", "Blinker { speed 0 Cube {} Sphere {} }",
     "DEF +0 Blinker { whichChild 0 speed 0 on FALSE Cube { } Sphere { } }",
     "a Blinker of speed 0 is written switched off, on its first child"},
    {"PackedColorWritesRgba", "2", "PackedColor { orderedRGBA [ 0xff000080, 0x11223344 ] }",
     "PackedColor { rgba [ 0x800000ff, 0x44332211 ] }"},
    {"PackedColorDefaultWritesNoFields", "2", "PackedColor { }", "PackedColor { }"},
    {"PackedColorVersion1", "1", "PackedColor { orderedRGBA 0xff000080 }", "PackedColor { rgba 0x800000ff }"},
    {"Text2BecomesAscii", "2", "Text2 { string [ \"caf\xc3\xa9\", \"\" ] }", "Text2 { string [ \"caf__\", \"\" ] }"},
    {"Text3BecomesAscii", "2", "Text3 { string \"\xc3\xa9t\xc3\xa9\" }", "Text3 { string \"__t__\" parts FRONT }"},
    {"Text3AsciiVersion1", "1", "Text3 { string \"\xc3\xa9\" parts SIDES }", "Text3 { string \"__\" parts SIDES }"},
    // The Text3 made from an ASCII text is text like any other.
    {"AsciiTextBecomesAsciiText3", "1", "AsciiText { string \"caf\xc3\xa9\" }",
     "Text3 { string \"caf__\" parts FRONT }"},
    {"AsciiTextAlternateIsAscii", "2", "AsciiText { string \"caf\xc3\xa9\" }",
     "AsciiText { fields [ MFString string, SFNode alternateRep ] string \"caf\xc3\xa9\" "
     "alternateRep Text3 { string \"caf__\" parts FRONT } }"},
    {"AsciiTextAlternateIsText3", "2", "AsciiText { string \"x\" justification RIGHT width 3 }",
     "AsciiText { fields [ MFString string, MFFloat width, SFNode alternateRep ] string \"x\" width 3 "
     "alternateRep Text3 { string \"x\" justification RIGHT parts FRONT } }"},
    {"FontStyleAlternateIsFont", "2", "FontStyle { family SERIF style ITALIC size 3 }",
     "FontStyle { fields [ SFFloat size, SFNode alternateRep ] size 3 "
     "alternateRep Font { name \"Utopia-Italic\" size 3 } }"},
    {"AnchorWithoutChildrenKeepsEmptySeparator", "2", "WWWAnchor { }",
     "WWWAnchor { fields [ SFNode alternateRep ] alternateRep Separator { } }"},
    {"AnchorSharesChildrenWithAlternate", "2",
     "WWWAnchor { name \"http://x\" map POINT style EMISSIVE_DIFFUSE mode ON Cube {} }",
     "WWWAnchor { fields [ SFString name, SFNode alternateRep ] name \"http://x\" "
     "alternateRep Separator { DEF +0 Cube { } } USE +0 }"},
    {"AnchorWrittenTwiceFillsAlternateOnce", "2", "DEF a WWWAnchor { Cube {} } USE a",
     "DEF a WWWAnchor { fields [ SFNode alternateRep ] alternateRep Separator { DEF +0 Cube { } } USE +0 } "
     "DEF a WWWAnchor { fields [ SFNode alternateRep ] alternateRep Separator { DEF +0 Cube { } } USE +0 }"},
    {"InlineWithoutDataHasNoAlternate", "2", "WWWInline { name \"x\" }",
     "WWWInline { fields [ SFString name, ] name \"x\" }"},
    {"VertexPropertyOnlyVertices", "2", "VertexProperty { vertex [ 1 2 3 ] }",
     "VertexProperty { fields [ SFNode alternateRep ] alternateRep Group { Coordinate3 { point 1 2 3 } } }"},
    {"FaceSetPropertyMovesInFront", "2",
     "FaceSet { numVertices 3 vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } }",
     "Separator { VertexProperty { fields [ SFNode alternateRep ] alternateRep Group { "
     "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } } FaceSet { numVertices 3 } }"},
    {"SharedShapeGetsASeparatorAtEveryUse", "2",
     "Group { DEF f FaceSet { numVertices 3 vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } } "
     "Translation { translation 2 0 0 } USE f }",
     "Group { Separator { DEF +0 VertexProperty { fields [ SFNode alternateRep ] alternateRep Group { "
     "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } } DEF f+1 FaceSet { numVertices 3 } } "
     "Translation { translation 2 0 0 } Separator { USE +0 USE f+1 } }"},
    {"SharedGroupWithShapeVisitedTwice", "2",
     "Separator { DEF g Group { FaceSet { numVertices 3 vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } } } "
     "USE g }",
     "Separator { DEF g+0 Group { Separator { VertexProperty { fields [ SFNode alternateRep ] alternateRep Group { "
     "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } } FaceSet { numVertices 3 } } } USE g+0 }"},
    {"ShapeKitInsideAnotherKitTakesItsShapesProperties", "2",
     "SeparatorKit { childList NodeKitListPart { containerNode Separator { ShapeKit { shape FaceSet { "
     "numVertices 3 vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } } } } } }",
     "SeparatorKit { childList NodeKitListPart { containerTypeName \"Separator\" childTypeNames [ \"ShapeKit\", "
     "\"SeparatorKit\" ] containerNode Separator { ShapeKit { coordinate3 Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
     "shape FaceSet { numVertices 3 } } } } }"},
    // A file naming UnknownNode itself gives a node of no class, which the
    // toolkit's writer cannot write: each is written as one label.
    {"NamelessUnknownNodeBecomesALabel", "2", "Separator { UnknownNode { fields [ SFFloat a ] a 1 } Cube { } }",
     "Separator { Label { label \"UnknownNode\" } Cube { } }", "UnknownNode names no class of its own"},
    {"NamelessUnknownNodeUsedTwiceIsOneLabel", "2", "Separator { DEF u UnknownNode { Cube { } } USE u }",
     "Separator { DEF u+0 Label { label \"UnknownNode\" } USE u+0 }", "UnknownNode names no class of its own"},
    {"NamelessUnknownNodeInAnUnknownClassesField", "2", "MyThing { fields [ SFNode n ] n UnknownNode { } }",
     "MyThing { fields [ SFNode n ] n Label { label \"UnknownNode\" } }", "UnknownNode names no class of its own"},
    {"NamelessUnknownNodeInsideAnLOD", "2", "LOD { range 1 UnknownNode { } }",
     "LOD { fields [ MFFloat range, SFNode alternateRep ] range 1 alternateRep LevelOfDetail { screenArea 0 "
     "Label { label \"UnknownNode\" } } }",
     "UnknownNode names no class of its own"},
    {"NamelessUnknownNodeOnAPath", "2", "Path { Separator { Cube { } UnknownNode { } } 1 1 }",
     "Path { Separator { Label { label \"UnknownNode\" } } 1 0 }", "UnknownNode names no class of its own"},
    {"UnknownClassKeepsItsName", "2", "MyThing { fields [ SFFloat a ] a 1 }", "MyThing { fields [ SFFloat a ] a 1 }"},
    {"NodesWithoutVersion2ChangesStay", "2", "Separator { Environment { fogType FOG } ClipPlane { } Annotation { LevelOfDetail { Cube {} } } }",
     "Separator { Environment { fogType FOG } ClipPlane { } Annotation { LevelOfDetail { Cube { } } } }"},
};

// No state is kept between rows. Where a node is used several times the expected text carries
// writer-made names such as +0 or f+1, numbered in the order in which shared nodes are met, so a
// change that shares one node more or less also shifts these names. A shape whose property node
// moves in front of it gets a Separator at every use: the shared FaceSet f appears as two
// Separators, the second holding just USE +0 and USE f+1. The optional fifth string describes in
// words what was changed in the scene.
class SubstituteV2 : public ::testing::TestWithParam<GoldenCase> {};

// Which transforms reach an LOD decides its expected area. Scales inside a Separator in front of
// it do not count, those in a Group or in the chosen children of a Switch do, and whichChild -3
// applies every child. Scales multiply through nested kits: 2 * 2 = 4 enlarges the unit cube's
// 9000 by 16 to 144000, and 2 * 7 = 14 enlarges it by 196 to 1.764e+06. Text rows replace each
// byte outside ASCII by one underscore, so a two-byte UTF-8 letter becomes two, and PackedColor
// rows reverse the four bytes: 0x11223344 becomes 0x44332211.
TEST_P(SubstituteV2, WritesVersion2Form) { expectGolden(GetParam()); }

// Failures are reported under a name built from the row rather than its index, which would change
// whenever a row is inserted. The names must stay distinct within this suite, but may repeat those
// of another suite.
INSTANTIATE_TEST_SUITE_P(Classes, SubstituteV2, ::testing::ValuesIn(version2Cases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return caseName(info.param); });

} // namespace
