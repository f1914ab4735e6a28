// Round trips: the converter's output, read back by the plain toolkit in the
// checker process, has the geometry, bounding box and field values of the input.

#include "DowngraderRun.h"

#include <gtest/gtest.h>

using namespace downgradertest;
using suitetest::ProgramResult;
using suitetest::TempDir;

namespace {

// A scene of the kind users keep: shapes with their own vertex properties,
// shared parts, lights, hints and a level of detail.
const char *const realScene = R"(
Separator {
  DirectionalLight { direction 0 0 -1 }
  PerspectiveCamera { position 0 0 10 }
  ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID creaseAngle 0.5 }
  DrawStyle { lineWidth 2 }
  Separator {
    Transform { translation -2 0 0 }
    DEF tri IndexedFaceSet {
      coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ]
      vertexProperty VertexProperty {
        vertex [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ]
        orderedRGBA [ 0xff0000ff, 0x00ff00ff ]
        materialBinding PER_FACE
      }
    }
    Translation { translation 0 2 0 }
    USE tri
  }
  Separator {
    Material { diffuseColor 0 0 1 }
    Translation { translation 3 0 0 }
    IndexedTriangleStripSet {
      coordIndex [ 0, 1, 2, 3, -1 ]
      vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 1, 1 1 1 ] }
    }
  }
  Separator {
    Translation { translation 0 -3 0 }
    PackedColor { orderedRGBA [ 0xffff00ff ] }
    Sphere { radius 0.5 }
    LOD { range [ 100 ] Cube { } Cone { } }
  }
  Separator {
    Coordinate3 { point [ 0 0 0, 1 1 1, 2 0 0 ] }
    LineSet { numVertices 3 }
    PointSet { numPoints 3 }
    QuadMesh { verticesPerRow 2 verticesPerColumn 1 vertexProperty VertexProperty { vertex [ 0 0 5, 1 0 5 ] } }
  }
  DEF shared Group { Environment { fogType FOG fogVisibility 20 } Cube { width 0.25 } }
  Translation { translation 0 0 -4 }
  USE shared
}
)";

// Kits, manipulators and nodes that compute or animate their effect, each
// followed by named shapes that show where the effect reaches.
const char *const movingScene = R"(
Separator {
  ShapeKit {
    transform Transform { translation 0 4 0 }
    shape DEF kitFace FaceSet { numVertices 3 vertexProperty VertexProperty {
      vertex [ 0 0 0, 2 0 0, 0 2 0 ] orderedRGBA 0xff000080 materialBinding OVERALL } }
  }
  Translation { translation 5 0 0 }
  USE kitFace
  SeparatorKit { childList NodeKitListPart { containerNode Group {
    ShapeKit { shape DEF inList Cone { } } ShapeKit { transform Transform { translation 0 0 -3 } shape DEF inList2 Cube { } } } } }
  SceneKit { cameraList NodeKitListPart { containerNode Switch { whichChild 0 CameraKit { } } } }
  Separator { HandleBoxManip { translation 1 0 0 scaleFactor 2 1 1 } DEF afterHandleBox Sphere { } }
  # Two transform manipulators under one group bring the toolkit's own
  # bounding-box action down, so each has a separator of its own.
  Separator { TrackballManip { rotation 0 0 1 0.5 } DEF afterTrackball Cube { width 3 } }
  PointLightManip { location 1 2 3 }
  TransformSeparator { Translation { translation 9 0 0 } DEF insideTransformSeparator Cone { } }
  DEF afterTransformSeparator Sphere { radius 2 }
  Rotor { rotation 0 1 0 0.5 on FALSE }
  DEF afterRotor Cube { width 4 }
  Blinker { on FALSE DEF blinkerShown Sphere { } DEF blinkerHidden Cube { } }
  Separator { Scale { scaleFactor 3 1 1 } AntiSquish { } DEF antiSquished Cube { } }
  DEF last Cylinder { }
}
)";

