/*
 * Finds cameras and scene kits with search actions and changes them once the search is done.
 * Searches do not enter node kits by default, so removeCameras meets only plain cameras, and a
 * kit's camera is reached through the kit's camera number and parts. SceneKitCameraNumbers carries
 * those numbers from switchOff to restore.
 */
#include "panoscope/SceneCameras.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoCameraKit.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodekits/SoSceneKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSwitch.h>

#include <vector>

namespace {

// The kits come in traversal order, so callers that want the last one walk backwards. A kit used
// in several places is listed once for each path, and the pointers carry no reference.
std::vector<SoSceneKit *> sceneKitsIn(SoGroup *group) {
    SoSearchAction search;
    search.setType(SoSceneKit::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.apply(group);
    std::vector<SoSceneKit *> kits;
    const SoPathList &paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); i++)
        kits.push_back(static_cast<SoSceneKit *>(paths[i]->getTail()));
    return kits;
}

// The camera kit that a scene kit's camera number selects, or null.
SoCameraKit *currentCameraKit(SoSceneKit *kit) {
    // With two kits in the list, 0 and 1 are valid; -1 and 2 give null. The part is asked for with
    // FALSE so that looking does not create a camera list.
    int n = kit->getCameraNumber();
    SoNodeKitListPart *list = static_cast<SoNodeKitListPart *>(kit->getPart("cameraList", FALSE));
    if (n < 0 || !list || n >= list->getNumChildren())
        return nullptr;
    SoNode *child = list->getChild(n);
    return child && child->isOfType(SoCameraKit::getClassTypeId()) ? static_cast<SoCameraKit *>(child) : nullptr;
}

} // namespace

void removeCameras(SoGroup *group) {
    SoSearchAction search;
    search.setType(SoCamera::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.apply(group);
    SoPathList paths = search.getPaths(); // a copy: the graph changes below
    for (int i = 0; i < paths.getLength(); i++) {
        SoFullPath *path = static_cast<SoFullPath *>(paths[i]);
        if (path->getLength() < 2)
            continue;
        SoNode *parent = path->getNodeFromTail(1);
        if (!parent->isOfType(SoGroup::getClassTypeId()))
            continue;
        SoGroup *above = static_cast<SoGroup *>(parent);
        // Looked up in the parent as it stands now, since earlier removals shift the siblings
        // behind them.
        int index = above->findChild(path->getTail());
        if (index < 0)
            continue;
        above->removeChild(index);
        // A switch showing child 2 would otherwise show whatever node slides into place 2 when
        // that camera goes.
        if (above->isOfType(SoSwitch::getClassTypeId())) {
            SoSwitch *sw = static_cast<SoSwitch *>(above);
            if (sw->whichChild.getValue() == index)
                sw->whichChild = SO_SWITCH_NONE;
        }
    }
}

// Passes over kits without a current camera kit or without a camera in it. After switchOff the
// kits show -1 and yield nothing, so their numbers must be restored before this can find a camera.
SoCamera *getLastSceneKitCamera(SoGroup *group) {
    std::vector<SoSceneKit *> kits = sceneKitsIn(group);
    for (auto k = kits.rbegin(); k != kits.rend(); ++k)
        if (SoCameraKit *cameraKit = currentCameraKit(*k))
            if (SoNode *camera = cameraKit->getPart("camera", FALSE))
                return static_cast<SoCamera *>(camera);
    return nullptr;
}

void setLastSceneKitCamera(SoGroup *group, SoCamera *camera) {
    std::vector<SoSceneKit *> kits = sceneKitsIn(group);
    for (auto k = kits.rbegin(); k != kits.rend(); ++k)
        if (SoCameraKit *cameraKit = currentCameraKit(*k)) {
            cameraKit->setPart("camera", camera);
            return;
        }
}

// A kit that comes up twice is noted on the first visit, say as 2, and set to -1; the second visit
// finds the note and leaves the 2 alone.
void SceneKitCameraNumbers::switchOff(SoGroup *group) {
    std::vector<SoSceneKit *> kits = sceneKitsIn(group);
    for (auto k = kits.rbegin(); k != kits.rend(); ++k) {
        void *old = nullptr;
        // A kit switched off before shows -1 now: its real number is the noted one.
        if (!numbers.find(reinterpret_cast<unsigned long>(*k), old)) {
            // Held while noted: a kit deleted from the scene must not leave
            // its address, and its number, to a new kit.
            (*k)->ref();
            numbers.enter(reinterpret_cast<unsigned long>(*k), new int((*k)->getCameraNumber()));
        }
        (*k)->setCameraNumber(-1);
    }
}

// The notes stay in the table, so a scene can be switched off again after saving and restored
// later.
void SceneKitCameraNumbers::restore(SoGroup *group) {
    for (SoSceneKit *kit : sceneKitsIn(group)) {
        int number = -1;
        find(kit, number);
        kit->setCameraNumber(number);
    }
}

bool SceneKitCameraNumbers::find(SoSceneKit *kit, int &number) const {
    void *value = nullptr;
    if (!numbers.find(reinterpret_cast<unsigned long>(kit), value))
        return false;
    number = *static_cast<int *>(value);
    return true;
}

// The numbers are freed and the kits released before the table is emptied, because it holds the
// only pointers to those numbers. Releasing a kit may delete it.
void SceneKitCameraNumbers::clear() {
    numbers.applyToAll([](unsigned long kit, void *value) {
        delete static_cast<int *>(value);
        reinterpret_cast<SoSceneKit *>(kit)->unref();
    });
    numbers.clear();
}
