/*
 * Checks the GeneralizedCylinder node kit through its public fields, its named parts and the scene
 * text it reads and writes. Tests work on the fixture's kit or on one read from text: they change
 * a flag, a curve or a setting and then look at the parts the kit has rebuilt in response. The
 * four input curves drive the generated coordinates, faces, caps and textures, so point counts and
 * part presence serve as evidence of a rebuild. Nodes read or copied are reference counted by hand
 * and must be released by the test that holds them.
 */
#include "ZiruruTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoLists.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/manips/SoHandleBoxManip.h>
#include <Inventor/manips/SoTransformerManip.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTexture2Transform.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zirurutest {
namespace {

// One expected catalog entry. The type is the toolkit's registered name, which has no So prefix:
// "Switch" stands for SoSwitch. An empty rightSibling means the part is the last under its parent,
// unless a later row with the same parent takes that place.
struct CatalogRow {
    const char *name, *type, *parent, *rightSibling;
    bool isPublic;
};

// The order of the rows is part of the expectation: a row's index plus the inherited entry count
// is its part number, and it also fixes the order of the part fields. A new part therefore needs
// its row at the matching place, and the literal 21 in the loops and sums has to change with it.
const CatalogRow CATALOG[21] = {
    {"inputSwitch", "Switch", "topSeparator", "childList", false},
    {"profileCoords", "Coordinate3", "inputSwitch", "", true},
    {"crossSectionCoords", "Coordinate3", "inputSwitch", "", true},
    {"spineCoords", "Coordinate3", "inputSwitch", "", true},
    {"twistCoords", "Coordinate3", "inputSwitch", "", true},
    {"outputGrp", "Group", "topSeparator", "childList", false},
    {"shapeHints", "ShapeHints", "outputGrp", "", true},
    {"textureBinding", "TextureCoordinateBinding", "outputGrp", "", true},
    {"textureCoords", "TextureCoordinate2", "outputGrp", "", true},
    {"texture2", "Texture2", "outputGrp", "", true},
    {"coords", "Coordinate3", "outputGrp", "", true},
    {"faceSet", "FaceSet", "outputGrp", "", true},
    {"quadMesh", "QuadMesh", "outputGrp", "", true},
    {"nurbsSurfaceGroup", "Group", "outputGrp", "", true},
    {"triangleStripSet", "TriangleStripSet", "outputGrp", "", true},
    {"capTextureBinding", "TextureCoordinateBinding", "outputGrp", "", true},
    {"capTextureCoords", "TextureCoordinate2", "outputGrp", "", true},
    {"topCapCoords", "Coordinate3", "outputGrp", "", true},
    {"topCapFaces", "IndexedFaceSet", "outputGrp", "", true},
    {"bottomCapCoords", "Coordinate3", "outputGrp", "", true},
    {"bottomCapFaces", "IndexedFaceSet", "outputGrp", "", true},
};

// In registration order, with the enum first. The eleven short fields after it are checked by a
// loop that starts at zero, which is why that loop names a field by i + 1.
const char *const OWN_FIELDS[12] = {"renderShapeType", "normsFlipped",   "profileClosed",  "crossSectionClosed",
                                    "spineClosed",     "twistClosed",    "minNumRows",     "minNumCols",
                                    "withSides",       "withTopCap",     "withBottomCap",  "withTextureCoords"};


// Adds nothing to the shared fixture, but gives the tests on the type, the catalog and the freshly
// built kit a name of their own in the test report.
class KitTest : public ZiruruTest {};

// Looking the type up by name is what the scene reader does too, so a kit that is not registered,
// or is registered as abstract, could not be read from a file.
TEST_F(KitTest, typeIsRegisteredUnderTheSeparatorKit) {
    SoType type = SoType::fromName("GeneralizedCylinder");
    EXPECT_EQ(type, GeneralizedCylinder::getClassTypeId());
    EXPECT_EQ(type.getParent(), SoSeparatorKit::getClassTypeId());
    EXPECT_TRUE(type.canCreateInstance());
}

// New parts must come after the inherited ones, so that the part numbers of SoSeparatorKit stay
// valid for this kit as well.
TEST_F(KitTest, catalogAddsTheTwentyOnePartsAfterTheInheritedOnes) {
    const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
    const SoNodekitCatalog *parent = SoSeparatorKit::getClassNodekitCatalog();
    // Fatal on a mismatch, because the part numbers computed in the loop rest on this sum.
    ASSERT_EQ(catalog->getNumEntries(), parent->getNumEntries() + 21);
    for (int i = 0; i < 21; i++) {
        const CatalogRow &row = CATALOG[i];
        SCOPED_TRACE(row.name);
        int number = catalog->getPartNumber(row.name);
        EXPECT_EQ(number, parent->getNumEntries() + i);
        EXPECT_EQ(catalog->getType(number), SoType::fromName(row.type));
        EXPECT_EQ(catalog->getDefaultType(number), SoType::fromName(row.type));
        EXPECT_EQ(catalog->getParentName(number), SbName(row.parent));
        // Parts appended later under the same parent become the right siblings.
        const char *sibling = row.rightSibling;
        // The first later row with the same parent wins. For inputSwitch that is outputGrp, which
        // replaces the "childList" in its row; outputGrp has no such follower and keeps
        // "childList". Likewise profileCoords is followed by crossSectionCoords, while twistCoords
        // ends with an empty name.
        for (int j = i + 1; j < 21; j++)
            if (std::string(CATALOG[j].parent) == row.parent) {
                sibling = CATALOG[j].name;
                break;
            }
        EXPECT_STREQ(catalog->getRightSiblingName(number).getString(), sibling);
        EXPECT_EQ(bool(catalog->isPublic(number)), row.isPublic);
        // A part that is null by default is not made until it is asked for or set, so the curves
        // that a new kit does have come from its own construction code.
        EXPECT_TRUE(catalog->isNullByDefault(number));
        EXPECT_FALSE(catalog->isList(number));
    }
}

// The list must hold the inherited fields, then the 12 own fields, then one field for each of the
// 21 parts. Offsets are counted from the base kit's own list, so that the test does not depend on
// how many fields the toolkit gives it.
TEST_F(KitTest, fieldsAreRegisteredInOrderWithTheirDefaults) {
    SoFieldList fields, baseFields;
    kit->getFields(fields);
    SoSeparatorKit *base = new SoSeparatorKit;
    base->ref();
    // The count is what matters here. The pointers put into baseFields belong to the base node,
    // which the unref below destroys, so they must not be used afterwards.
    const int first = base->getFields(baseFields);
    base->unref();
    ASSERT_EQ(fields.getLength(), first + 12 + 21);
    auto nameAt = [&](int i) {
        SbName name;
        kit->getFieldName(fields[i], name);
        return name;
    };
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(nameAt(first + i), SbName(OWN_FIELDS[i]));
    for (int i = 0; i < 21; i++)
        EXPECT_EQ(nameAt(first + 12 + i), SbName(CATALOG[i].name));

    EXPECT_EQ(kit->renderShapeType.getValue(), GeneralizedCylinder::FACE_SET);
    const SoSFShort *shorts[11] = {&kit->normsFlipped, &kit->profileClosed, &kit->crossSectionClosed,
                                   &kit->spineClosed,  &kit->twistClosed,   &kit->minNumRows,
                                   &kit->minNumCols,   &kit->withSides,     &kit->withTopCap,
                                   &kit->withBottomCap, &kit->withTextureCoords};
    // Same order as the pointers above: the flags for flipping and closing are off, the two
    // minimum counts and the sides and caps are 1, and texture coordinates are off.
    const short defaults[11] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(shorts[i]->getValue(), defaults[i]) << OWN_FIELDS[i + 1];

    const char *names[6] = {"FACE_SET", "TRIANGLE_STRIP_SET", "QUAD_MESH", "BEZIER_SURFACE", "CUBIC_SPLINE_SURFACE",
                            "CUBIC_TO_EDGE_SURFACE"};
    // Setting the field from text checks the names, and comparing with the index pins the numbers
    // behind them: "QUAD_MESH" must give 2. Reordering the enum would break code that relies on
    // the values.
    for (int i = 0; i < 6; i++) {
        EXPECT_TRUE(kit->renderShapeType.set(names[i]));
        EXPECT_EQ(kit->renderShapeType.getValue(), i);
    }
}

// The curves can be looked up as parts but hang under a switch set to none, so traversal passes
// them by and they are not drawn as part of the scene.
TEST_F(KitTest, constructionInstallsTheCurvesAndShapeHints) {
    SoFullPath *path = pathTo(part("profileCoords"));
    ASSERT_NE(path, nullptr);
    // Counted from the end of the path: 0 is the part itself, 1 its parent and 2 the parent of
    // that.
    SoSwitch *inputs = static_cast<SoSwitch *>(path->getNodeFromTail(1));
    ASSERT_TRUE(inputs->isOfType(SoSwitch::getClassTypeId()));
    EXPECT_EQ(inputs->whichChild.getValue(), SO_SWITCH_NONE);
    ASSERT_EQ(inputs->getNumChildren(), 4);
    const char *curves[4] = {"profileCoords", "crossSectionCoords", "spineCoords", "twistCoords"};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(inputs->getChild(i), part(curves[i]));
    // The default curves are a straight profile at radius 1, a square section of four points that
    // does not repeat its first, and a spine and a twist of two points each.
    EXPECT_EQ(pointsOf(part("profileCoords")->point), (std::vector<SbVec3f>{{1, -1, 0}, {1, 1, 0}}));
    EXPECT_EQ(pointsOf(part("crossSectionCoords")->point),
              (std::vector<SbVec3f>{{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}}));
    EXPECT_EQ(pointsOf(part("spineCoords")->point), (std::vector<SbVec3f>{{0, -1, 0}, {0, 1, 0}}));
    EXPECT_EQ(pointsOf(part("twistCoords")->point), (std::vector<SbVec3f>{{0, -1, 0}, {0, 1, 0}}));

    SoShapeHints *hints = static_cast<SoShapeHints *>(kit->getPart("shapeHints", FALSE));
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->vertexOrdering.getValue(), SoShapeHints::COUNTERCLOCKWISE);
    EXPECT_EQ(hints->shapeType.getValue(), SoShapeHints::UNKNOWN_SHAPE_TYPE);
    EXPECT_EQ(hints->faceType.getValue(), SoShapeHints::CONVEX);
    // The angle is in radians and equals pi / 6, or 30 degrees.
    EXPECT_FLOAT_EQ(hints->creaseAngle.getValue(), 0.5235988f);
}

