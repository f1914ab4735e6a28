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

class RoundTrip : public ::testing::TestWithParam<const char *> {};

TEST_P(RoundTrip, CheckerFindsSameGeometry) {
    TempDir dir;
    dir.write("in.iv", sceneFile(realScene));
    ProgramResult run = runDowngrader({"-v", GetParam(), "in.iv", "out.iv"}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ProgramResult check = runChecker({"compare", "in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    EXPECT_NE(check.out.find(" 0 differences"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find(" 0 primitives"), std::string::npos) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip, ::testing::Values("1", "2"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string("Version") + info.param;
                         });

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
    EXPECT_EQ(normalized(check.out),
              "Separator { Environment { fogType SMOKE fogVisibility 20 } "
              "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID } "
              "PickStyle { style UNPICKABLE } "
              "IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] materialIndex -1 normalIndex -1 textureCoordIndex -1 } }");
}

TEST(RoundTripFields, Version2FormsReadBackByTheToolkit) {
    TempDir dir;
    dir.write("in.iv", sceneFile("PackedColor { orderedRGBA 0xff000080 } LOD { range 10 Cube { } } "
                                 "FontStyle { family SANS size 3 } WWWInline { name \"x\" }"));
    ASSERT_EQ(runDowngrader({"-v", "2", "in.iv", "out.iv"}, dir.path()).exitStatus, 0);
    ProgramResult check = runChecker({"print", "out.iv"}, dir.path());
    ASSERT_EQ(check.exitStatus, 0) << check.err;
    std::string text = normalized(check.out);
    EXPECT_NE(text.find("PackedColor { orderedRGBA 0xff000080 }"), std::string::npos) << text;
    EXPECT_NE(text.find("LOD { range 10"), std::string::npos) << text;
    EXPECT_NE(text.find("WWWInline { name \"x\" }"), std::string::npos) << text;
}

} // namespace
