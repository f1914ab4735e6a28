/*
 * Feeds small Inventor scenes to the scene reader and checks which ones it refuses because a shape
 * would read beyond the coordinates, normals, materials or texture coordinates in effect, and in
 * what words. The tests put scene text together from a few shared fragments, hand it to the
 * fixture's read(), and then look at whether a scene came back and at the error text the call left
 * in the fixture. Two tables set refused scenes against sound ones. The later tests build scenes
 * whose paths, copies or states multiply, some under a time limit, and a scene spread over two
 * files.
 */
#include "platform/SceneReader.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoSeparator.h>

#include <chrono>
#include <string>

namespace {

// An Inventor file has to open with this line. read() puts it before each body, so the scenes in
// the tables leave it out, while the files written to disk in the last test add it themselves.
const std::string header = "#Inventor V2.1 ascii\n";
// Four points, so a shape after it may use the indices 0 to 3. The text ends in a space because
// the scenes paste the next node straight behind it. Many expected reasons count on the number of
// points: with a fifth one here, index 4 in the "coordinate one past the end" case would be valid
// and the scene would be read.
const std::string square = "Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } ";
// Eight entries that make two triangles sharing the edge from 0 to 2: 2 faces, 6 vertices and a
// highest index of 3. Drawn as lines they are two polylines of two segments each, which is where
// the 4 segments in one expected reason come from. This is a bare field, so a scene has to wrap it
// in the braces of a shape.
const std::string twoFaces = "coordIndex [0, 1, 2, -1, 0, 2, 3, -1]";

class SceneIndexCheckTest : public suitetest::InventorTest {
  protected:
    // The read policy is set through a free function and outlives the fixture. The test of shared
    // subgraphs sets a bound of 100000 nodes; going back to the default here, which gtest does
    // even after a failed assertion, keeps that bound from deciding what later tests may read.
    void TearDown() override { platform::setSceneReadPolicy({}); }
    // Reads one scene, given without its header, and tells whether it was accepted. The result
    // serves only for a comparison with nullptr, since the scene may already be gone when it is
    // returned. The reason for a refusal is left in error, where the caller has to look before the
    // next call.
    SoSeparator *read(const std::string &body) {
        const std::string text = header + body + "\n";
        // gtest allows one capture of standard error at a time, so the one started here has to end
        // before read() returns, or the next call would abort the run. What is written during the
        // read lands in messages instead of the test's output.
        testing::internal::CaptureStderr();
        // The data is given the name scene, and the reader's reasons open with that name, which is
        // why the expected texts below start with "scene: ".
        SoSeparator *scene = platform::readSceneBuffer(text.data(), text.size(), "scene", error);
        messages = testing::internal::GetCapturedStderr();
        if (scene != nullptr) {
            // A new Inventor node starts with no references, and unref() deletes a node when it
            // brings the count down to zero. Taking one reference and dropping it therefore frees
            // a scene that nobody else holds; without the pair, accepted scenes would stay in
            // memory for the rest of the run.
            scene->ref();
            scene->unref();
        }
        return scene;
    }
    // read() does not clear error itself, so after an accepted scene it may still hold an older
    // text. The tests compare it only where a refusal is expected.
    std::string error, messages;
};

// Indices count from zero, and so do the entry numbers in the reasons. With the four points of
// square, index 4 is the first to be refused; in coordIndex [0, 1, -1, 0, 1, 2] the short face
// ends at entry 2, the place of the -1. Where no coordinate node is in effect the toolkit's
// default of one point counts, so twoFaces gets past its 0 and is refused at its 1.
TEST_F(SceneIndexCheckTest, ShapesReadingOutsideTheirDataAreRefusedWithTheBadIndex) {
    // Shapes without indices take coordinates in a row, and the reason gives the run they would
    // use. A FaceSet with numVertices [-1, 3] takes all four points of square for the -1 and then
    // three more, so it runs from 0 to 6; a QuadMesh of 3 by 2 needs six and ends at 5. Materials
    // per vertex are counted from the first coordinate, not from startIndex: starting at 3 with 3
    // vertices needs 3 + 3 = 6 materials.
    struct Case {
        const char *what;
        // A shape behind a switch is judged in the states its other choices would leave too, not
        // only in the one shown now. With whichChild 1 and the children Cube and square, the shape
        // that follows has four points as the scene stands, yet it is refused, because choice 0,
        // the cube, would leave just the default point. A Separator keeps such changes to itself,
        // so points set inside one do not reach the shape after it.
        std::string scene;
        // The text behind the "scene: " that the loop adds. The whole string is compared, so
        // singular and plural are part of the check, and a shape with a DEF name is quoted by it,
        // as in IndexedTriangleStripSet "wheel". The texts also fix which index is named: for
        // twoFaces against one coordinate it is 1, the first entry out of range, but against one
        // material it is 3, the highest.
        std::string reason;
    } cases[] = {
        {"coordinate beyond", "Separator { Coordinate3 { point [0 0 0, 1 1 1] } IndexedFaceSet { coordIndex [0, 1, 500000, -1] } }",
         "IndexedFaceSet: coordIndex 500000 is beyond the 2 coordinates in effect"},
        {"coordinate one past the end", "Separator { " + square + "IndexedFaceSet { coordIndex [0, 1, 4, -1] } }",
         "IndexedFaceSet: coordIndex 4 is beyond the 4 coordinates in effect"},
        {"negative line index", "Separator { " + square + "IndexedLineSet { coordIndex [0, 1, -7, 2] } }",
         "IndexedLineSet: coordIndex -7 is neither an index nor the -1 that ends a polyline"},
        {"named shape", "Separator { " + square + "DEF wheel IndexedTriangleStripSet { coordIndex [0, 1, 2, 9] } }",
         "IndexedTriangleStripSet \"wheel\": coordIndex 9 is beyond the 4 coordinates in effect"},
        {"empty face before a face", "Separator { " + square + "IndexedFaceSet { coordIndex [-1, 0, 1, 2, -1] } }",
         "IndexedFaceSet: coordIndex holds an empty face before entry 1"},
        {"face of two vertices, normals made by the toolkit",
         "Separator { " + square + "IndexedFaceSet { coordIndex [0, 1, -1, 0, 1, 2] } }",
         "IndexedFaceSet: the face that ends at coordIndex entry 2 has only 2 vertices"},
        {"strip of two vertices", "Separator { " + square + "IndexedTriangleStripSet { coordIndex [0, 1, -1, 0, 1, 2] } }",
         "IndexedTriangleStripSet: the strip that ends at coordIndex entry 2 has only 2 vertices"},
        {"too few materials per face",
         "Separator { " + square + "Material { diffuseColor 1 0 0 } MaterialBinding { value PER_FACE } IndexedFaceSet { " +
             twoFaces + " } }",
         "IndexedFaceSet: its 2 faces need as many materials, but 1 material is in effect"},
        {"too few materials per segment",
         "Separator { " + square + "Material { diffuseColor 1 0 0 } MaterialBinding { value PER_PART } IndexedLineSet { " +
             twoFaces + " } }",
         "IndexedLineSet: its 4 segments need as many materials, but 1 material is in effect"},
        {"material index beyond",
         "Separator { " + square + "Material { diffuseColor [1 0 0, 0 1 0] } MaterialBinding { value PER_FACE_INDEXED } "
             "IndexedFaceSet { " + twoFaces + " materialIndex [0, 5] } }",
         "IndexedFaceSet: materialIndex 5 is beyond the 2 materials in effect"},
        {"material indices short of the faces",
         "Separator { " + square + "Material { diffuseColor [1 0 0, 0 1 0] } MaterialBinding { value PER_FACE_INDEXED } "
             "IndexedFaceSet { " + twoFaces + " materialIndex [] } }",
         "IndexedFaceSet: materialIndex holds 0 indices for 2 faces"},
        {"materials following coordIndex",
         "Separator { " + square + "Material { diffuseColor 1 0 0 } MaterialBinding { value PER_VERTEX_INDEXED } "
             "IndexedFaceSet { " + twoFaces + " } }",
         "IndexedFaceSet: coordIndex 3 is beyond the 1 material in effect"},
        {"normal index beyond",
         "Separator { " + square + "Normal { vector 0 0 1 } IndexedFaceSet { coordIndex [0, 1, 2, -1] normalIndex [0, 3, 0, -1] } }",
         "IndexedFaceSet: normalIndex 3 is beyond the 1 normal in effect"},
        {"texture coordinate index beyond",
         "Separator { " + square + "TextureCoordinate2 { point 0 0 } IndexedFaceSet { coordIndex [0, 1, 2, -1] "
             "textureCoordIndex [0, 4, 0, -1] } }",
         "IndexedFaceSet: textureCoordIndex 4 is beyond the 1 texture coordinate in effect"},
        {"texture coordinates in order, too few",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1, 0 1] } TextureCoordinateBinding { value PER_VERTEX } "
             "IndexedFaceSet { " + twoFaces + " } }",
         "IndexedFaceSet: its 6 vertices need as many texture coordinates, but 4 texture coordinates are in effect"},
        {"vertexProperty's coordinates stand for the state's",
         "Separator { " + square + "IndexedFaceSet { vertexProperty VertexProperty { vertex [0 0 0, 1 0 0, 1 1 0] } "
             "coordIndex [0, 1, 3, -1] } }",
         "IndexedFaceSet: coordIndex 3 is beyond the 3 coordinates in effect"},
        {"vertexProperty's colors per face",
         "Separator { IndexedFaceSet { vertexProperty VertexProperty { vertex [0 0 0, 1 0 0, 1 1 0, 0 1 0] "
             "orderedRGBA 0xff0000ff materialBinding PER_FACE } " + twoFaces + " } }",
         "IndexedFaceSet: its 2 faces need as many materials, but 1 material is in effect"},
        {"vertexProperty of another class",
         "Separator { IndexedFaceSet { vertexProperty Cube { } coordIndex [0, -1] } }",
         "IndexedFaceSet: its vertexProperty is a Cube, not a VertexProperty"},
        {"coordinates left inside a separator",
         "Separator { Separator { " + square + "} IndexedLineSet { coordIndex [0, 1] } }",
         "IndexedLineSet: coordIndex 1 is beyond the 1 coordinate in effect"},
        {"face set past the end", "Separator { " + square + "FaceSet { startIndex 3 numVertices 3 } }",
         "FaceSet: it uses coordinates 3 to 5, beyond the 4 coordinates in effect"},
        {"line set past the end", "Separator { " + square + "LineSet { numVertices [2, 4] } }",
         "LineSet: it uses coordinates 0 to 5, beyond the 4 coordinates in effect"},
        {"strip set past the end", "Separator { " + square + "TriangleStripSet { numVertices 5 } }",
         "TriangleStripSet: it uses coordinates 0 to 4, beyond the 4 coordinates in effect"},
        {"rest of the coordinates, then more", "Separator { " + square + "FaceSet { numVertices [-1, 3] } }",
         "FaceSet: it uses coordinates 0 to 6, beyond the 4 coordinates in effect"},
        {"point set past the end", "Separator { " + square + "PointSet { numPoints 9 } }",
         "PointSet: it uses coordinates 0 to 8, beyond the 4 coordinates in effect"},
        {"negative start", "Separator { " + square + "PointSet { startIndex -2 } }",
         "PointSet: startIndex -2 is negative"},
        {"quad mesh past the end", "Separator { " + square + "QuadMesh { verticesPerRow 3 verticesPerColumn 2 } }",
         "QuadMesh: it uses coordinates 0 to 5, beyond the 4 coordinates in effect"},
        {"face set materials from startIndex on",
         "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 0 0, 1 0 0, 1 1 0] } Material { diffuseColor [1 0 0, 0 1 0, 0 0 1] } "
             "MaterialBinding { value PER_VERTEX } FaceSet { startIndex 3 numVertices 3 } }",
         "FaceSet: its 6 vertices from the first coordinate on need as many materials, but 3 materials are in effect"},
        {"nurbs curve with more control points than coordinates",
         "Separator { " + square + "NurbsCurve { numControlPoints 6 knotVector [0, 0, 0, 0, 0.5, 0.6, 1, 1, 1, 1] } }",
         "NurbsCurve: it uses coordinates 0 to 5, beyond the 4 coordinates in effect"},
        {"indexed nurbs curve index beyond",
         "Separator { " + square + "IndexedNurbsCurve { numControlPoints 4 coordIndex [0, 1, 2, 9] knotVector [0, 0, 0, 0, 1, 1, 1, 1] } }",
         "IndexedNurbsCurve: coordIndex 9 is beyond the 4 coordinates in effect"},
        {"indexed nurbs surface with indices short of its control points",
         "Separator { " + square + "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] } }",
         "IndexedNurbsSurface: coordIndex holds 3 indices for 4 control points"},
        {"trimming profile index beyond",
         "Separator { " + square + "ProfileCoordinate2 { point [0.1 0.1, 0.9 0.1, 0.9 0.9] } LinearProfile { index [0, 1, 2, 9, 0] } "
             "NurbsSurface { numUControlPoints 2 numVControlPoints 2 uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] } }",
         "NurbsSurface: its LinearProfile has index 9, beyond the 3 profile coordinates in effect"},
        {"shared shape under a second, shorter coordinate list",
         "Separator { Separator { " + square + "DEF face IndexedFaceSet { coordIndex [0, 1, 3, -1] } } "
             "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } USE face } }",
         "IndexedFaceSet \"face\": coordIndex 3 is beyond the 3 coordinates in effect"},
        {"switch child not shown",
         "Switch { whichChild -1 Separator { " + square + "IndexedFaceSet { coordIndex [0, 1, 8, -1] } } }",
         "IndexedFaceSet: coordIndex 8 is beyond the 4 coordinates in effect"},
        {"switch child other than the one shown",
         "Switch { whichChild 0 Cube { } Separator { " + square + "IndexedFaceSet { coordIndex [0, 1, 8, -1] } } }",
         "IndexedFaceSet: coordIndex 8 is beyond the 4 coordinates in effect"},
        {"what follows a switch, in the state another of its choices leaves",
         "Separator { Switch { whichChild 1 Cube { } " + square + "} IndexedFaceSet { " + twoFaces + " } }",
         "IndexedFaceSet: coordIndex 1 is beyond the 1 coordinate in effect"},
        {"a child of a switch that shows all, shown alone",
         "Separator { Switch { whichChild -3 " + square + "IndexedFaceSet { " + twoFaces + " } } }",
         "IndexedFaceSet: coordIndex 1 is beyond the 1 coordinate in effect"},
        {"the children of a switch that shows one, shown in turn",
         "Separator { " + square + "Switch { whichChild 1 Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } "
             "IndexedFaceSet { " + twoFaces + " } } }",
         "IndexedFaceSet: coordIndex 3 is beyond the 3 coordinates in effect"},
        {"a switch's other choice, past a separator that keeps the other state",
         "Separator { " + square + "Switch { whichChild 0 " + square + "Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } } "
             "Separator { Material { } Separator { IndexedFaceSet { " + twoFaces + " } } } }",
         "IndexedFaceSet: coordIndex 3 is beyond the 3 coordinates in effect"},
        {"what follows a level of detail, in the state another child leaves",
         "Separator { LOD { range 10 " + square + "Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } } "
             "IndexedFaceSet { " + twoFaces + " } }",
         "IndexedFaceSet: coordIndex 3 is beyond the 3 coordinates in effect"},
        {"the older level of detail measures its children without the coordinates around it",
         "Separator { " + square + "LevelOfDetail { screenArea 10 FaceSet { numVertices 3 } Cube { } } }",
         "LevelOfDetail measures its children without the coordinates around it: FaceSet: it uses coordinates 0 to 2, "
         "beyond the 0 coordinates in effect"},
        {"an array's children in turn",
         "Separator { " + square + "Array { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } IndexedFaceSet { " + twoFaces +
             " } } }",
         "IndexedFaceSet: coordIndex 3 is beyond the 3 coordinates in effect"},
        {"nurbs surface of order one in u",
         "Separator { " + square + "NurbsSurface { numUControlPoints 2 numVControlPoints 2 uKnotVector [0, 0.5, 1] "
             "vKnotVector [0, 0, 1, 1] } }",
         "NurbsSurface: its 3 knots in u for 2 control points make it of order 1, which the toolkit cannot pick"},
        {"indexed nurbs surface of order one in v",
         "Separator { " + square + "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0.5, 1] } }",
         "IndexedNurbsSurface: its 3 knots in v for 2 control points make it of order 1, which the toolkit cannot pick"},
        {"nurbs surface with more texture coordinates than its coordIndex entries",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1, 0 1, 0.5 0.5] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] } }",
         "IndexedNurbsSurface: coordIndex holds 4 indices to read its texture coordinates through, but 5 texture "
         "coordinates are in effect"},
        {"nurbs surface's texture control points beyond its coordinates through coordIndex",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] numSControlPoints 2 numTControlPoints 2 "
             "sKnotVector [0, 0, 1, 1] tKnotVector [0, 0, 1, 1] } }",
         "IndexedNurbsSurface: coordIndex 3, as a texture index, is beyond the 3 texture coordinates in effect"},
        {"nurbs surface's texture index beyond its texture coordinates",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1, 0 1] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] textureCoordIndex [0, 1, 2, 4] } }",
         "IndexedNurbsSurface: textureCoordIndex 4, as a texture index, is beyond the 4 texture coordinates in effect"},
        {"nurbs surface's texture index shorter than its coordIndex",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1, 0 1] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] textureCoordIndex [0, 1] } }",
         "IndexedNurbsSurface: textureCoordIndex holds 2 indices to read its texture coordinates through, but 4 "
         "texture coordinates are in effect"},
        {"nurbs surface under a binding that is not indexed, with fewer texture coordinates than texture control points",
         "Separator { " + square + "TextureCoordinateBinding { value PER_VERTEX } TextureCoordinate2 { point [0 0, 1 0, 1 1] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] numSControlPoints 2 numTControlPoints 2 "
             "sKnotVector [0, 0, 1, 1] tKnotVector [0, 0, 1, 1] } }",
         "IndexedNurbsSurface: its 4 texture control points need as many texture coordinates, but 3 texture "
         "coordinates are in effect"},
        {"plain nurbs surface with fewer texture coordinates than texture control points",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1] } "
             "NurbsSurface { numUControlPoints 2 numVControlPoints 2 uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] "
             "numSControlPoints 2 numTControlPoints 2 sKnotVector [0, 0, 1, 1] tKnotVector [0, 0, 1, 1] } }",
         "NurbsSurface: its 4 texture control points need as many texture coordinates, but 3 texture coordinates are "
         "in effect"},
        {"level of detail shown from afar", "LOD { range 10 Cube { } Separator { " + square +
                                                "IndexedFaceSet { coordIndex [0, 1, 8, -1] } } }",
         "IndexedFaceSet: coordIndex 8 is beyond the 4 coordinates in effect"},
        {"inside a node kit",
         "ShapeKit { coordinate3 " + square + "shape IndexedFaceSet { coordIndex [0, 1, 8, -1] } }",
         "IndexedFaceSet: coordIndex 8 is beyond the 4 coordinates in effect"},
    };
    // In the NURBS cases above, the order is the number of knots less the number of control
    // points. Three knots for 2 points give order 1, which is refused for a surface in u as well
    // as in v, while 4 knots give order 2 and pass. The control points needed are the product of
    // both counts, so a 2 by 2 surface with three coordIndex entries is one short.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // read() has to run first, because it fills the error compared on the next line. Both
        // checks are EXPECT, so one wrong case does not hide those after it.
        EXPECT_EQ(read(c.scene), nullptr);
        EXPECT_EQ(error, "scene: " + c.reason);
    }
}