// With the section closed and textures on, sides, textures and both caps are expected together.
// The default FACE_SET leaves quadMesh, nurbsSurfaceGroup and triangleStripSet out, so 12 of the
// 15 parts listed under outputGrp appear. Order matters because a shape uses the coordinates and
// bindings that were traversed before it.
TEST_F(KitTest, generatedPartsStandInTheCatalogOrder) {
    kit->crossSectionClosed = 1;
    kit->withTextureCoords = 1;
    SoFullPath *path = pathTo(part("coords"));
    ASSERT_NE(path, nullptr);
    SoGroup *output = static_cast<SoGroup *>(path->getNodeFromTail(1));
    std::vector<std::string> order;
    for (int i = 0; i < output->getNumChildren(); i++)
        order.push_back(output->getChild(i)->getTypeId().getName().getString());
    EXPECT_EQ(order, (std::vector<std::string>{"ShapeHints", "TextureCoordinateBinding", "TextureCoordinate2",
                                               "Texture2", "Coordinate3", "FaceSet", "TextureCoordinateBinding",
                                               "TextureCoordinate2", "Coordinate3", "IndexedFaceSet", "Coordinate3",
                                               "IndexedFaceSet"}));
    SoGroup *top = static_cast<SoGroup *>(path->getNodeFromTail(2));
    EXPECT_TRUE(top->getChild(0)->isOfType(SoSwitch::getClassTypeId()));
    EXPECT_EQ(top->getChild(1), output);
}

