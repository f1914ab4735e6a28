#include "panoscope/OverlayLogo.h"
#include "testing/WindowGrab.h"
#include "testing/WindowTest.h"

#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/nodes/SoSeparator.h>


using OverlayLogoWindowTest = suitetest::WindowTest;

// The lower-left 80 by 80 pixels; the caption, a raster text that the
// viewport does not clip, may run on to the right along the bottom.
bool inCorner(const suitetest::Image &image, int x, int y) {
    return y >= image.height - 80 && (x < 80 || y >= image.height - 25);
}

// The test server has no overlay planes, so the logo is drawn here as a
// render area's normal scene: in a 200 by 200 window it must keep to its
// corner, which only the viewport callback, traversed before the camera,
// makes it do.
TEST_F(OverlayLogoWindowTest, TheLogoIsDrawnInTheLowerLeftCornerOnly) {
    SoSeparator *logo = overlayLogoRoot();
    ASSERT_NE(logo, nullptr);
    SoXtRenderArea area(nullptr, "overlay logo", FALSE);
    area.setSize(SbVec2s(200, 200));
    area.setBackgroundColor(SbColor(0, 0, 0));
    area.setSceneGraph(logo);
    area.show();

    suitetest::Image image;
    int inside = 0, outside = 0;
    suitetest::processEventsUntil(
        [&] {
            Window window = XtWindow(area.getNormalWidget());
            if (!window)
                return false;
            image = suitetest::grabWindow(window);
            inside = outside = 0;
            for (int y = 0; y < image.height; y++)
                for (int x = 0; x < image.width; x++)
                    if (image.at(x, y) != 0)
                        (inCorner(image, x, y) ? inside : outside)++;
            return inside > 0;
        },
        15);
    // The drawing area is the window less the render area's border.
    ASSERT_GT(image.width, 160);
    ASSERT_GT(image.height, 160);
    EXPECT_GT(inside, 100) << "the logo is not drawn";
    EXPECT_EQ(outside, 0) << "the logo spills out of its corner";
    area.hide();
}