// What the toolkit reads within its data: none of these may be refused.
TEST_F(SceneIndexCheckTest, SoundScenesStillRead) {
    // Some of these scenes hold numbers that would be out of range if the toolkit used them.
    // normalIndex [7, 8, 9, -1] passes because no normals are set and the toolkit makes its own,
    // and the 4 in a textureCoordIndex passes because there are no texture coordinates to look up.
    // A check of the bare numbers, without regard to the state, would refuse both.
    struct Case {
        const char *what;
        // Empty runs are judged by shape and place. A second -1 at the end of a face set's
        // coordIndex is accepted, though an empty face before a real one is refused in the table
        // above, and a line set may have one in the middle, as [0, 1, -1, -1, 2, 3, -1, -1] does.
        // The -1 after the last face may be left out.
        std::string scene;
    } cases[] = {
        {"separators, with and without the last", "Separator { " + square +
                                                      "IndexedFaceSet { coordIndex [0, 1, 2, -1, 0, 2, 3] } "
                                                      "IndexedLineSet { coordIndex [0, 1, -1, -1, 2, 3, -1, -1] } }"},
        {"empty faces at the end only", "Separator { " + square + "IndexedFaceSet { coordIndex [0, 1, 2, -1, -1] } }"},
        {"vertexProperty's coordinates", "Separator { IndexedFaceSet { vertexProperty VertexProperty { "
                                         "vertex [0 0 0, 1 0 0, 1 1 0, 0 1 0] } " + twoFaces + " } }"},
        {"coordinates above a separator", "Separator { " + square + "Separator { Separator { IndexedFaceSet { " +
                                              twoFaces + " } } } }"},
        {"four-dimensional coordinates",
         "Separator { Coordinate4 { point [0 0 0 1, 1 0 0 1, 1 1 0 1] } IndexedFaceSet { coordIndex [0, 1, 2] } }"},
        {"shared shape under two long enough lists",
         "Separator { Separator { " + square + "DEF face IndexedFaceSet { coordIndex [0, 1, 3, -1] } } "
             "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 2 2] } USE face } }"},
        {"materials per face, default index",
         "Separator { " + square + "Material { diffuseColor [1 0 0, 0 1 0] } MaterialBinding { value PER_FACE_INDEXED } "
             "IndexedFaceSet { " + twoFaces + " } }"},
        {"material indices ending before the last separator",
         "Separator { " + square + "Material { diffuseColor [1 0 0, 0 1 0, 0 0 1, 1 1 1] } MaterialBinding { value PER_VERTEX_INDEXED } "
             "IndexedFaceSet { " + twoFaces + " materialIndex [0, 1, 2, -1, 0, 2, 3] } }"},
        {"fewer transparencies than colors",
         "Separator { " + square + "Material { diffuseColor [1 0 0, 0 1 0] transparency 0.5 } MaterialBinding { value PER_FACE } "
             "IndexedFaceSet { " + twoFaces + " } }"},
        {"normal indices with no normals: the toolkit makes them",
         "Separator { " + square + "NormalBinding { value PER_VERTEX_INDEXED } IndexedFaceSet { coordIndex [0, 1, 2, -1] "
             "normalIndex [7, 8, 9, -1] } }"},
        {"texture indices with no texture coordinates",
         "Separator { " + square + "Texture2 { image 1 1 3 0xff0000 } IndexedFaceSet { coordIndex [0, 1, 2, -1] "
             "textureCoordIndex [0, 4, 0, -1] } }"},
        {"texture coordinates following coordIndex",
         "Separator { " + square + "TextureCoordinate2 { point [0 0, 1 0, 1 1, 0 1] } IndexedFaceSet { " + twoFaces + " } }"},
        {"coordinates above a switch, the same length as the switch's own",
         "Separator { " + square + "Switch { whichChild 0 " + square + "Coordinate3 { point [1 1 1, 2 2 2, 3 3 3, 4 4 4] } } "
             "IndexedFaceSet { " + twoFaces + " } }"},
        {"coordinates set again after a switch, to as many as one of its choices leaves",
         "Separator { Switch { whichChild 1 Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } " + square + "} "
             "Coordinate3 { point [1 1 1, 2 2 2, 3 3 3, 4 4 4] } IndexedFaceSet { " + twoFaces + " } }"},
        {"a level of detail whose every child leaves the same coordinates",
         "Separator { LOD { range 10 " + square + square + "} IndexedFaceSet { " + twoFaces + " } }"},
        {"an array's children in turn", "Separator { Array { " + square + "IndexedFaceSet { " + twoFaces + " } } }"},
        {"a single child of the older level of detail is not measured",
         "Separator { " + square + "LevelOfDetail { IndexedFaceSet { " + twoFaces + " } } }"},
        {"nurbs knot vectors that give no order, or order one for a curve",
         "Separator { " + square + "NurbsCurve { numControlPoints 4 knotVector [0, 0, 1] } "
             "NurbsCurve { numControlPoints 4 knotVector [0, 0.3, 0.5, 0.7, 1] } "
             "NurbsCurve { numControlPoints 4 knotVector [1, 1, 0.5, 0, 0, 0, 0, 0] } "
             "NurbsSurface { numUControlPoints 2 numVControlPoints 2 uKnotVector [0, 1] vKnotVector [] } }"},
        {"the rest of the coordinates", "Separator { " + square + "FaceSet { } PointSet { startIndex 2 } LineSet { numVertices [2, -1] } }"},
        {"trimming profile within its coordinates",
         "Separator { " + square + "ProfileCoordinate2 { point [0.1 0.1, 0.9 0.1, 0.9 0.9] } LinearProfile { index [0, 1, 2, 0] } "
             "NurbsSurface { numUControlPoints 2 numVControlPoints 2 uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] } }"},
        {"quad mesh filling its coordinates", "Separator { " + square + "QuadMesh { verticesPerRow 2 verticesPerColumn 2 } }"},
        {"nurbs surfaces with texture coordinates of their own, and with the toolkit's",
         "Separator { Coordinate3 { point [0 0 0, 1 0 0, 0 1 0, 1 1 0, 0 2 0, 1 2 0, 5 5 5, 6 6 6] } "
             "TextureCoordinate2 { point [0 0, 1 0, 0 1, 1 1] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 3 coordIndex [0, 1, 2, 3, 7, 6] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 0, 1, 1, 1] numSControlPoints 2 numTControlPoints 2 "
             "sKnotVector [0, 0, 1, 1] tKnotVector [0, 0, 1, 1] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] textureCoordIndex [3, 2, 1, 0] } "
             "NurbsSurface { numUControlPoints 2 numVControlPoints 2 uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] "
             "numSControlPoints 2 numTControlPoints 2 sKnotVector [0, 0, 1, 1] tKnotVector [0, 0, 1, 1] } "
             "TextureCoordinateDefault { } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] } }"},
        {"nurbs surface under a binding that is not indexed reads its texture coordinates in order",
         "Separator { " + square + "TextureCoordinateBinding { value PER_VERTEX } "
             "TextureCoordinate2 { point [0 0, 1 0, 0 1, 1 1, 0.5 0.5] } "
             "IndexedNurbsSurface { numUControlPoints 2 numVControlPoints 2 coordIndex [0, 1, 2, 3] "
             "uKnotVector [0, 0, 1, 1] vKnotVector [0, 0, 1, 1] numSControlPoints 2 numTControlPoints 2 "
             "sKnotVector [0, 0, 1, 1] tKnotVector [0, 0, 1, 1] textureCoordIndex [9, 8, 7, 6] } }"},
    };
    // The last scene above shows how the binding decides what is read. Its textureCoordIndex [9,
    // 8, 7, 6] lies wholly beyond the five texture coordinates, but under PER_VERTEX they are
    // taken in order, and its 2 by 2 texture control points need only four. Under the default
    // binding the indices do count: the table of refused scenes has a 4 turned down against four
    // texture coordinates.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The macro calls read() before anything is streamed, so a failure shows the reason given
        // for this very scene.
        EXPECT_NE(read(c.scene), nullptr) << error;
    }
}