// The text with every run of white space made one blank.
std::string oneLine(const std::string &text) {
    // Makes the searches below independent of the writer's line breaks and indentation. White
    // space at the start also becomes one blank, and an empty text stays empty.
    std::string out;
    for (char c : text)
        if (!isspace((unsigned char)c))
            out += c;
        else if (out.empty() || out.back() != ' ')
            out += ' ';
    return out;
}

// Reads a scene whose first node is a kit, and keeps a reference to it.
GeneralizedCylinder *readKit(const std::string &text) {
    // Returns null when the text cannot be read or when its first node is not a
    // GeneralizedCylinder. Otherwise the caller owns one reference and has to unref the kit.
    SoSeparator *root = suitetest::readScene(text);
    if (!root)
        return nullptr;
    root->ref();
    GeneralizedCylinder *kit = nullptr;
    if (root->getNumChildren() > 0 && root->getChild(0)->isOfType(GeneralizedCylinder::getClassTypeId())) {
        kit = static_cast<GeneralizedCylinder *>(root->getChild(0));
        // Must come before the root is released: the root may hold the last other reference, and
        // its end would then take the kit with it.
        kit->ref();
    }
    root->unref();
    return kit;
}

// Tests on what goes through scene text or a copy, where a kit gets its state from stored values
// instead of from edits made one after another.
class FileTest : public ZiruruTest {};

