#ifndef PANOSCOPE_SCENE_CAMERAS_H
#define PANOSCOPE_SCENE_CAMERAS_H

// The camera handling of loaded and saved scenes: their plain cameras are
// taken out, so that the environment's camera drives the view, and their
// scene kits show no camera while loaded but get their own back for saving.

#include <Inventor/SbDict.h>

class SoCamera;
class SoGroup;
class SoSceneKit;

// Removes every camera under the group (not inside node kits) from the
// node above it; a switch that showed a removed camera shows nothing.
void removeCameras(SoGroup *group);

// The current camera of the last scene kit under the group that has one.
SoCamera *getLastSceneKitCamera(SoGroup *group);
// Makes `camera` the current camera of that same scene kit.
void setLastSceneKitCamera(SoGroup *group, SoCamera *camera);

// The camera numbers scene kits had before they were switched off.
class SceneKitCameraNumbers {
  public:
    SceneKitCameraNumbers() : numbers(5) {}
    ~SceneKitCameraNumbers() { clear(); }
    SceneKitCameraNumbers(const SceneKitCameraNumbers &) = delete;
    SceneKitCameraNumbers &operator=(const SceneKitCameraNumbers &) = delete;

    // Notes each kit's camera number and sets it to -1. A kit already
    // switched off keeps the number noted first. Noted kits are referenced
    // until the table is cleared.
    void switchOff(SoGroup *group);
    // Gives each kit its noted number back, -1 for a kit never noted.
    void restore(SoGroup *group);
    // Forgets every kit (the scene went away).
    void clear();
    // The noted number of a kit; false when none is noted.
    bool find(SoSceneKit *kit, int &number) const;

  private:
    mutable SbDict numbers; // SoSceneKit* -> heap int
};

#endif
