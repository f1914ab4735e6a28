#include "pieces/AxleFollowEngine.h"

SO_ENGINE_SOURCE(AxleFollowEngine);

void AxleFollowEngine::initClass() {
    SO_ENGINE_INIT_CLASS(AxleFollowEngine, CheckingEngine, "CheckingEngine");
}

AxleFollowEngine::AxleFollowEngine() {
    SO_ENGINE_CONSTRUCTOR(AxleFollowEngine);
    SO_ENGINE_ADD_INPUT(leaderOrigin, (0, 0, 0));
    SO_ENGINE_ADD_OUTPUT(newFollowerOrigin, SoSFVec3f);
    isBuiltIn = TRUE;
}

AxleFollowEngine::~AxleFollowEngine() {}

void AxleFollowEngine::evaluate() {
    reachedInEvaluation();
    const SbVec3f leader = leaderOrigin.getValue();
    // The follower's own z goes with the leader's x and y; exact comparison,
    // so the axle lands precisely on its leader. Only fields of the output's
    // own type count: one reached through a converter is of another.
    const SoSFVec3f *away = nullptr;
    forEachFed(newFollowerOrigin, [&](SoField *field, bool converted) {
        if (away || converted || !field->isOfType(SoSFVec3f::getClassTypeId()))
            return;
        const SbVec3f held = static_cast<SoSFVec3f *>(field)->getValue();
        if (held[0] != leader[0] || held[1] != leader[1])
            away = static_cast<SoSFVec3f *>(field);
    });
    if (!away || !newFollowerOrigin.isEnabled())
        return;
    writeAll<SoSFVec3f>(newFollowerOrigin, SbVec3f(leader[0], leader[1], away->getValue()[2]));
}