// Generated parts can be rebuilt from the curves and flags, so writing them would be waste. Fields
// at their default, such as minNumRows, stay out too, and so does a texture2Transform that was
// made but left unchanged.
TEST_F(FileTest, writesOnlyTheInputs) {
    kit->crossSectionClosed = 1;
    kit->withTextureCoords = 1;
    kit->renderShapeType = GeneralizedCylinder::QUAD_MESH;
    kit->getPart("texture2Transform", TRUE); // as the texture panel makes it, still
    std::string text = oneLine(suitetest::writeScene(kit));
    EXPECT_NE(text.find("GeneralizedCylinder {"), std::string::npos) << text;
    for (const char *kept : {"renderShapeType QUAD_MESH", "crossSectionClosed 1", "withTextureCoords 1",
                             "profileCoords", "crossSectionCoords", "spineCoords", "twistCoords", "texture2",
                             "defaultTexture.rgb"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " missing in\n" << text;
    // The search minds upper and lower case. That is why "coords " does not hit "profileCoords ",
    // and "textureCoords " does not hit the "withTextureCoords 1" that must be there.
    for (const char *generated : {"outputGrp", "shapeHints", "ShapeHints", "textureBinding", "textureCoords ",
                                  "coords ", "quadMesh", "QuadMesh", "topCapCoords", "topCapFaces",
                                  "bottomCapFaces", "capTextureCoords", "IndexedFaceSet", "TextureCoordinate2",
                                  "normsFlipped", "minNumRows", "texture2Transform", "Texture2Transform"})
        EXPECT_EQ(text.find(generated), std::string::npos) << generated << " written in\n" << text;
}

// The panels' crease angle and texture transform are the user's, and kept.
TEST_F(FileTest, readKitRebuildsItsSurfaceWithThePanelsSettings) {
    kit->crossSectionClosed = 1;
    kit->minNumRows = 4;
    // Values away from the defaults are what bring these two parts into the file. Left as they
    // were made, they would not be written, as writesOnlyTheInputs shows.
    static_cast<SoShapeHints *>(kit->getPart("shapeHints", FALSE))->creaseAngle = 1.5f;
    static_cast<SoTexture2Transform *>(kit->getPart("texture2Transform", TRUE))->scaleFactor.setValue(3, 1);
    std::string text = suitetest::writeScene(kit);
    GeneralizedCylinder *copy = readKit(text);
    ASSERT_NE(copy, nullptr) << text;
    EXPECT_EQ(copy->minNumRows.getValue(), 4);
    EXPECT_EQ(pointsOf(static_cast<SoCoordinate3 *>(copy->getPart("crossSectionCoords", FALSE))->point),
              pointsOf(part("crossSectionCoords")->point));
    SoCoordinate3 *coords = static_cast<SoCoordinate3 *>(copy->getPart("coords", FALSE));
    ASSERT_NE(coords, nullptr);
    // The coordinates are not in the file, so equal points mean that the copy built them again
    // from the curves and from minNumRows.
    EXPECT_EQ(pointsOf(coords->point), pointsOf(part("coords")->point));
    EXPECT_EQ(static_cast<SoIndexedFaceSet *>(copy->getPart("topCapFaces", FALSE))->coordIndex.getNum(), 8);
    EXPECT_FLOAT_EQ(static_cast<SoShapeHints *>(copy->getPart("shapeHints", FALSE))->creaseAngle.getValue(), 1.5f);
    const SoTexture2Transform *texture = static_cast<SoTexture2Transform *>(copy->getPart("texture2Transform", FALSE));
    ASSERT_NE(texture, nullptr) << text;
    EXPECT_EQ(texture->scaleFactor.getValue(), SbVec2f(3, 1));
    // Written again, the copy says the same.
    EXPECT_EQ(suitetest::writeScene(copy), text);
    copy->unref();
}

// A copied kit must listen to its own curve nodes. If it still followed those of the original, the
// edit below would change the wrong surface or none.
TEST_F(FileTest, copyRebuildsFromItsOwnCurves) {
    kit->crossSectionClosed = 1;
    GeneralizedCylinder *copy = static_cast<GeneralizedCylinder *>(kit->copy());
    copy->ref();
    SoMFVec3f &copyCoords = static_cast<SoCoordinate3 *>(copy->getPart("coords", FALSE))->point;
    EXPECT_EQ(pointsOf(copyCoords), pointsOf(part("coords")->point));
    // Index 2 is one past the two default points, so this appends a third and gives the profile
    // two spans. Four section spans, two profile spans and six vertices for the two triangles of a
    // patch give 48. The original keeps one profile span and 24.
    static_cast<SoCoordinate3 *>(copy->getPart("profileCoords", FALSE))->point.set1Value(2, SbVec3f(2, 2, 0));
    EXPECT_EQ(copyCoords.getNum(), 48);
    EXPECT_EQ(part("coords")->point.getNum(), 24);
    copy->unref();
}

// Reading leaves the points as the file has them, even with the closed flag set. The closing point
// arrives with the next change to a field, here one that has nothing to do with the profile.
TEST_F(FileTest, closedFlagReadFromAFileActsAtTheNextFieldChange) {
    GeneralizedCylinder *read = readKit("GeneralizedCylinder { profileClosed 1 "
                                        "profileCoords Coordinate3 { point [ 1 -1 0, 2 0 0, 1 1 0 ] } }");
    ASSERT_NE(read, nullptr);
    SoMFVec3f &profile = static_cast<SoCoordinate3 *>(read->getPart("profileCoords", FALSE))->point;
    EXPECT_EQ(profile.getNum(), 3);
    read->minNumRows = 2;
    // Three points have become four: the first one, (1, -1, 0), is repeated at the end.
    EXPECT_EQ(pointsOf(profile), (std::vector<SbVec3f>{{1, -1, 0}, {2, 0, 0}, {1, 1, 0}, {1, -1, 0}}));
    read->unref();
}

// A file may close a curve without repeating its first point: an edit then
// keeps every point, and the curve closes with one more.
TEST_F(FileTest, editingAClosedCurveThatDoesNotRepeatItsFirstPointKeepsItsLast) {
    // The four corners a to d match the points in the text below and differ from one another, so
    // the last is not a closing point. The point moved equals none of them, which shows where it
    // ends up.
    const SbVec3f a(1, 0, 1), b(-1, 0, 1), c(-1, 0, -1), d(1, 0, -1), moved(-2, 0, 2);
    const struct {
        const char *name;
        int index;
        std::vector<SbVec3f> after;
    } cases[] = {
        {"aMiddlePoint", 1, {a, moved, c, d, a}},
        {"theFirst", 0, {moved, b, c, d, moved}},
        {"theLast", 3, {a, b, c, moved, a}},
    };
    for (const auto &edit : cases) {
        // A fresh kit for each case, because the first edit already closes the curve and would
        // change the start of the next case.
        GeneralizedCylinder *read = readKit("GeneralizedCylinder { crossSectionClosed 1 crossSectionCoords "
                                            "Coordinate3 { point [ 1 0 1, -1 0 1, -1 0 -1, 1 0 -1 ] } }");
        ASSERT_NE(read, nullptr);
        SoMFVec3f &section = static_cast<SoCoordinate3 *>(read->getPart("crossSectionCoords", FALSE))->point;
        ASSERT_EQ(section.getNum(), 4) << "read as it stands";
        // The kit has to tell a real last point from a closing one. Moving index 3 must give a, b,
        // c, moved, a; writing the first point over the last would lose the edit.
        section.set1Value(edit.index, moved);
        EXPECT_EQ(pointsOf(section), edit.after) << edit.name;
        read->unref();
    }
}

TEST_F(FileTest, malformedKitIsRefused) {
    // Keeps the reader's complaint about the unknown enum name out of the test output. The capture
    // has to be ended by fetching the text, which is then dropped.
    testing::internal::CaptureStderr();
    GeneralizedCylinder *read = readKit("GeneralizedCylinder { renderShapeType NOT_A_SHAPE }");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, nullptr);
}

// One change of the closed flag: the points the curve holds beforehand, the value assigned to the
// flag, and the points expected afterwards.
struct ClosureCase {
    const char *name;
    std::vector<SbVec3f> before;
    short flag;
    std::vector<SbVec3f> after;
};

// Found by GoogleTest through the argument type. Without it a failing case would be printed as raw
// bytes instead of by its name.
void PrintTo(const ClosureCase &c, std::ostream *os) { *os << c.name; }

class ClosureTest : public ZiruruTest, public ::testing::WithParamInterface<ClosureCase> {
  protected:
    static void SetUpTestSuite() { ZiruruTest::SetUpTestSuite(); }
};

// Runs on the spine. For flags other than 1 the kit is closed first, so that the assignment at the
// end is a change away from closed; flag 1 starts from the open default.
TEST_P(ClosureTest, closureFlagEditsTheCurve) {
    const ClosureCase &c = GetParam();
    // The spine takes any points without the profile's radius rule; they
    // are put in unannounced, so that only the closure step acts on them.
    if (c.flag != 1)
        kit->spineClosed = 1;
    SoMFVec3f &points = part("spineCoords")->point;
    points.enableNotify(FALSE);
    // The field has to be emptied first, because setValues can make it longer but not shorter.
    // Putting the single point B over the default spine would otherwise leave the old points
    // standing behind it.
    points.setNum(0);
    points.setValues(0, int(c.before.size()), c.before.data());
    points.enableNotify(TRUE);
    // The one change the kit is told about after the points were put in, so the result compared
    // below comes from it.
    kit->spineClosed = c.flag;
    EXPECT_EQ(pointsOf(part("spineCoords")->point), c.after);
}

// Four different points, so that a repeated A can mean nothing but a closing point.
const SbVec3f A(0, 0, 0), B(1, 1, 0), C(2, 0, 1), D(3, 2, 0);

// Opening strips copies of the first point from the end: A, B, A, A becomes A, B. It stops at a
// single point, so B alone survives although it equals the first. The function at the end turns
// the case name into the test name, which therefore must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Curves, ClosureTest,
    ::testing::Values(ClosureCase{"closingThreePointsAppendsTheFirst", {A, B, C}, 1, {A, B, C, A}},
                      ClosureCase{"closingOnePointDoublesIt", {B}, 1, {B, B}},
                      ClosureCase{"closingAClosedCurveKeepsIt", {A, B, C, A}, 1, {A, B, C, A}},
                      ClosureCase{"openingRemovesTheClosingPoint", {A, B, C, A}, 0, {A, B, C}},
                      ClosureCase{"openingAnOpenCurveKeepsIt", {A, B, C, D}, 0, {A, B, C, D}},
                      ClosureCase{"openingOnePointKeepsIt", {B}, 0, {B}},
                      ClosureCase{"openingRemovesEveryClosingPoint", {A, B, A, A}, 0, {A, B}},
                      // The point rule still takes the curve as closed and closes it again.
                      ClosureCase{"otherValuesOpenButStayClosed", {A, B, C, A}, 2, {A, B, C, A}}),
    [](const ::testing::TestParamInfo<ClosureCase> &info) { return std::string(info.param.name); });

