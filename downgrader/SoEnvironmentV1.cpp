/*
 * Builds a version-1.0 Environment from a current one. downgrade() makes a fresh node, translates
 * the fog type and visibility, and copies the fields both forms share together with their flags.
 * The constructor supplies the defaults, and what downgrade() leaves untouched, such as the fog
 * distances, stays at them.
 */
#include "SoEnvironmentV1.h"

#include "fieldCopy.h"

#include <Inventor/nodes/SoEnvironment.h>

SO_NODE_SOURCE(SoEnvironmentV1);

void SoEnvironmentV1::initClass() {
    SO__NODE_INIT_CLASS(SoEnvironmentV1, "Environment", SoNode);
}

SoEnvironmentV1::SoEnvironmentV1() {
    SO_NODE_CONSTRUCTOR(SoEnvironmentV1);
    SO_NODE_ADD_FIELD(ambientIntensity, (0.2f));
    SO_NODE_ADD_FIELD(ambientColor, (1, 1, 1));
    SO_NODE_ADD_FIELD(attenuation, (0, 0, 1));
    SO_NODE_ADD_FIELD(fogType, (NONE));
    SO_NODE_ADD_FIELD(fogComputed, (PER_VERTEX));
    SO_NODE_ADD_FIELD(fogColor, (1, 1, 1));
    SO_NODE_ADD_FIELD(fogDensity, (0));
    SO_NODE_ADD_FIELD(fogNearDistance, (1));
    SO_NODE_ADD_FIELD(fogFarDistance, (10));

    SO_NODE_DEFINE_ENUM_VALUE(Type, NONE);
    SO_NODE_DEFINE_ENUM_VALUE(Type, LINEAR);
    SO_NODE_DEFINE_ENUM_VALUE(Type, EXPONENTIAL);
    SO_NODE_DEFINE_ENUM_VALUE(Type, EXPONENTIAL_SQUARED);
    SO_NODE_DEFINE_ENUM_VALUE(Computed, PER_VERTEX);
    SO_NODE_DEFINE_ENUM_VALUE(Computed, PER_PIXEL);
    SO_NODE_SET_SF_ENUM_TYPE(fogType, Type);
    SO_NODE_SET_SF_ENUM_TYPE(fogComputed, Computed);
    // Marks the class as one of the toolkit's own, so that it is written without a field
    // description.
    isBuiltIn = TRUE;
}

SoEnvironmentV1::~SoEnvironmentV1() {}

SoEnvironmentV1 *SoEnvironmentV1::downgrade(SoEnvironment *source) {
    SoEnvironmentV1 *result = new SoEnvironmentV1;
    // A fog type never set stays default here too, and so is not written.
    if (!source->fogType.isDefault()) {
        // Version 1.0 numbered the two exponential fogs the other way round.
        switch (source->fogType.getValue()) {
          case SoEnvironment::NONE: result->fogType = NONE; break;
          case SoEnvironment::HAZE: result->fogType = LINEAR; break;
          // By this class's enum FOG becomes 3 and SMOKE becomes 2, so the number cannot be copied
          // across.
          case SoEnvironment::FOG: result->fogType = EXPONENTIAL_SQUARED; break;
          case SoEnvironment::SMOKE: result->fogType = EXPONENTIAL; break;
          default: break;
        }
    }
    copyWithFlags(result->ambientIntensity, source->ambientIntensity);
    copyWithFlags(result->ambientColor, source->ambientColor);
    copyWithFlags(result->attenuation, source->attenuation);
    copyWithFlags(result->fogColor, source->fogColor);
    // Density is inverse to visibility: at a visibility of 20, SMOKE gives 2 / 20 = 0.1 and the
    // other types 4 / 20 = 0.2.
    if (!source->fogVisibility.isDefault()) {
        double k = source->fogType.getValue() == SoEnvironment::SMOKE ? 2.0 : 4.0;
        result->fogDensity = (float)(k / (double)source->fogVisibility.getValue());
    }
    // Kept apart from the test above, since a field can be ignored while its value is still the
    // default.
    if (source->fogVisibility.isIgnored())
        result->fogDensity.setIgnored(TRUE);
    return result;
}