// Shared nodes are judged once for each state they meet: a scene whose
// paths double at every level reads at once.
TEST_F(SceneIndexCheckTest, SharedSubgraphsAreNotWalkedOnceForEveryPath) {
    // Each level names the one below it twice, so l40 reaches l0 by 2^40 paths, about a million
    // million, though the text holds only 41 definitions. A Separator restores the state it was
    // entered with, so both uses at a level meet the same state and the second needs no walk of
    // its own. The levels are written from l0 upwards because USE can only refer to a name already
    // defined.
    std::string scene = "DEF l0 Separator { " + square + "IndexedFaceSet { " + twoFaces + " } } ";
    for (int level = 1; level <= 40; level++) {
        const std::string below = "USE l" + std::to_string(level - 1);
        scene += "DEF l" + std::to_string(level) + " Separator { " + below + " " + below + " } ";
    }
    // The clock starts once the text is built, so the two seconds go to reading alone. Following
    // each of the 2^40 paths could not end in that time, so the limit tells the two ways of
    // walking apart without being a close measure of speed.
    auto start = std::chrono::steady_clock::now();
    EXPECT_NE(read(scene), nullptr) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // Groups pass their state on, so they cannot be judged once; past a
    // bound the scene is refused instead of walked for ever.
    platform::setSceneReadPolicy({false, 0, 0, 100000});
    // The bound just set is the 100000 that the expected text repeats, and it stays in force for
    // the copies at the end of this test. l0 has three nodes, the group, its coordinates and its
    // shape, and each level has one more than twice the level below: 3, 7, 15 and so on. Visited
    // once for each path, l14 comes to 65535 nodes and l15 to 131071, so the bound is passed long
    // before l40.
    scene = "DEF l0 Group { " + square + "IndexedFaceSet { " + twoFaces + " } } ";
    for (int level = 1; level <= 40; level++) {
        const std::string below = "USE l" + std::to_string(level - 1);
        scene += "DEF l" + std::to_string(level) + " Group { " + below + " " + below + " } ";
    }
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(read(scene), nullptr);
    EXPECT_EQ(error, "scene: drawing it would walk more than 100000 nodes");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // Arrays and copies are walked once, but drawn once for each copy.
    struct Case {
        const char *what;
        // Copies multiply what stands below them. 100 by 100 copies of a separator and its cube
        // are 20000 nodes and pass. 300 by 300 are only 90000 copies, under the bound, but 180000
        // nodes, so this case fails if the contents of a copy are not counted. Three nested arrays
        // of 100 give a million cubes.
        std::string scene;
        bool refused;
    } copies[] = {
        {"array within the bound", "Array { numElements1 100 numElements2 100 Separator { Cube { } } }", false},
        {"array past the bound", "Array { numElements1 300 numElements2 300 Separator { Cube { } } }", true},
        {"arrays in arrays past the bound",
         "Array { numElements1 100 Array { numElements1 100 Array { numElements1 100 Cube { } } } }", true},
        {"copies of an array past the bound",
         "MultipleCopy { matrix [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1, 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] "
         "Array { numElements1 32767 numElements2 32767 numElements3 32767 Cube { } } }",
         true},
    };
    // The last case asks for two times 32767 cubed, about 70 million million cubes. That is far
    // more than 32 bits can hold: a count kept in such a type could wrap round to a small number
    // and let the scene through.
    for (const Case &c : copies) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.scene) == nullptr, c.refused) << error;
        // An accepted scene leaves no reason to compare, and error may still hold the one from the
        // scene of groups read before.
        if (c.refused)
            EXPECT_EQ(error, "scene: drawing it would walk more than 100000 nodes");
    }
}