class EditTest : public ZiruruTest {};

// In a curve that already ends in its closing point, that point is not free. Moving the first
// point carries it along, and moving it directly is undone, so (5, 0, 5) falls back to (2, 0, 2).
TEST_F(EditTest, lastPointOfAClosedCurveFollowsTheFirst) {
    kit->crossSectionClosed = 1;
    SoMFVec3f &section = part("crossSectionCoords")->point;
    ASSERT_EQ(section.getNum(), 5);
    section.set1Value(0, SbVec3f(2, 0, 2));
    EXPECT_EQ(section[4], SbVec3f(2, 0, 2));
    section.set1Value(4, SbVec3f(5, 0, 5));
    EXPECT_EQ(section[4], SbVec3f(2, 0, 2));
    // A closed curve of three points gets its closing point appended.
    setCurve("crossSectionCoords", {A, B, C});
    EXPECT_EQ(pointsOf(section), (std::vector<SbVec3f>{A, B, C, A}));
}

// Two points gain two closing points, not one: (1, -1, 0), (1, 1, 0) is followed by (1, -1, 0)
// twice. Opening must therefore remove both to return the curve the user had.
TEST_F(EditTest, closingAndOpeningACurveOfTwoPointsGivesItBack) {
    const std::vector<SbVec3f> profile = pointsOf(part("profileCoords")->point);
    ASSERT_EQ(profile.size(), 2u);
    kit->profileClosed = 1;
    const std::vector<SbVec3f> closed = {profile[0], profile[1], profile[0], profile[0]};
    EXPECT_EQ(pointsOf(part("profileCoords")->point), closed);
    kit->profileClosed = 0;
    EXPECT_EQ(pointsOf(part("profileCoords")->point), profile);
}

