// The link base and the simple link: the error material, the shared link
// geometry, the z plane and what a written link holds.

#include "tests/CogbenchFixture.h"

#include "pieces/SimpleLink.h"
#include "tests/PartAccess.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodekits/SoAppearanceKit.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <string>

namespace {

// Fixture that publishes errorMaterial under the name the links find it by. Node names are global
// to Inventor, so TearDown clears it and a later lookup does not find this test's node.
class LinkBaseTest : public CogbenchTest {
  protected:
    void SetUp() override { errorMaterial->setName("linkBaseErrorMaterial"); }
    void TearDown() override { errorMaterial->setName(""); }

    // Processes pending delay sensors now, in place of an event loop; FALSE says the application
    // is not idle, so idle sensors stay queued.
    static void runSensors() { SoDB::getSensorManager()->processDelayQueue(FALSE); }
    static SoNode *materialOf(SoBaseKit *link) {
        // FALSE keeps getPart from creating the part, so an empty part shows up as nullptr.
        return link->getPart("material", FALSE);
    }

    Held<SoMaterial> errorMaterial;
    Held<SoMaterial> ownMaterial;
};

TEST_F(LinkBaseTest, ErrorMaterialFollowsIsErrorThroughTheSensorQueue) {
    Held<SimpleLink> link;
    // Putting the material in as a default lets the error material replace it; one put in with
    // setPart stays, as MaterialSetByHandIsKept shows.
    link->setPartAsDefault("material", ownMaterial.get(), TRUE);

    link->isError = TRUE;
    EXPECT_EQ(materialOf(link.get()), ownMaterial.get()) << "waits for the sensor queue";
    runSensors();
    EXPECT_EQ(materialOf(link.get()), errorMaterial.get());
    EXPECT_TRUE(link->isErrorShown());

    link->isError = FALSE;
    runSensors();
    EXPECT_EQ(materialOf(link.get()), ownMaterial.get());
    EXPECT_FALSE(link->isErrorShown());
}

// The second errorColor(TRUE) finds the error material already in the part. If it saved that as
// the link's own, ending the error would bring back the error material.
TEST_F(LinkBaseTest, ErrorColorTwiceKeepsTheFirstSavedMaterial) {
    Held<SimpleLink> link;
    link->setPartAsDefault("material", ownMaterial.get(), TRUE);
    link->errorColor(TRUE);
    link->errorColor(TRUE);
    EXPECT_EQ(materialOf(link.get()), errorMaterial.get());
    link->errorColor(FALSE);
    EXPECT_EQ(materialOf(link.get()), ownMaterial.get());
}

TEST_F(LinkBaseTest, MissingMaterialsLeaveThePartEmpty) {
    {
        // No error material in the resources: no material while in error.
        errorMaterial->setName("");
        Held<SimpleLink> link;
        link->setPartAsDefault("material", ownMaterial.get(), TRUE);
        link->errorColor(TRUE);
        EXPECT_EQ(materialOf(link.get()), nullptr);
        // The link's own material was saved even though there was nothing to put in its place, so
        // it comes back.
        link->errorColor(FALSE);
        EXPECT_EQ(materialOf(link.get()), ownMaterial.get());
        errorMaterial->setName("linkBaseErrorMaterial");
    }
    {
        // No material of its own: ending the error empties the part.
        Held<SimpleLink> link;
        link->errorColor(TRUE);
        EXPECT_EQ(materialOf(link.get()), errorMaterial.get());
        link->errorColor(FALSE);
        EXPECT_EQ(materialOf(link.get()), nullptr);
    }
}

// A material put in with setPart is left alone, while isErrorShown still follows the error state.
TEST_F(LinkBaseTest, MaterialSetByHandIsKept) {
    Held<SimpleLink> link;
    link->setPart("material", ownMaterial.get());
    link->errorColor(TRUE);
    EXPECT_EQ(materialOf(link.get()), ownMaterial.get());
    EXPECT_TRUE(link->isErrorShown());
    link->errorColor(FALSE);
    EXPECT_EQ(materialOf(link.get()), ownMaterial.get());
    EXPECT_FALSE(link->isErrorShown());
}

TEST_F(LinkBaseTest, SavedMaterialIsReleasedWithTheLink) {
    // Taken before the link exists, so it covers the fixture's own reference.
    int before = ownMaterial->getRefCount();
    {
        Held<SimpleLink> link;
        link->setPartAsDefault("material", ownMaterial.get(), TRUE);
        link->errorColor(TRUE);
        // The part now holds the error material, so the one extra reference is the saved one; a
        // part still holding ownMaterial as well would make it before + 2.
        EXPECT_EQ(ownMaterial->getRefCount(), before + 1) << "held only as the saved material";
    }
    EXPECT_EQ(ownMaterial->getRefCount(), before);
}

// There is no runSensors here: reading alone must bring the link into the error state, without
// waiting for the queue.
TEST_F(LinkBaseTest, LinkReadInErrorShowsItAtOnce) {
    Held<SoSeparator> scene(suitetest::readScene("SimpleLink { isError TRUE }"));
    SimpleLink *link = static_cast<SimpleLink *>(scene->getChild(0));
    ASSERT_TRUE(link->isOfType(SimpleLink::getClassTypeId()));
    EXPECT_TRUE(link->isErrorShown());
    EXPECT_EQ(materialOf(link), errorMaterial.get());
}

TEST_F(LinkBaseTest, WrittenLinkHoldsNeitherAppearanceNorTransforms) {
    for (bool inError : {false, true}) {
        Held<SimpleLink> link;
        link->setPartAsDefault("material", ownMaterial.get(), TRUE);
        link->origin.setValue(1, 2, 3);
        link->isError = inError;
        // Lets the queued change reach the material before writing, so the inError pass writes a
        // link whose material has been swapped.
        runSensors();
        ASSERT_EQ(link->isErrorShown(), SbBool(inError));
        // Runs of blanks are collapsed so that the searches do not depend on the writer's layout.
        std::string text = suitetest::collapseSpaces(suitetest::writeScene(link.get()));
        EXPECT_NE(text.find("origin 1 2 3"), std::string::npos) << text;
        EXPECT_EQ(text.find("isError TRUE") != std::string::npos, inError) << text;
        // Partial names cover several parts at once: endPointTranslat matches both
        // endPointTranslator and endPointTranslateSeparator, and ScaleSeparator matches all three
        // scale separators.
        for (const char *part : {"appearance", "Material", "originTranslator", "angleRotator",
                                 "endPointTranslat", "Scaler", "ScaleSeparator", "Translation"})
            EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
        // Connections are up again after the write: the translator follows.
        link->origin.setValue(4, 5, 6);
        EXPECT_EQ(partOf<SoTranslation>(link.get(), "originTranslator")->translation.getValue(),
                  SbVec3f(4, 5, 6));
    }
}

TEST_F(LinkBaseTest, SimpleLinkPartsInDrawingOrder) {
    Held<SimpleLink> link;
    for (const char *name : {"originTranslateGeom", "angleRotator", "angleRotateGeom",
                             "endPointTranslator", "endPointTranslateGeom", "oneDScaleGeom", "twoDScaleGeom",
                             "threeDScaleGeom", "material"})
        link->linkPart(name);
    SoSeparator *top = partOf<SoSeparator>(link.get(), "topSeparator");
    // The interaction kit's geomSeparator, when made, comes first.
    const char *order[] = {"appearance", "originTranslator", "originTranslateGeom",
                           "angleRotator", "angleRotateGeom", "endPointTranslateSeparator",
                           "oneDScaleSeparator", "twoDScaleSeparator", "threeDScaleSeparator"};
    ASSERT_EQ(top->getNumChildren(), int(sizeof order / sizeof order[0]));
    for (int i = 0; i < top->getNumChildren(); i++)
        EXPECT_EQ(top->getChild(i), partOf(link.get(), order[i])) << order[i];
    SoSeparator *end = partOf<SoSeparator>(link.get(), "endPointTranslateSeparator");
    // The translation comes before its geometry and both sit inside a separator, so the shift to
    // the end point does not carry over to the scale parts that follow.
    ASSERT_EQ(end->getNumChildren(), 2);
    EXPECT_EQ(end->getChild(0), partOf(link.get(), "endPointTranslator"));
    EXPECT_EQ(end->getChild(1), partOf(link.get(), "endPointTranslateGeom"));
    EXPECT_EQ(end->renderCaching.getValue(), SoSeparator::OFF);
    EXPECT_EQ(end->pickCulling.getValue(), SoSeparator::OFF);
}

// Origin and translator are judged separately. With the plane at 0.003 and both at z 0, the origin
// is within 0.005 and keeps its z, but the translator does not count as in the plane and takes
// over the whole origin, (3, 4, 0). In the first case the translator already has z 0, so it stays
// at (0, 0, 0) although the origin moves from z 1 to 0.
TEST_F(LinkBaseTest, SetZPlaneBringsTheOriginTranslatorAlong) {
    struct Case {
        const char *name;
        SbVec3f origin;    // set silently, so the translator lags behind
        float z;
        SbVec3f newOrigin, translator;
    } cases[] = {
        {"translator already in the plane: untouched", SbVec3f(5, 5, 1), 0, SbVec3f(5, 5, 0),
         SbVec3f(0, 0, 0)},
        {"within 0.005: origin keeps its z", SbVec3f(3, 4, 0), 0.003f, SbVec3f(3, 4, 0),
         SbVec3f(3, 4, 0)},
        {"new plane", SbVec3f(3, 4, 0), 2, SbVec3f(3, 4, 2), SbVec3f(3, 4, 2)},
    };
    for (const Case &c : cases) {
        Held<SimpleLink> link;
        SoTranslation *toOrigin = partOf<SoTranslation>(link.get(), "originTranslator");
        ASSERT_EQ(toOrigin->translation.getValue(), SbVec3f(0, 0, 0));
        // Writes the origin without notifying, so the translator still holds (0, 0, 0) when
        // setZPlane runs.
        MechPiece::setVec3fDisabled(link->origin, c.origin);
        link->setZPlane(c.z);
        EXPECT_EQ(link->origin.getValue(), c.newOrigin) << c.name;
        EXPECT_EQ(toOrigin->translation.getValue(), c.translator) << c.name;
    }
}

} // namespace