// Converts the scene for the version and gives the checker's verdict in
// the mode asked for.
ProgramResult convertAndCheck(const char *scene, const std::string &version, const std::string &mode) {
    // A folder for each call, so callers that loop over scenes or versions never check output left
    // from an earlier round.
    TempDir dir;
    dir.write("in.iv", sceneFile(scene));
    ProgramResult run = runDowngrader({"-v", version, "in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The checker gets the input and the output in one run, and its mode decides what it compares:
    // "compare" for the geometry, "shapes" for the named shapes.
    ProgramResult check = runChecker({mode, "in.iv", "out.iv"}, dir.path());
    // A failure here does not stop the caller, which still gets the result and can look for its
    // own text in it.
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    return check;
}

// The parameter is the version passed to -v, so each TEST_P on this fixture runs once for version
// 1 and once for version 2.
class RoundTrip : public ::testing::TestWithParam<const char *> {};

TEST_P(RoundTrip, CheckerFindsSameGeometry) {
    ProgramResult check = convertAndCheck(realScene, GetParam(), "compare");
    // The space before the 0 matters: without it "10 differences" would match too.
    EXPECT_NE(check.out.find(" 0 differences"), std::string::npos) << check.out;
    // Two scenes that draw nothing would also show no differences, so a count of zero primitives
    // is refused.
    EXPECT_EQ(check.out.find(" 0 primitives"), std::string::npos) << check.out;
}

TEST_P(RoundTrip, MovingShapesStayWhereTheyWere) {
    ProgramResult check = convertAndCheck(movingScene, GetParam(), "shapes");
    // The number of shapes is matched along with the differences, so a shape that drops out of the
    // comparison fails the test. A change to the named shapes in movingScene may need a new number
    // here.
    EXPECT_NE(check.out.find("11 named shapes, 0 differences"), std::string::npos) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip, ::testing::Values("1", "2"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string("Version") + info.param;
                         });

// Draggers whose parts size themselves to the scene around them, and such
// nodes used where the scene around them differs.
const char *const selfSizingScenes[] = {
    "TrackballDragger { }",
    "Separator { Scale { scaleFactor 1 2 3 } TrackballDragger { scaleFactor 2 2 2 rotation 0 0 1 0.5 } }",
    "CenterballDragger { center 1 0 0 }",
    "Separator { Scale { scaleFactor 3 1 1 } CenterballDragger { rotation 1 0 0 0.5 } }",
    "Separator { DEF d TrackballDragger { } } Separator { Scale { scaleFactor 3 1 1 } USE d }",
    "Separator { DEF s Separator { AntiSquish { } Cube { } } } Separator { Scale { scaleFactor 3 1 1 } USE s }",
};

TEST_P(RoundTrip, SelfSizingNodesKeepTheirSizeAtEveryUse) {
    // The last two scenes use one node or group first without a scale and then under 3 1 1. A
    // single fixed size written for both uses would be wrong at one of them.
    for (const char *scene : selfSizingScenes) {
        SCOPED_TRACE(scene);
        ProgramResult check = convertAndCheck(scene, GetParam(), "compare");
        EXPECT_NE(check.out.find(" 0 differences"), std::string::npos) << check.out;
        EXPECT_EQ(check.out.find(" 0 primitives"), std::string::npos) << check.out;
    }
}

// Groups (and a node) used at several places in one scene, holding nodes
// that compute their matrix from the scene around them, with named shapes
// that show where each use puts them. Version 1.0 writes such a group in
// full once for each set of matrices it holds, and uses it again elsewhere.
struct SharedUse {
    const char *name;
    const char *scene;
    // Counted in the output as this name followed by " {", so it has to be a class the scene's
    // other nodes do not add to.
    const char *writtenClass; // in version 1.0, written in full
    // The number of different sets of matrices, not the number of uses.
    int written;              // this many times
};

void PrintTo(const SharedUse &c, std::ostream *os) { *os << c.name; }

// In GroupUnderOtherScales, g is used three times: unscaled, under 3 1 1, and under 3 1 1 after a
// translation. The translation does not change the matrix AntiSquish computes, so the third use
// shares the second's copy and the Group is written 2 times. GroupUnderSameScale differs only by a
// translation and gives 1. In DeepInASwitch the outer Switch is counted, because a different
// matrix far below needs a copy of everything above it up to the shared node.
const SharedUse sharedUses[] = {
    {"GroupUnderOtherScales",
     "Separator { DEF g Group { AntiSquish { } DEF squished Cube { } } Scale { scaleFactor 3 1 1 } USE g "
     "Translation { translation 0 4 0 } USE g }",
     "Group", 2},
    {"GroupInSeparators",
     "Separator { Separator { DEF g Group { AntiSquish { } DEF squished Cube { } } } "
     "Separator { Scale { scaleFactor 1 3 1 } USE g } }",
     "Group", 2},
    {"DeepInASwitch",
     "Separator { DEF outer Switch { whichChild 0 Group { Separator { Group { "
     "AntiSquish { sizing LONGEST_DIAGONAL } DEF deep Sphere { } } } } } "
     "Scale { scaleFactor 1 4 1 } USE outer Translation { translation 2 0 0 } USE outer }",
     "Switch", 2},
    {"GroupUnderSameScale",
     "Separator { Separator { DEF g Group { AntiSquish { } DEF kept Cube { } } } "
     "Separator { Translation { translation 0 4 0 } USE g } }",
     "Group", 1},
    {"NodeTwiceInOneGroup",
     "Separator { DEF a AntiSquish { } DEF first Cube { } Scale { scaleFactor 3 1 1 } USE a DEF second Cube { } }",
     "MatrixTransform", 2},
};

// The parameter is the scene here, so a test that needs both versions loops over them itself.
class SharedUses : public ::testing::TestWithParam<SharedUse> {};

TEST_P(SharedUses, EachUseKeepsItsShapesWhereTheyWere) {
    for (const char *version : {"1", "2"}) {
        SCOPED_TRACE(version);
        // Positions are checked apart from the number of copies: sharing too much would move a
        // shape, while sharing too little would show only in the count below.
        ProgramResult check = convertAndCheck(GetParam().scene, version, "shapes");
        EXPECT_NE(check.out.find(" 0 differences"), std::string::npos) << check.out;
    }
}

TEST_P(SharedUses, Version1WritesEachSetOfMatricesOnce) {
    const SharedUse &c = GetParam();
    std::string notes;
    std::string output = normalized(convert(c.scene, "1", &notes));
    // The brace separates a node written in full from a later use, which is written as USE and a
    // name.
    std::string written = std::string(c.writtenClass) + " {";
    int count = 0;
    // Each search starts one character past the last match; starting at the match itself would
    // find it again without end.
    for (size_t at = output.find(written); at != std::string::npos; at = output.find(written, at + 1))
        count++;
    EXPECT_EQ(count, c.written) << output;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SharedUses, ::testing::ValuesIn(sharedUses),
                         [](const ::testing::TestParamInfo<SharedUse> &info) { return info.param.name; });

TEST_P(RoundTrip, OwnVersion2OutputConvertsAgain) {
    // Its vertex properties hold their values in their alternates, which
    // the toolkit takes from a 2.0 file.
    TempDir dir;
    dir.write("in.iv", sceneFile(realScene));
    // The first conversion is to version 2 whatever the parameter, which sets only the second.
    // ASSERT, since without mid.iv the rest has nothing to work on.
    ASSERT_EQ(runDowngrader({"-v", "2", "in.iv", "mid.iv"}, dir.path()).exitStatus, 0);
    ProgramResult again = runDowngrader({"-v", GetParam(), "mid.iv", "out.iv"}, dir.path());
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    // The final output is compared with the first input, not with mid.iv, so a value lost in
    // either conversion shows up.
    ProgramResult check = runChecker({"compare", "in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
}

TEST(RoundTripFields, Version1FormsReadBackAsTheInputValues) {
    // The toolkit's own reader upgrades the version-1.0 nodes back.
    TempDir dir;
    dir.write("in.iv", sceneFile("Environment { fogType SMOKE fogVisibility 20 } "
                                 "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID } "
                                 "PickStyle { style UNPICKABLE } "
                                 "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] }"));
    ASSERT_EQ(runDowngrader({"-v", "1", "in.iv", "out.iv"}, dir.path()).exitStatus, 0);
    ProgramResult check = runChecker({"print", "out.iv"}, dir.path());
    ASSERT_EQ(check.exitStatus, 0) << check.err;
    // The three index fields at -1 are not in the input. That is their default, so the values are
    // the same although they now appear in the text.
    EXPECT_EQ(normalized(check.out),
              "Separator { Environment { fogType SMOKE fogVisibility 20 } "
              "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID } "
              "PickStyle { style UNPICKABLE } "
              "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] materialIndex -1 normalIndex -1 textureCoordIndex -1 } }");
}

TEST(RoundTripFields, Version2FormsReadBackByTheToolkit) {
    TempDir dir;
    // The colour has different first and last bytes, so a mistake in byte order cannot go unseen.
    // Version 2 stores it as rgba with the bytes reversed, 0x800000ff, and reading has to turn
    // that back into 0xff000080.
    dir.write("in.iv", sceneFile("PackedColor { orderedRGBA 0xff000080 } LOD { range 10 Cube { } } "
                                 "FontStyle { family SANS size 3 } WWWInline { name \"x\" }"));
    ASSERT_EQ(runDowngrader({"-v", "2", "in.iv", "out.iv"}, dir.path()).exitStatus, 0);
    ProgramResult check = runChecker({"print", "out.iv"}, dir.path());
    ASSERT_EQ(check.exitStatus, 0) << check.err;
    std::string text = normalized(check.out);
    EXPECT_NE(text.find("PackedColor { orderedRGBA 0xff000080 }"), std::string::npos) << text;
    // The match stops after the range, so it holds whatever the checker prints for the rest of the
    // LOD.
    EXPECT_NE(text.find("LOD { range 10"), std::string::npos) << text;
    EXPECT_NE(text.find("WWWInline { name \"x\" }"), std::string::npos) << text;
}

// Fields that the older form leaves out, connected to another node's field:
// a connection written after no value is read by no reader.
struct LeftOutField {
    const char *name;
    // Which fields are left out depends on the version: orderedRGBA is missing from version 2 as
    // well, so its case runs there.
    const char *version;
    const char *input;
    // Searched for in the whole output, so it must not be part of other words. " on" has its space
    // because "DirectionalLight" contains "on".
    const char *leftOut;  // must not be in the output
    // The second node as it should be written, with its other fields kept and the connected one
    // gone.
    const char *written;  // must be in the output, normalized
};

void PrintTo(const LeftOutField &c, std::ostream *os) { *os << c.name; }

// In PackedColours the value survives under another field: 0x11223344 becomes rgba 0x44332211, the
// same bytes in reverse. Only the connection is lost, and the search for "orderedRGBA" does not
// match "rgba".
const LeftOutField leftOutFields[] = {
    {"LightOn", "1", "DEF a DirectionalLight { on FALSE } DirectionalLight { on TRUE = USE a.on }", " on",
     "DirectionalLight { }"},
    {"PointSize", "1", "DEF a DrawStyle { pointSize 3 } DrawStyle { lineWidth 2 pointSize 2 = USE a.pointSize }",
     "pointSize", "DrawStyle { lineWidth 2 }"},
    {"TextureImage", "1",
     "DEF a Texture2 { image 1 1 1 0xff } Texture2 { wrapS CLAMP image 0 0 0 = USE a.image }", "image",
     "Texture2 { wrapS CLAMP }"},
    {"PackedColours", "2",
     "DEF a PackedColor { orderedRGBA 0xff0000ff } PackedColor { orderedRGBA 0x11223344 = USE a.orderedRGBA }",
     "orderedRGBA", "PackedColor { rgba 0x44332211 }"},
};

class LeftOutConnectedField : public ::testing::TestWithParam<LeftOutField> {};

TEST_P(LeftOutConnectedField, IsWrittenWithoutItsConnectionAndReadsBack) {
    const LeftOutField &c = GetParam();
    TempDir dir;
    // One Separator holds both nodes, so USE a finds the node that DEF a names earlier in the same
    // scene.
    dir.write("in.iv", sceneFile(std::string("Separator { ") + c.input + " }"));
    ProgramResult run = runDowngrader({"-v", c.version, "in.iv", "out.iv"}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::string output = normalized(suitetest::readFile(dir.file("out.iv")));
    // This also covers the node the connection came from, whose own field must be left out too.
    EXPECT_EQ(output.find(c.leftOut), std::string::npos) << output;
    EXPECT_NE(output.find(c.written), std::string::npos) << output;
    // The text alone cannot show that the file is readable, so the checker has to load it; a
    // connection left without its value would fail here.
    ProgramResult check = runChecker({"print", "out.iv"}, dir.path());
    EXPECT_EQ(check.exitStatus, 0) << check.err;
}

INSTANTIATE_TEST_SUITE_P(Fields, LeftOutConnectedField, ::testing::ValuesIn(leftOutFields),
                         [](const ::testing::TestParamInfo<LeftOutField> &info) { return info.param.name; });

} // namespace