// The x of a profile point is its radius. A negative one is raised to 0 while y and z stay, so
// (-0.5, 0.3, 0.2) becomes (0, 0.3, 0.2), and the other point is left alone.
TEST_F(EditTest, profilePointsNeverGoBelowRadiusZero) {
    SoMFVec3f &profile = part("profileCoords")->point;
    profile.set1Value(1, SbVec3f(-0.5f, 0.3f, 0.2f));
    EXPECT_EQ(profile[1], SbVec3f(0, 0.3f, 0.2f));
    EXPECT_EQ(profile[0], SbVec3f(1, -1, 0));
}

TEST_F(EditTest, curveEditsAndFieldsRebuildButOtherPartsDoNot) {
    SoMFVec3f &coords = part("coords")->point;
    // The open section has three spans and the profile one; with two triangles of three vertices
    // in a patch that makes 18.
    ASSERT_EQ(coords.getNum(), 18);
    coords.setNum(1); // a mark the next rebuild wipes out
    SoTransform *transform = static_cast<SoTransform *>(kit->getPart("transform", TRUE));
    transform->translation = SbVec3f(1, 2, 3);
    kit->set(const_cast<char *>("appearance.material { diffuseColor 1 0 0 }"));
    kit->renderCaching = SoSeparatorKit::OFF;
    // Still the mark: the transform, the material and an inherited field have not caused a
    // rebuild.
    EXPECT_EQ(coords.getNum(), 1);
    // The cap has its own coordinates, so the sides come back with the same 18 points. The count
    // shows that a rebuild ran, not that the sides changed.
    kit->withTopCap = 0;
    EXPECT_EQ(coords.getNum(), 18);
    coords.setNum(1);
    part("twistCoords")->point.set1Value(1, SbVec3f(0.5f, 1, 0));
    EXPECT_EQ(coords.getNum(), 18);
}

