#ifndef COGBENCH_ARROW_H
#define COGBENCH_ARROW_H

// Arrow: a link that points from its origin axle towards its direction-point
// axle and ends, `length` units further on, in a tip axle. The length is set
// by a handle at the tip, not by the distance between the two user axles.
// The tip axle is inert (never dragged, never locks onto anything), but
// other pieces' axles can lock onto it and so ride on the tip.

#include "pieces/DraggerCallbacks.h"
#include "pieces/SimpleLink.h"

#include <Inventor/fields/SoSFFloat.h>

class ArrowEngine;
class Axle;
class SoDragger;
class SoTranslate1Dragger;

class Arrow : public SimpleLink {
    SO_KIT_HEADER(Arrow);
    SO_KIT_CATALOG_ENTRY_HEADER(originAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(dirPointAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(inertAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(sizingDragger);

  public:
    SoSFVec3f dirPoint;
    SoSFFloat length;

    static void initClass();
    Arrow();

    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    SbBool undoConnections(int) override;
    void setDefaultOnNonWritingFields() override;
    void setZPlane(float z) override;
    SbPList *getAxlePtrs() override;

    static void sizingDraggerStartCB(void *arrow, SoDragger *dragger);
    static void sizingDraggerCB(void *arrow, SoDragger *dragger);
    static void sizingDraggerFinishCB(void *arrow, SoDragger *dragger);

    // An axle part of kit (a dotted path reaches into inner kits) as it
    // stands: NULL when missing, as a file may leave it out.
    static Axle *axlePart(SoBaseKit *kit, const char *name);

    ArrowEngine *getArrowEngine() const { return arrowEngine; }

    // Gives the sizing handle, as its defaults, the resource looks named
    // prefix + "LengthTranslator" and prefix + "LengthTranslatorActive".
    void setHandleFromResources(const char *prefix);

  protected:
    ~Arrow() override;
    SbBool readInstance(SoInput *in, unsigned short flags) override;

  private:
    DraggerCallbacks sizingCallbacks; // the sizing handle's
    bool readingCopy = false;         // read from the copy of a scene the reader hands back
    ArrowEngine *arrowEngine;
    SoTranslate1Dragger *sizingHandle();
};

#endif
