#ifndef COGBENCH_DOUBLE_STRUT_MOVE_END_ENGINE_H
#define COGBENCH_DOUBLE_STRUT_MOVE_END_ENGINE_H

// DoubleStrutMoveEndEngine: places the knee of a two-bar linkage whose ends
// move and whose bar lengths stay. Of the two points at distance size1 from
// the start and size2 from the end it takes the one that continues the
// knee's recent motion; when the ends cannot be joined it reports an error
// and puts the knee on the line through the ends, size1 from the start.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

class DoubleStrutMoveEndEngine : public CheckingEngine {
    SO_ENGINE_HEADER(DoubleStrutMoveEndEngine);

  public:
    SoSFVec3f origin;
    SoSFVec3f endPoint;
    SoSFFloat size1;
    SoSFFloat size2;
    SoSFVec3f sharedPoint;

    SoEngineOutput outSharedPoint; // SoSFVec3f: the knee
    SoEngineOutput outError;       // SoSFBool: the ends cannot be joined

    static void initClass();
    DoubleStrutMoveEndEngine();

    // The last knee found without error: the side of the line the knee keeps.
    const SbVec3f &getLastSharedPoint() const { return lastSharedPoint; }
    void setLastSharedPoint(const SbVec3f &point) { lastSharedPoint = point; }

  protected:
    virtual ~DoubleStrutMoveEndEngine();

  private:
    virtual void evaluate();
    SbVec3f lastSharedPoint;
};

#endif
