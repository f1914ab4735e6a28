#ifndef DOWNGRADER_SO_ENVIRONMENT_V1_H
#define DOWNGRADER_SO_ENVIRONMENT_V1_H

// The version-1.0 form of Environment, for writing only: fog by density
// instead of visibility, and the older order of the fog types.

#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoSubNode.h>

class SoEnvironment;

class SoEnvironmentV1 : public SoNode {
    SO_NODE_HEADER(SoEnvironmentV1);

  public:
    enum Type { NONE, LINEAR, EXPONENTIAL, EXPONENTIAL_SQUARED };
    enum Computed { PER_VERTEX, PER_PIXEL };

    SoSFFloat ambientIntensity;
    SoSFColor ambientColor;
    SoSFVec3f attenuation;
    SoSFEnum fogType;
    SoSFEnum fogComputed;
    SoSFColor fogColor;
    SoSFFloat fogDensity;
    SoSFFloat fogNearDistance;
    SoSFFloat fogFarDistance;

    SoEnvironmentV1();
    static void initClass();

    static SoEnvironmentV1 *downgrade(SoEnvironment *source);

  protected:
    virtual ~SoEnvironmentV1();
};

#endif
