#include "panoscope/OverlayLogo.h"
#include "tests/CogbenchFixture.h"

#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoColorIndex.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>

#include <vector>

// With every cogbench class registered, the logo that cogbench's viewer
// shows still reads from the compiled-in bytes into the graph it draws: the
// viewport callback first, then an orthographic camera that leaves the
// viewport alone, base-colour lighting in colour index 1, a draw style, the
// caption and the line drawing.
TEST_F(CogbenchTest, OverlayLogoReadsIntoTheGraphTheViewerDraws) {
    SoSeparator *logo = overlayLogoRoot();
    ASSERT_NE(logo, nullptr);
    const std::vector<SoType> order = {
        SoCallback::getClassTypeId(),  SoOrthographicCamera::getClassTypeId(), SoLightModel::getClassTypeId(),
        SoColorIndex::getClassTypeId(), SoDrawStyle::getClassTypeId(),         SoSeparator::getClassTypeId(),
        SoCoordinate3::getClassTypeId(), SoLineSet::getClassTypeId()};
    ASSERT_EQ(logo->getNumChildren(), int(order.size()));
    for (size_t i = 0; i < order.size(); i++)
        EXPECT_EQ(logo->getChild(int(i))->getTypeId(), order[i]) << "child " << i;
    EXPECT_EQ(static_cast<SoCamera *>(logo->getChild(1))->viewportMapping.getValue(), SoCamera::LEAVE_ALONE);
    EXPECT_EQ(static_cast<SoLightModel *>(logo->getChild(2))->model.getValue(), SoLightModel::BASE_COLOR);
    EXPECT_EQ(static_cast<SoColorIndex *>(logo->getChild(3))->index[0], 1);

    SoSeparator *caption = static_cast<SoSeparator *>(logo->getChild(5));
    ASSERT_EQ(caption->getNumChildren(), 3);
    ASSERT_TRUE(caption->getChild(2)->isOfType(SoText2::getClassTypeId()));
    SoText2 *text = static_cast<SoText2 *>(caption->getChild(2));
    EXPECT_EQ(std::string(text->string[0].getString()), "Open Inventor");
    EXPECT_EQ(text->justification.getValue(), SoText2::LEFT);
}
