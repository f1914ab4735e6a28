#ifndef COGBENCH_DOUBLE_ARROW_H
#define COGBENCH_DOUBLE_ARROW_H

// DoubleArrow: two arrows pointing at each other along the line between two
// ends. arrow1 starts at `origin` and aims at `endPoint`, arrow2 the other
// way round; the user moves the ends with the arrows' origin axles and sizes
// each arrow with its own handle, so the arrows may fall short of each other,
// meet or overlap. The arrows' direction-point axles are hidden and drive
// nothing: each arrow takes its direction from the other end.

#include "pieces/LinkBase.h"

#include <Inventor/fields/SoSFVec3f.h>

class Arrow;

class DoubleArrow : public LinkBase {
    SO_KIT_HEADER(DoubleArrow);
    SO_KIT_CATALOG_ENTRY_HEADER(arrow1);
    SO_KIT_CATALOG_ENTRY_HEADER(arrow2);

  public:
    SoSFVec3f endPoint;

    static void initClass();
    DoubleArrow();

    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    SbBool undoConnections(int) override;
    void setDefaultOnNonWritingFields() override;
    void setZPlane(float z) override;
    void setWorld(WorldInfo *w) override;
    void undoAxleDependencies() override;
    SbPList *getAxlePtrs() override;
    void errorColor(int onOff) override;

    // The two arrows, made if missing.
    Arrow *getArrow1();
    Arrow *getArrow2();

  protected:
    ~DoubleArrow() override;

    // Gives both arrows the looks of the resource nodes named prefix + "1"
    // and prefix + "2" followed by the part ("bell2OneDScaleGeom").
    void setArrowLooks(const char *prefix);

  private:
    // An arrow part as it stands, NULL when a file left it out.
    Arrow *existingArrow(const char *name);
};

#endif
