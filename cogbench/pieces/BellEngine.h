#ifndef COGBENCH_BELL_ENGINE_H
#define COGBENCH_BELL_ENGINE_H

// BellEngine: whether a bell's two arrows, one from each end, overlap: the
// ends are closer than the two sizes together. An engine not fully wired
// (as one read from a file may be) leaves its output alone.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

class BellEngine : public CheckingEngine {
    SO_ENGINE_HEADER(BellEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f endPoint;
    SoSFFloat size1;
    SoSFFloat size2;

    SoEngineOutput overlapping; // SoSFBool

    static void initClass();
    BellEngine();

  protected:
    virtual ~BellEngine();

  private:
    virtual void evaluate();
};

#endif
