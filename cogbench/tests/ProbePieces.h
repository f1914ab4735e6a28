#ifndef COGBENCH_TESTS_PROBE_PIECES_H
#define COGBENCH_TESTS_PROBE_PIECES_H

// Small pieces that exercise the piece protocol the way real pieces do:
// an axle-like piece that is its own only axle, and a piece holding two of
// them whose `span` is computed by an engine from their origins.

#include "pieces/MechPiece.h"

#include <Inventor/engines/SoCalculator.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoCube.h>

class ProbeAxle : public MechPiece {
    SO_KIT_HEADER(ProbeAxle);

  public:
    static void initClass();
    ProbeAxle();
    SbPList *getAxlePtrs() override;
    void setWorld(WorldInfo *w) override;
    int setWorldCalls = 0;
    int undoDependencyCalls = 0;
    void undoAxleDependencies() override { undoDependencyCalls++; }

  protected:
    ~ProbeAxle() override = default;
};

class ProbeLink : public MechPiece {
    SO_KIT_HEADER(ProbeLink);
    SO_KIT_CATALOG_ENTRY_HEADER(originAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(endAxle);
    SO_KIT_CATALOG_ENTRY_HEADER(shape);

  public:
    SoSFFloat span; // |end.x - origin.x|, driven by an engine

    static void initClass();
    ProbeLink();

    SbPList *getAxlePtrs() override;
    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    SbBool undoConnections(int) override;
    void setDefaultOnNonWritingFields() override;

    SoCalculator *calculator;
    int undoCalls = 0;

  protected:
    ~ProbeLink() override;
};

void registerProbePieces();

#endif
