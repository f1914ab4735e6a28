// The converter and the router run as the real programs on small fixtures;
// what they write must read back through the toolkit.

#include "panoscope/MyFileRead.h"
#include "platform/SceneReader.h"
#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"

#include <Inventor/SbBox.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSeparator.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <array>

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;
const std::string fixtures = PANOSCOPE_FIXTURES;

// The action splits each shape into triangles, so the count does not depend on how the faces are
// stored: one four-sided face counts as two. The callback captures nothing, as it must to pass as
// a plain function pointer, and reaches the counter through its data argument.
int countTriangles(SoNode *root) {
    int count = 0;
    SoCallbackAction action;
    action.addTriangleCallback(SoShape::getClassTypeId(),
                               [](void *data, SoCallbackAction *, const SoPrimitiveVertex *, const SoPrimitiveVertex *,
                                  const SoPrimitiveVertex *) { ++*static_cast<int *>(data); },
                               &count);
    action.apply(root);
    return count;
}

// The box covers the whole scene with its transforms applied. The action requires a viewport for
// shapes sized in pixels; for plain meshes its size makes no difference.
SbBox3f boundsOf(SoNode *root) {
    SoGetBoundingBoxAction box{SbViewportRegion(100, 100)};
    box.apply(root);
    return box.getBoundingBox();
}

// Gives the first material in traversal order, or null if there is none. The path belongs to the
// search and goes with it, but the material stays valid for as long as the caller holds root.
SoMaterial *firstMaterial(SoNode *root) {
    SoSearchAction search;
    search.setType(SoMaterial::getClassTypeId());
    search.apply(root);
    return search.getPath() ? static_cast<SoMaterial *>(search.getPath()->getTail()) : nullptr;
}

// A binary STL of one triangle per entry of `corners`.
std::string binaryStl(const suitetest::TempDir &dir, const std::vector<std::array<float, 9>> &triangles) {
    // The layout is an 80-byte header, a 4-byte count, then 50 bytes per triangle: 12 for the
    // normal, 36 for the corners, 2 for attributes. Two triangles thus make 80 + 4 + 100 = 184
    // bytes. The header is blank because ASCII STL files begin with "solid".
    std::string bytes(80, ' ');
    uint32_t n = uint32_t(triangles.size());
    bytes.append(reinterpret_cast<const char *>(&n), 4);
    for (const auto &t : triangles) {
        float normal[3] = {0, 0, 1};
        bytes.append(reinterpret_cast<const char *>(normal), 12);
        bytes.append(reinterpret_cast<const char *>(t.data()), 36);
        bytes.append(2, '\0');
    }
    return dir.write("flat.stl", bytes);
}

// Owns one reference on root, taken by convert and dropped here. It is passed by reference and not
// copied, as two copies would each release the same root.
struct ConvertedScene {
    suitetest::ProgramResult run;
    SoSeparator *root = nullptr;
    ~ConvertedScene() {
        if (root)
            root->unref();
    }
};

// Runs the converter on the file and parses what it printed. Nothing is asserted here: root stays
// null if the output does not read, and the caller checks. Give it a fresh scene each time, since
// an earlier root would be overwritten without being released.
void convert(const std::string &file, bool binary, ConvertedScene &scene) {
    std::vector<std::string> args;
    if (binary)
        args.push_back("-b");
    args.push_back(file);
    scene.run = suitetest::runProgram(bin + "/assimp2iv", args, ".", 60);
    std::string error;
    scene.root = platform::readSceneBuffer(scene.run.out.data(), scene.run.out.size(), file, error);
    if (scene.root)
        scene.root->ref();
}

// The bounds are those of the whole scene, and diffuse is compared only where hasMaterial is set.
struct Fixture {
    const char *name;
    std::string file; // empty: the binary STL made by the test
    int triangles;
    SbVec3f min, max;
    bool hasMaterial;
    SbColor diffuse;
};

} // namespace

class ConverterTest : public suitetest::InventorTest {};

TEST_F(ConverterTest, FixturesReadBackWithTheirTrianglesBoundsAndMaterials) {
    suitetest::TempDir dir;
    // The two halves of a flat square, 5 on a side, which gives the bounds (0, 0, 0) to (5, 5, 0)
    // expected below.
    std::string stl = binaryStl(dir, {{0, 0, 0, 5, 0, 0, 0, 5, 0}, {5, 0, 0, 5, 5, 0, 0, 5, 0}});
    const Fixture cases[] = {
        {"OBJ with MTL", fixtures + "/cube.obj", 12, SbVec3f(-1, -1, -1), SbVec3f(1, 1, 1), true, SbColor(0.8f, 0.1f, 0.1f)},
        {"ASCII STL", fixtures + "/tetra.stl", 4, SbVec3f(0, 0, 0), SbVec3f(2, 2, 3), false, {}},
        {"binary STL", stl, 2, SbVec3f(0, 0, 0), SbVec3f(5, 5, 0), false, {}},
        {"PLY with colours", fixtures + "/quad.ply", 2, SbVec3f(0, 0, 0), SbVec3f(4, 4, 0), false, {}},
        // The arm hangs 5 up from the body, which stands 10 along x.
        {"glTF hierarchy", fixtures + "/arm.gltf", 2, SbVec3f(10, 0, 0), SbVec3f(11, 6, 0), true, SbColor(0.2f, 0.4f, 0.9f)},
    };
    // Each fixture is converted twice, as text and as binary, and both must give the same scene.
    for (const Fixture &c : cases)
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (binary ? ", binary" : ", text"));
            ConvertedScene scene;
            convert(c.file, binary, scene);
            // The fatal checks come first because the helpers below would follow a null root. A
            // failure here also ends the remaining fixtures.
            ASSERT_TRUE(scene.run.succeeded()) << scene.run.err;
            ASSERT_NE(scene.root, nullptr);
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the output begins with the right header.
            EXPECT_EQ(scene.run.out.rfind(binary ? "#Inventor V2.1 binary" : "#Inventor V2.1 ascii", 0), 0u);
            EXPECT_EQ(countTriangles(scene.root), c.triangles);
            SbBox3f box = boundsOf(scene.root);
            EXPECT_TRUE(box.getMin().equals(c.min, 1e-4f) && box.getMax().equals(c.max, 1e-4f))
                << box.getMin()[0] << " " << box.getMin()[1] << " " << box.getMin()[2] << " / " << box.getMax()[0]
                << " " << box.getMax()[1] << " " << box.getMax()[2];
            if (c.hasMaterial) {
                SoMaterial *m = firstMaterial(scene.root);
                ASSERT_NE(m, nullptr);
                EXPECT_TRUE(m->diffuseColor[0].equals(c.diffuse, 1e-4f));
            }
        }
}

