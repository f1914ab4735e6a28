#ifndef COGBENCH_WORLD_VIEWER_H
#define COGBENCH_WORLD_VIEWER_H

// WorldViewer: the examiner viewer of the world. A scene that reaches
// beyond what a float view can show (a file's pieces at 1e30) would have
// the viewer fit its camera and clipping planes to a box so large that
// nothing is drawn; the view then fits and clips to the table instead.

#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>

class SbBox3f;
class WorldInfo;

class WorldViewer : public SoXtExaminerViewer {
  public:
    WorldViewer(Widget parent, WorldInfo &world);

    void setSceneGraph(SoNode *graph) override;
    void viewAll() override;
    void recomputeSceneSize() override;

  protected:
    void adjustCameraClippingPlanes() override;

  private:
    WorldInfo &world;
    // Fits the camera to the table when the scene is beyond a view's reach;
    // TRUE when it did.
    SbBool fitToTable();
    // The table's box; FALSE when it has none.
    SbBool getTableBox(SbBox3f &box);
};

#endif
