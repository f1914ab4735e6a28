#ifndef COGBENCH_STRUT_H
#define COGBENCH_STRUT_H

// Strut: a straight bar of free length between two axles. Its origin follows
// originAxle and its endPoint follows endPointAxle; its engine turns and
// stretches the link geometry to span them. Each set-up first puts the axles
// where the strut's own fields say, then follows them.

#include "pieces/SimpleLink.h"

#include <Inventor/fields/SoSFVec3f.h>

class Axle;
class StrutEngine;

class Strut : public SimpleLink {
    SO_KIT_HEADER(Strut);
    SO_KIT_CATALOG_ENTRY_HEADER(originAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(endPointAxle);

  public:
    SoSFVec3f endPoint;

    static void initClass();
    Strut();

    void setZPlane(float z) override;
    SbPList *getAxlePtrs() override;
    SbBool undoConnections(int) override;
    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;

  protected:
    ~Strut() override;

  private:
    StrutEngine *strutEngine;
};

#endif
