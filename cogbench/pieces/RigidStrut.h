#ifndef COGBENCH_RIGID_STRUT_H
#define COGBENCH_RIGID_STRUT_H

// RigidStrut: a bar of fixed shape. Its origin follows originAxle, and the
// end axle is carried along at a stored offset, so the whole bar moves with
// its origin axle without turning or stretching. Dragging the end axle
// reshapes the bar; where it is let go becomes the new offset. The end axle
// has no leg and never locks onto another axle, though others lock onto it.

#include "pieces/DraggerCallbacks.h"
#include "pieces/SimpleLink.h"

class Axle;
class RigidStrutEngine;
class SoDragger;

class RigidStrut : public SimpleLink {
    SO_KIT_HEADER(RigidStrut);
    SO_KIT_CATALOG_ENTRY_HEADER(originAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(endPointAxle);

  public:
    static void initClass();
    RigidStrut();

    SbPList *getAxlePtrs() override;
    SbBool undoConnections(int) override;
    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;

    // On the end axle's shaft: a drag reshapes the bar, its end sets the offset.
    static void endAxleStartCB(void *data, SoDragger *);
    static void endAxleFinishCB(void *data, SoDragger *);

    RigidStrutEngine *getEngine() const { return rigidStrutEngine; }

  protected:
    ~RigidStrut() override;

  private:
    DraggerCallbacks endAxleCallbacks; // the end axle shaft's start and finish
    Axle *endAxle();
    RigidStrutEngine *rigidStrutEngine;
};

#endif
