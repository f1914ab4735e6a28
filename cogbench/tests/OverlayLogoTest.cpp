#include "main/OverlayLogo.h"
#include "tests/CogbenchFixture.h"

#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoColorIndex.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>

TEST_F(CogbenchTest, OverlayLogoSceneIsTheCompiledInBinaryScene) {
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(cogbenchLogoScene), 21), "#Inventor V2.1 binary");

    SoSeparator *logo = readOverlayLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->getNumChildren(), 6);
    EXPECT_TRUE(logo->getChild(0)->isOfType(SoCallback::getClassTypeId()));
    ASSERT_TRUE(logo->getChild(1)->isOfType(SoOrthographicCamera::getClassTypeId()));
    EXPECT_EQ(static_cast<SoCamera *>(logo->getChild(1))->viewportMapping.getValue(), SoCamera::LEAVE_ALONE);
    ASSERT_TRUE(logo->getChild(2)->isOfType(SoLightModel::getClassTypeId()));
    EXPECT_EQ(static_cast<SoLightModel *>(logo->getChild(2))->model.getValue(), SoLightModel::BASE_COLOR);
    ASSERT_TRUE(logo->getChild(3)->isOfType(SoColorIndex::getClassTypeId()));
    EXPECT_EQ(static_cast<SoColorIndex *>(logo->getChild(3))->index[0], 1);
    EXPECT_TRUE(logo->getChild(4)->isOfType(SoDrawStyle::getClassTypeId()));

    ASSERT_TRUE(logo->getChild(5)->isOfType(SoSeparator::getClassTypeId()));
    SoSeparator *mark = static_cast<SoSeparator *>(logo->getChild(5));
    bool text = false, lines = false;
    for (int i = 0; i < mark->getNumChildren(); i++) {
        SoNode *n = mark->getChild(i);
        lines |= n->isOfType(SoLineSet::getClassTypeId());
        if (n->isOfType(SoText2::getClassTypeId()))
            text = static_cast<SoText2 *>(n)->string[0] == "Open Inventor" &&
                   static_cast<SoText2 *>(n)->justification.getValue() == SoText2::LEFT;
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(lines);
    logo->unref();
}