TEST_F(ConverterTest, TheCubesMaterialAndVertexDataComeThrough) {
    ConvertedScene scene;
    convert(fixtures + "/cube.obj", false, scene);
    ASSERT_NE(scene.root, nullptr);
    SoMaterial *m = firstMaterial(scene.root);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->specularColor[0].equals(SbColor(0.5f, 0.5f, 0.5f), 1e-4f));
    // Inventor keeps shininess and transparency between 0 and 1, with 0 fully opaque, so values on
    // another scale in the mesh file must be brought into that range.
    EXPECT_NEAR(m->shininess[0], 0.5f, 1e-4f);
    EXPECT_NEAR(m->transparency[0], 0.25f, 1e-4f);
    for (const char *node : {"Normal", "NormalBinding", "BaseColor", "MaterialBinding", "IndexedFaceSet"})
        EXPECT_NE(scene.run.out.find(node), std::string::npos) << node;
}

// Failing cleanly means the converter ends by itself with a non-zero status: no crash by signal,
// and no kill by the test's own time-out.
TEST_F(ConverterTest, BrokenAndHostileFilesFailCleanlyWithinTheLimits) {
    suitetest::TempDir dir;
    struct Bad {
        const char *name, *file, *contents;
    } cases[] = {
        // A header the importer loops on: the converter's time limit ends it.
        {"garbage PLY", "junk.ply", "ply\nformat ascii 1.0\nelement vertex banana\n"},
        // A header that announces trillions of vertices.
        {"huge OFF", "huge.off", "OFF\n4000000000000 4000000000000 0\n0 0 0\n"},
        {"truncated binary STL", "cut.stl", "solidnot ascii at all, eighty bytes of header then a count....\x10\x27\0\0 short"},
        {"unknown format", "note.xyzzy", "nothing a mesh library knows\n"},
        // Coordinates that are not finite: no view could frame the scene.
        {"infinite vertex", "inf.stl",
         "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 inf 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "endsolid\n"},
        {"NaN vertex", "nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.name);
        auto start = std::chrono::steady_clock::now();
        // Three limits are nested: the converter is told to stop after 3 seconds, the test accepts
        // up to 10 to allow for a slow machine, and the 60 of the runner only catches a converter
        // that ignores its limit.
        suitetest::ProgramResult r = suitetest::runProgram(bin + "/assimp2iv", {dir.write(c.file, c.contents)}, ".", 60,
                                                           {"ASSIMP2IV_SECONDS=3"});
        EXPECT_TRUE(r.started && !r.timedOut && r.signal == 0) << "signal " << r.signal;
        EXPECT_NE(r.exitStatus, 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10);
    }
}

// None of these files needs to exist, since the router judges by the name alone. The last dot
// decides, so "scene.obj.nope" is refused. In "dir.obj/noextension" the dot is at 3 and the slash
// at 7, so the dot belongs to the folder and the name has no extension.
TEST_F(ConverterTest, TheRouterQuotesEveryNameAndRefusesWhatItCannotConvert) {
    struct Route {
        std::string file, type;
        bool routed;
    } cases[] = {
        {"model.obj", "Inventor2.1File", true},
        {"dir.v2/model.STL", "Inventor2.1File", true},
        {"a;touch X;b 'q' $(y).obj", "Inventor2.1File", true},
        {"model.obj", "PostScriptFile", false},
        {"scene.obj.nope", "Inventor2.1File", false},
        {"dir.obj/noextension", "Inventor2.1File", false},
    };
    for (const Route &c : cases) {
        SCOPED_TRACE(c.file);
        suitetest::ProgramResult r = suitetest::runProgram(bin + "/filemorph", {"-d", c.type, c.file}, ".", 30);
        ASSERT_EQ(r.succeeded(), c.routed) << r.err;
        if (!c.routed)
            continue;
        std::vector<std::string> words;
        // The line is split back into words instead of compared as text, so any correct quoting
        // passes. In the third name 'q' is printed as '\''q'\'' and must come back as it was, with
        // the spaces, semicolons and $(y) still inside one word.
        ASSERT_TRUE(splitCommandLine(r.out.substr(0, r.out.find('\n')), words)) << r.out;
        EXPECT_EQ(words, (std::vector<std::string>{"assimp2iv", "-b", c.file}));
    }
}