// Turning textures on replaces a file name chosen earlier, here other.rgb, with the default one.
// Turning them off removes the texture2 part as well as the coordinates and bindings.
TEST_F(EditTest, texturesOnSetTheDefaultTextureAndOffRemoveTheirParts) {
    kit->set(const_cast<char *>("texture2 { filename \"other.rgb\" }"));
    kit->crossSectionClosed = 1;
    kit->withTextureCoords = 1;
    SoTexture2 *texture = static_cast<SoTexture2 *>(kit->getPart("texture2", FALSE));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->filename.getValue(), SbString("defaultTexture.rgb"));
    for (const char *name : {"textureBinding", "capTextureBinding", "textureCoords", "capTextureCoords"})
        EXPECT_TRUE(has(name)) << name;
    kit->withTextureCoords = 0;
    for (const char *name : {"texture2", "textureBinding", "capTextureBinding", "textureCoords", "capTextureCoords"})
        EXPECT_FALSE(has(name)) << name;
}

// The program runs in its data folder, where the texture it names must be.
TEST_F(EditTest, theDefaultTextureIsAPictureInTheDataFolder) {
    // The folder must be known before textures are turned on, because the picture is looked up
    // through this list when the file name is set. It is taken off again since the list is shared
    // by the whole process and would affect later tests.
    SoInput::addDirectoryFirst(ZIRURU_DATA_DIR);
    kit->withTextureCoords = 1;
    SoInput::removeDirectory(ZIRURU_DATA_DIR);
    SoTexture2 *texture = static_cast<SoTexture2 *>(kit->getPart("texture2", FALSE));
    ASSERT_NE(texture, nullptr);
    SbVec2s size;
    int components = 0;
    const unsigned char *pixels = texture->image.getValue(size, components);
    EXPECT_GE(size[0], 16);
    EXPECT_GE(size[1], 16);
    // The range scanned below is 3 * width * height bytes long, which holds for three components.
    ASSERT_EQ(components, 3);
    // Not one flat colour: the mapping must show on the surface.
    EXPECT_TRUE(std::any_of(pixels, pixels + 3 * size[0] * size[1], [&](unsigned char v) { return v != pixels[0]; }));
}

// The manipulators used here are ones whose draggers the sanitizer build
// can destroy: some of the toolkit's free their projectors with a mismatched size.
TEST_F(EditTest, transformTypeSwitchesBetweenManipulatorAndPlainTransform) {
    // With no transform part there is nothing to convert, and the call must not create one.
    kit->changeTransformType(SoTransform::getClassTypeId());
    EXPECT_FALSE(has("transform")); // nothing to turn back
    static_cast<SoTransform *>(kit->getPart("transform", TRUE))->translation = SbVec3f(1, 2, 3);

    kit->changeTransformType(SoHandleBoxManip::getClassTypeId());
    SoNode *manip = kit->getPart("transform", FALSE);
    ASSERT_NE(manip, nullptr);
    // Compares the exact type. Manipulators derive from SoTransform, so isOfType would accept a
    // plain transform and a manipulator alike.
    EXPECT_EQ(manip->getTypeId(), SoHandleBoxManip::getClassTypeId());
    EXPECT_EQ(static_cast<SoTransform *>(manip)->translation.getValue(), SbVec3f(1, 2, 3));
    kit->changeTransformType(SoHandleBoxManip::getClassTypeId());
    // Asking for the type already in place keeps the same node, and with it the state of its
    // dragger.
    EXPECT_EQ(kit->getPart("transform", FALSE), manip);

    kit->changeTransformType(SoTransformerManip::getClassTypeId());
    kit->minNumCols = 3; // a rebuild lets the box refit
    kit->changeTransformType(SoTransform::getClassTypeId());
    SoNode *plain = kit->getPart("transform", FALSE);
    EXPECT_EQ(plain->getTypeId(), SoTransform::getClassTypeId());
    // The translation has passed through two manipulators and a rebuild and must come out
    // unchanged.
    EXPECT_EQ(static_cast<SoTransform *>(plain)->translation.getValue(), SbVec3f(1, 2, 3));
}

