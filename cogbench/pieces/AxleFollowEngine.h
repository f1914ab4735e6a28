#ifndef COGBENCH_AXLE_FOLLOW_ENGINE_H
#define COGBENCH_AXLE_FOLLOW_ENGINE_H

// AxleFollowEngine: moves a following axle to its leader's x and y while the
// follower keeps its own z. It writes nothing when the follower is already
// there, so loops of axles and engines come to rest.

#include "pieces/CheckingEngine.h"

#include <Inventor/fields/SoSFVec3f.h>

class AxleFollowEngine : public CheckingEngine {
    SO_ENGINE_HEADER(AxleFollowEngine);

  public:
    SoSFVec3f leaderOrigin;

    SoEngineOutput newFollowerOrigin; // SoSFVec3f

    static void initClass();
    AxleFollowEngine();

  protected:
    virtual ~AxleFollowEngine();

  private:
    virtual void evaluate();
};

#endif
