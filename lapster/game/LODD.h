#ifndef LAPSTER_LODD_H
#define LAPSTER_LODD_H

// A group that draws one child, chosen by the distance from the eye to the
// group's origin: child i for the first `distance` value above it, the
// last child beyond them all. Searches and bounding boxes see every child.

#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/nodes/SoGroup.h>

class LODD : public SoGroup {
    SO_NODE_HEADER(LODD);

  public:
    SoMFFloat distance;

    static void initClass();
    LODD();

    // The child drawn at an eye distance d; -1 without children.
    int childFor(float d) const;

    void doAction(SoAction *action) override;
    void callback(SoCallbackAction *action) override;
    void GLRender(SoGLRenderAction *action) override;
    void rayPick(SoRayPickAction *action) override;
    void getBoundingBox(SoGetBoundingBoxAction *action) override;
    void getMatrix(SoGetMatrixAction *action) override;
    void search(SoSearchAction *action) override;

  protected:
    ~LODD() override;
};

#endif