// The plain separator holds the kit's own nodes, not copies, as the pointer comparison shows. They
// follow drawing order, with material and transform ahead of the geometry. The bottom cap is
// switched off and must be missing, and the input curves are left out.
TEST_F(EditTest, vanillaVersionSharesTheCurrentPartsInOrder) {
    kit->crossSectionClosed = 1;
    kit->withBottomCap = 0;
    kit->getPart("transform", TRUE);
    kit->getPart("appearance.material", TRUE);
    SoSeparator *plain = kit->makeVanillaVersion();
    // Returned without a reference, as is usual for new toolkit nodes: the caller takes one, and
    // releasing it frees the separator.
    EXPECT_EQ(plain->getRefCount(), 0);
    plain->ref();
    std::vector<SoNode *> expected = {kit->getPart("appearance.material", FALSE),
                                      kit->getPart("transform", FALSE),
                                      kit->getPart("shapeHints", FALSE),
                                      kit->getPart("coords", FALSE),
                                      kit->getPart("faceSet", FALSE),
                                      kit->getPart("topCapCoords", FALSE),
                                      kit->getPart("topCapFaces", FALSE)};
    std::vector<SoNode *> children;
    for (int i = 0; i < plain->getNumChildren(); i++)
        children.push_back(plain->getChild(i));
    EXPECT_EQ(children, expected);
    // Plain toolkit nodes only: the file reads back without the kit.
    std::string text = suitetest::writeScene(plain);
    EXPECT_EQ(text.find("GeneralizedCylinder"), std::string::npos);
    plain->unref();
}

} // namespace
} // namespace zirurutest

namespace zirurutest {
namespace {

// Numbers a file gives that are not finite (or that overflow the sums of
// the sweep) build no surface, with one message until they are mended.
TEST_F(FileTest, curvesThatAreNotFiniteBuildNoSurface) {
    // The text reader takes numbers past the float range as infinite.
    const char *const files[] = {
        "GeneralizedCylinder { spineCoords Coordinate3 { point [ 0 -1 0, 0 1e39 0 ] } }",
        "GeneralizedCylinder { profileCoords Coordinate3 { point [ 1 -1 0, -1e39 1 0 ] } }",
        "GeneralizedCylinder { crossSectionCoords Coordinate3 { point [ 1e39 0 1, 1 0 -1 ] } }",
        "GeneralizedCylinder { twistCoords Coordinate3 { point [ 0 -1 0, 1e40 1 0 ] } }",
        "GeneralizedCylinder { spineCoords Coordinate3 { point [ 0 -3e38 0, 0 3e38 0 ] } }",
    };
    // The first four texts hold a number past the largest float, about 3.4e38, one in each curve.
    // In the last both numbers are finite, but the distance from -3e38 to 3e38 is 6e38 and
    // overflows once the sweep computes it.
    for (const char *file : files) {
        testing::internal::CaptureStderr();
        GeneralizedCylinder *read = readKit(file);
        ASSERT_NE(read, nullptr) << file;
        // Done while stderr is still captured, so that a repeated message would be caught by the
        // count below.
        read->minNumRows = 3; // another rebuild says nothing more
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read->getPart("faceSet", FALSE), nullptr) << file;
        SoCoordinate3 *coords = static_cast<SoCoordinate3 *>(read->getPart("coords", FALSE));
        EXPECT_TRUE(!coords || coords->point.getNum() == 0) << file;
        EXPECT_NE(messages.find("no surface is built"), std::string::npos) << file << ": " << messages;
        // First and last occurrence at the same place means the message was given once, although
        // the kit was rebuilt twice.
        EXPECT_EQ(messages.find("no surface is built"), messages.rfind("no surface is built")) << messages;

        // Finite curves again: the surface is back.
        for (const char *name : {"profileCoords", "crossSectionCoords", "spineCoords", "twistCoords"}) {
            SoMFVec3f &points = static_cast<SoCoordinate3 *>(read->getPart(name, FALSE))->point;
            // Takes the first two points of the fixture kit's default curves. The temporary vector
            // lives until the end of this statement, long enough for setValues to read from it.
            points.setValues(0, 2, pointsOf(part(name)->point).data());
            // Cuts off what lies beyond the two points, such as the rest of a default section of
            // four.
            points.setNum(2);
        }
        EXPECT_NE(read->getPart("faceSet", FALSE), nullptr) << file;
        read->unref();
    }
}

// Here the bad value arrives by an edit of a living kit instead of from a file. The old surface
// must go: the faces are removed and the coordinates emptied, and the message names the curve at
// fault.
TEST_F(FileTest, notANumberInACurveBuildsNoSurface) {
    testing::internal::CaptureStderr();
    setCurve("spineCoords", {{0, -1, 0}, {0, std::nanf(""), 0}});
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(has("faceSet"));
    EXPECT_EQ(part("coords")->point.getNum(), 0);
    EXPECT_NE(messages.find("the spineCoords of a GeneralizedCylinder"), std::string::npos) << messages;
}

} // namespace
} // namespace zirurutest
