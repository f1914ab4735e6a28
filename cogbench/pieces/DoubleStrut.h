#ifndef COGBENCH_DOUBLE_STRUT_H
#define COGBENCH_DOUBLE_STRUT_H

// DoubleStrut: two struts joined end to start at a knee. The knee axle is
// strut1's end axle; strut2's start follows strut1's end and its own start
// axle is hidden. While an outer axle moves, the bar lengths stay and the
// move-end engine places the knee (raising isError when the ends cannot be
// joined); while the knee is dragged, the bar lengths follow it.

#include "pieces/DraggerCallbacks.h"
#include "pieces/LinkBase.h"

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

class Axle;
class DoubleStrutMoveEndEngine;
class DoubleStrutMoveMiddleEngine;
class SoDragger;
class Strut;

class DoubleStrut : public LinkBase {
    SO_KIT_HEADER(DoubleStrut);
    SO_KIT_CATALOG_ENTRY_HEADER(strut1);
    SO_KIT_CATALOG_ENTRY_HEADER(strut2);

  public:
    SoSFVec3f endPoint;
    SoSFFloat size1;
    SoSFFloat size2;

    static void initClass();
    DoubleStrut();

    void setZPlane(float z) override;
    void setWorld(WorldInfo *w) override;
    void undoAxleDependencies() override;
    SbPList *getAxlePtrs() override;
    SbBool undoConnections(int) override;
    void errorColor(int onOff) override;
    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;

    // TRUE: the ends drive the knee; FALSE: the knee drives the bar lengths.
    void setConnectedEngine(int endDriven);
    static void sharedAxleStartCB(void *data, SoDragger *);
    static void sharedAxleFinishCB(void *data, SoDragger *);

    DoubleStrutMoveEndEngine *getMoveEndEngine() const { return moveEndEngine; }

  protected:
    ~DoubleStrut() override;

  private:
    DraggerCallbacks kneeCallbacks; // the knee shaft's start and finish
    Axle *kneeAxle();
    Strut *bar(const char *name);

    DoubleStrutMoveEndEngine *moveEndEngine;
    DoubleStrutMoveMiddleEngine *moveMiddleEngine;
    // The knee axle last wired, referenced so that a new one is recognised.
    Axle *wiredKnee;
};

#endif
