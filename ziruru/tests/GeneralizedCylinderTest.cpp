#include "ZiruruTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoLists.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/manips/SoTransformBoxManip.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransform.h>

#include <string>

namespace zirurutest {
namespace {

struct CatalogRow {
    const char *name, *type, *parent, *rightSibling;
    bool isPublic;
};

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

const char *const OWN_FIELDS[12] = {"renderShapeType", "normsFlipped",   "profileClosed",  "crossSectionClosed",
                                    "spineClosed",     "twistClosed",    "minNumRows",     "minNumCols",
                                    "withSides",       "withTopCap",     "withBottomCap",  "withTextureCoords"};


class KitTest : public ZiruruTest {};

TEST_F(KitTest, typeIsRegisteredUnderTheSeparatorKit) {
    SoType type = SoType::fromName("GeneralizedCylinder");
    EXPECT_EQ(type, GeneralizedCylinder::getClassTypeId());
    EXPECT_EQ(type.getParent(), SoSeparatorKit::getClassTypeId());
    EXPECT_TRUE(type.canCreateInstance());
}

TEST_F(KitTest, catalogAddsTheTwentyOnePartsAfterTheInheritedOnes) {
    const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
    const SoNodekitCatalog *parent = SoSeparatorKit::getClassNodekitCatalog();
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
        for (int j = i + 1; j < 21; j++)
            if (std::string(CATALOG[j].parent) == row.parent) {
                sibling = CATALOG[j].name;
                break;
            }
        EXPECT_STREQ(catalog->getRightSiblingName(number).getString(), sibling);
        EXPECT_EQ(bool(catalog->isPublic(number)), row.isPublic);
        EXPECT_TRUE(catalog->isNullByDefault(number));
        EXPECT_FALSE(catalog->isList(number));
    }
}

TEST_F(KitTest, fieldsAreRegisteredInOrderWithTheirDefaults) {
    SoFieldList fields, baseFields;
    kit->getFields(fields);
    SoSeparatorKit *base = new SoSeparatorKit;
    base->ref();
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
    const short defaults[11] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(shorts[i]->getValue(), defaults[i]) << OWN_FIELDS[i + 1];

    const char *names[6] = {"FACE_SET", "TRIANGLE_STRIP_SET", "QUAD_MESH", "BEZIER_SURFACE", "CUBIC_SPLINE_SURFACE",
                            "CUBIC_TO_EDGE_SURFACE"};
    for (int i = 0; i < 6; i++) {
        EXPECT_TRUE(kit->renderShapeType.set(names[i]));
        EXPECT_EQ(kit->renderShapeType.getValue(), i);
    }
}

TEST_F(KitTest, constructionInstallsTheCurvesAndShapeHints) {
    SoFullPath *path = pathTo(part("profileCoords"));
    ASSERT_NE(path, nullptr);
    SoSwitch *inputs = static_cast<SoSwitch *>(path->getNodeFromTail(1));
    ASSERT_TRUE(inputs->isOfType(SoSwitch::getClassTypeId()));
    EXPECT_EQ(inputs->whichChild.getValue(), SO_SWITCH_NONE);
    ASSERT_EQ(inputs->getNumChildren(), 4);
    const char *curves[4] = {"profileCoords", "crossSectionCoords", "spineCoords", "twistCoords"};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(inputs->getChild(i), part(curves[i]));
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
    EXPECT_FLOAT_EQ(hints->creaseAngle.getValue(), 0.5235988f);
}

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

} // namespace
} // namespace zirurutest
