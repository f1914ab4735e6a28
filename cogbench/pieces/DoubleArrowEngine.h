#ifndef COGBENCH_DOUBLE_ARROW_ENGINE_H
#define COGBENCH_DOUBLE_ARROW_ENGINE_H

// DoubleArrowEngine: whether two arrows of the given sizes, one from each
// end, span the two ends: they must reach each other, and neither may reach
// past the other end.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

class DoubleArrowEngine : public CheckingEngine {
    SO_ENGINE_HEADER(DoubleArrowEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f endPoint;
    SoSFFloat size1;
    SoSFFloat size2;

    SoEngineOutput outError; // SoSFBool: TRUE when the sizes cannot span the ends

    static void initClass();
    DoubleArrowEngine();

  protected:
    virtual ~DoubleArrowEngine();

  private:
    virtual void evaluate();
};

#endif
