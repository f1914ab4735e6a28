/*
 * Checks the logo scene that is compiled in as bytes: first that the bytes parse as one complete
 * Inventor file, then that the shared root built for drawing has the expected nodes in the
 * expected order, and last that the line drawing is consistent. The children are fetched by fixed
 * index, because in Inventor a node affects what comes after it. A change to the scene's order or
 * contents therefore has to be matched here.
 */
#include "panoscope/OverlayLogo.h"
#include "testing/InventorTest.h"

#include <Inventor/SoInput.h>
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoColorIndex.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTranslation.h>

#include <string>

using OverlayLogoTest = suitetest::InventorTest;

// Gives the child as a T, or null when the index is past the end or the node is of another type.
// The type is checked at run time before the static cast, so callers need only test for null.
template <class T> T *childOf(SoGroup *group, int index) {
    if (index >= group->getNumChildren() || !group->getChild(index)->isOfType(T::getClassTypeId()))
        return nullptr;
    return static_cast<T *>(group->getChild(index));
}

TEST_F(OverlayLogoTest, TheCompiledInBytesAreAVersion20BinaryFile) {
    // The next check reads 24 bytes, so the array has to be longer than that first.
    ASSERT_GT(overlayLogoSceneSize, 24u);
    // The header line is padded with two blanks to 24 bytes. The length is given because binary
    // data need not hold a NUL where a string would end.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(overlayLogoScene), 24), "#Inventor V2.0 binary  \n");
    SoInput in;
    in.setBuffer(const_cast<unsigned char *>(overlayLogoScene), overlayLogoSceneSize);
    EXPECT_TRUE(in.isBinary());
    EXPECT_FLOAT_EQ(in.getIVVersion(), 2.0f);
    // readAll goes on to the end of the input and gives null on a read error. The new root has no
    // references yet, so the ref and unref pair around the check also frees it.
    SoSeparator *scene = SoDB::readAll(&in);
    ASSERT_NE(scene, nullptr);
    scene->ref();
    EXPECT_TRUE(in.eof()) << "bytes left over after the scene";
    scene->unref();
}

TEST_F(OverlayLogoTest, TheRootIsReadOnceWithTheViewportCallbackFirst) {
    SoSeparator *logo = overlayLogoRoot();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(overlayLogoRoot(), logo) << "a second call must share the one root";
    // Still alive for the process: the root holds a reference of its own.
    EXPECT_GE(logo->getRefCount(), 1);
    // The callback is in front, so it runs before the camera and the drawing; the other seven
    // children follow it.
    ASSERT_EQ(logo->getNumChildren(), 8);
    EXPECT_NE(childOf<SoCallback>(logo, 0), nullptr);

    SoOrthographicCamera *camera = childOf<SoOrthographicCamera>(logo, 1);
    ASSERT_NE(camera, nullptr);
    // With LEAVE_ALONE the camera does not adapt itself to the window's shape, so the viewport set
    // before it stands.
    EXPECT_EQ(camera->viewportMapping.getValue(), SoCamera::LEAVE_ALONE);
    EXPECT_EQ(camera->position.getValue(), SbVec3f(0, 0, 1));
    EXPECT_TRUE(camera->orientation.getValue().equals(SbRotation::identity(), 1e-6f));
    EXPECT_FLOAT_EQ(camera->aspectRatio.getValue(), 1);
    // From z 1 looking down -z, the range 0.5 to 1.5 covers z 0.5 to -0.5. The drawing at z 0 lies
    // in the middle, at the focal distance of 1.
    EXPECT_FLOAT_EQ(camera->nearDistance.getValue(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farDistance.getValue(), 1.5f);
    EXPECT_FLOAT_EQ(camera->focalDistance.getValue(), 1);
    // A height of 4 with aspect 1 shows -2 to 2 both ways, which takes in the drawing and the
    // caption's starting point at -1.5.
    EXPECT_FLOAT_EQ(camera->height.getValue(), 4);

    SoLightModel *lightModel = childOf<SoLightModel>(logo, 2);
    ASSERT_NE(lightModel, nullptr);
    // BASE_COLOR leaves lighting out, so the lines need no light in the scene.
    EXPECT_EQ(lightModel->model.getValue(), SoLightModel::BASE_COLOR);
    SoColorIndex *colour = childOf<SoColorIndex>(logo, 3);
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(colour->index.getNum(), 1);
    EXPECT_EQ(colour->index[0], 1);
    SoDrawStyle *style = childOf<SoDrawStyle>(logo, 4);
    ASSERT_NE(style, nullptr);
    EXPECT_FLOAT_EQ(style->lineWidth.getValue(), 1);

    // The caption has a separator of its own, which keeps its translation and font from reaching
    // the coordinates and lines after it.
    SoSeparator *caption = childOf<SoSeparator>(logo, 5);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getNumChildren(), 3);
    SoTranslation *shift = childOf<SoTranslation>(caption, 0);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->translation.getValue(), SbVec3f(-1.5f, -1.5f, 0));
    SoFont *font = childOf<SoFont>(caption, 1);
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->size.getValue(), 10);
    SoText2 *text = childOf<SoText2>(caption, 2);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->string.getNum(), 1);
    EXPECT_EQ(std::string(text->string[0].getString()), "Open Inventor");
    EXPECT_EQ(text->justification.getValue(), SoText2::LEFT);
}

TEST_F(OverlayLogoTest, TheDrawingIsFourteenPolylinesInsideItsSquare) {
    SoSeparator *logo = overlayLogoRoot();
    ASSERT_NE(logo, nullptr);
    SoCoordinate3 *coords = childOf<SoCoordinate3>(logo, 6);
    SoLineSet *lines = childOf<SoLineSet>(logo, 7);
    ASSERT_NE(coords, nullptr);
    ASSERT_NE(lines, nullptr);

    // These add up to 86, the number of points checked below, so the polylines use up the
    // coordinates exactly. A changed count needs a matching change in the points.
    const int counts[] = {10, 4, 9, 14, 20, 4, 5, 5, 5, 2, 2, 2, 2, 2};
    ASSERT_EQ(lines->numVertices.getNum(), 14);
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(lines->numVertices[i], counts[i]) << "polyline " << i;
    ASSERT_EQ(coords->point.getNum(), 86);
    for (int i = 0; i < 86; i++) {
        SbVec3f p = coords->point[i];
        EXPECT_TRUE(p[0] >= -0.84f && p[0] <= 0.84f && p[1] >= -1 && p[1] <= 1 && p[2] == 0)
            << "point " << i << " at " << p[0] << " " << p[1] << " " << p[2];
    }
}