// Each switch may leave another state for what follows it; switches that
// multiply them past a bound are refused at once instead of judged in each.
TEST_F(SceneIndexCheckTest, SwitchesThatMultiplyStatesAreRefusedAtOnce) {
    // Five switches each offer lists of 1 to 5 entries for a property of their own. As the
    // properties differ, no switch undoes the choice of another, and picking one child from each
    // gives 5^5 = 3125 combinations of lengths. That is over the 1000 in the expected text; four
    // such switches would give only 625.
    std::string scene = "Separator { ";
    for (const char *list : {"Coordinate3 { point [", "Normal { vector [", "Material { diffuseColor [",
                             "TextureCoordinate2 { point [", "ProfileCoordinate2 { point ["}) {
        // Entries of TextureCoordinate2 and ProfileCoordinate2 take two numbers, those of the
        // other three nodes take three. Of the five texts only these two contain "2 {", so a new
        // list added to the loop has to fit this test as well.
        const bool pairs = std::string(list).find("2 {") != std::string::npos;
        scene += "Switch { ";
        // The children differ only in length, which is what an index is checked against. For
        // length 2 the first switch gets Coordinate3 { point [0 0 1, 0 0 1, ] }: the list text
        // opens both the node and the bracket, so both are closed after the entries, and the
        // format allows the comma behind the last one.
        for (int length = 1; length <= 5; length++) {
            scene += list;
            for (int i = 0; i < length; i++)
                scene += pairs ? "0 0, " : "0 0 1, ";
            scene += "] } ";
        }
        scene += "} ";
    }
    // Index 0 exists even in the shortest list, so this shape stays in range whichever children
    // are shown. The refusal can then come only from the number of states, not from a bad index.
    // The last brace closes the outer Separator.
    scene += "IndexedFaceSet { coordIndex [0, 0, 0] } }";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read(scene), nullptr);
    EXPECT_EQ(error, "scene: its switches and levels of detail could leave more than 1000 different states to judge "
                     "the shapes after them in");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A File node's contents are judged where they stand, with the state of the file around them.
