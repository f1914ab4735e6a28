#include "panoscope/SceneCameras.h"
#include "testing/InventorTest.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoCameraKit.h>
#include <Inventor/nodekits/SoSceneKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

namespace {

int camerasIn(SoNode *root) {
    SoSearchAction search;
    search.setType(SoCamera::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.apply(root);
    return search.getPaths().getLength();
}

SoCameraKit *cameraKit(SoCamera *camera, float x) {
    camera->position.setValue(x, 0, 0);
    SoCameraKit *kit = new SoCameraKit;
    kit->setPart("camera", camera);
    return kit;
}

// Two scene kits with two camera kits each, the cameras at x 1 to 4.
SoSeparator *twoKits() {
    SoSeparator *root = new SoSeparator;
    float x = 1;
    for (int k = 0; k < 2; k++) {
        SoSceneKit *kit = new SoSceneKit;
        kit->setPart("cameraList[0]", cameraKit(new SoPerspectiveCamera, x++));
        kit->setPart("cameraList[1]", cameraKit(k ? static_cast<SoCamera *>(new SoOrthographicCamera)
                                                  : new SoPerspectiveCamera, x++));
        root->addChild(kit);
    }
    return root;
}

SoSceneKit *kit(SoSeparator *root, int n) { return static_cast<SoSceneKit *>(root->getChild(n)); }

} // namespace

class SceneCamerasTest : public suitetest::InventorTest {};

TEST_F(SceneCamerasTest, CamerasLeaveTheSceneAndSwitchesShowingThemShowNothing) {
    SoSeparator *root = suitetest::readScene("PerspectiveCamera {} Cube {}"
                                             " Switch { whichChild 1 Cube {} OrthographicCamera {} }"
                                             " Switch { whichChild 0 Cube {} PerspectiveCamera {} }"
                                             " Separator { Group { PerspectiveCamera {} Sphere {} } }");
    ASSERT_NE(root, nullptr);
    root->ref();
    removeCameras(root);
    EXPECT_EQ(camerasIn(root), 0);
    EXPECT_EQ(root->getNumChildren(), 4);
    EXPECT_EQ(static_cast<SoSwitch *>(root->getChild(1))->whichChild.getValue(), SO_SWITCH_NONE);
    EXPECT_EQ(static_cast<SoSwitch *>(root->getChild(2))->whichChild.getValue(), 0);
    root->unref();
}

TEST_F(SceneCamerasTest, TheLastSceneKitsCurrentCameraIsFoundAndReplaced) {
    SoSeparator *root = twoKits();
    ASSERT_NE(root, nullptr);
    root->ref();
    kit(root, 0)->setCameraNumber(1);
    kit(root, 1)->setCameraNumber(0);
    SoCamera *camera = getLastSceneKitCamera(root);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->position.getValue(), SbVec3f(3, 0, 0));

    // A kit showing no camera is passed over for the one before it.
    kit(root, 1)->setCameraNumber(-1);
    camera = getLastSceneKitCamera(root);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->position.getValue(), SbVec3f(2, 0, 0));

    SoPerspectiveCamera *view = new SoPerspectiveCamera;
    view->position.setValue(9, 9, 9);
    setLastSceneKitCamera(root, view);
    EXPECT_EQ(getLastSceneKitCamera(root), view);
    root->unref();
}

TEST_F(SceneCamerasTest, AKitSwitchedOffTwiceGetsItsOwnNumberBack) {
    SoSeparator *root = twoKits();
    ASSERT_NE(root, nullptr);
    root->ref();
    kit(root, 0)->setCameraNumber(1);
    kit(root, 1)->setCameraNumber(0);
    SceneKitCameraNumbers numbers;
    numbers.switchOff(root);
    EXPECT_EQ(kit(root, 0)->getCameraNumber(), -1);
    EXPECT_EQ(kit(root, 1)->getCameraNumber(), -1);
    EXPECT_EQ(getLastSceneKitCamera(root), nullptr);
    // An import switches off the whole selection again, kits already off included.
    numbers.switchOff(root);
    numbers.restore(root);
    EXPECT_EQ(kit(root, 0)->getCameraNumber(), 1);
    EXPECT_EQ(kit(root, 1)->getCameraNumber(), 0);

    // Kits never noted, or noted before the table was cleared, show none.
    numbers.switchOff(root);
    numbers.clear();
    numbers.restore(root);
    EXPECT_EQ(kit(root, 0)->getCameraNumber(), -1);
    root->unref();
}

// A kit deleted from the scene is still noted; a new kit must never be
// taken for it, as it would be where it came to the same address.
TEST_F(SceneCamerasTest, ANewKitNeverTakesTheNumberOfADeletedOne) {
    SoSeparator *root = new SoSeparator;
    root->ref();
    SceneKitCameraNumbers numbers;
    for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(round);
        SoSceneKit *kit = new SoSceneKit;
        kit->setPart("cameraList[0]", cameraKit(new SoPerspectiveCamera, 1));
        kit->setPart("cameraList[1]", cameraKit(new SoPerspectiveCamera, 2));
        root->addChild(kit);
        // Each round's kit has a camera number of its own, unlike the last.
        kit->setCameraNumber(round % 2);
        ASSERT_EQ(kit->getCameraNumber(), round % 2);
        numbers.switchOff(root);
        numbers.restore(root);
        EXPECT_EQ(kit->getCameraNumber(), round % 2);
        root->removeAllChildren();
    }
    root->unref();
}
