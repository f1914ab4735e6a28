#ifndef COGBENCH_ENCLOSE_ENGINE_H
#define COGBENCH_ENCLOSE_ENGINE_H

// EncloseEngine: turns a range per axis into the transform and switch value
// that make unit geometry (spanning -1 to 1) fill that range. The display is
// hidden as soon as an enabled range is empty or inverted.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>

class EncloseEngine : public CheckingEngine {
    SO_ENGINE_HEADER(EncloseEngine);

  public:
    SoSFFloat xMin;
    SoSFFloat xMax;
    SoSFFloat yMin;
    SoSFFloat yMax;
    SoSFFloat zMin;
    SoSFFloat zMax;
    SoSFBool xEnabled;
    SoSFBool yEnabled;
    SoSFBool zEnabled;
    // Measure the translation from the range's maximum (the box ends at the
    // origin) or its minimum (it starts there); the minimum wins.
    SoSFBool relativeToMax;
    SoSFBool relativeToMin;

    SoEngineOutput translation; // SoSFVec3f
    SoEngineOutput scaleFactor; // SoSFVec3f
    SoEngineOutput switcher;    // SoSFInt32

    static void initClass();
    EncloseEngine();

  protected:
    virtual ~EncloseEngine();

  private:
    virtual void evaluate();
};

#endif