TEST_F(SceneIndexCheckTest, FileContentsAreJudgedInTheStateAroundThem) {
    suitetest::TempDir dir;
    // The inner file sets no coordinates, and its index 3 needs four of them. Whether it is sound
    // thus depends on the file that includes it: good.iv puts four points before it, bad.iv three.
    // Both name it without a directory, so it is written to the same one as they are.
    const std::string inner = dir.write("face.iv", header + "IndexedFaceSet { coordIndex [0, 1, 3, -1] }\n");
    const std::string good =
        dir.write("good.iv", header + "Separator { " + square + "File { name \"face.iv\" } }\n");
    const std::string bad = dir.write(
        "bad.iv", header + "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } File { name \"face.iv\" } }\n");
    // One capture spans both reads. The checks inside it are EXPECT and not ASSERT, so a failure
    // cannot leave the test with the capture still open, which would abort the run at the next
    // one.
    testing::internal::CaptureStderr();
    SoSeparator *scene = platform::readSceneFile(good, error);
    EXPECT_NE(scene, nullptr) << error;
    // The check above lets the test go on after a null, so the pointer has to be tested again
    // before the reference is taken and dropped to free the scene.
    if (scene) {
        scene->ref();
        scene->unref();
    }
    EXPECT_EQ(platform::readSceneFile(bad, error), nullptr);
    testing::internal::GetCapturedStderr();
    // The reason opens with the path of the outer file, the one handed to readSceneFile, although
    // the shape it names stands in face.iv.
    EXPECT_EQ(error, bad + ": IndexedFaceSet: coordIndex 3 is beyond the 3 coordinates in effect");
}

} // namespace
