/*
 * Writes an engine's results to the fields it feeds, but only once one of them holds something
 * else. evaluateForTick puts the schedule's list of outputs into static members, runs evaluate,
 * and clears them again; the send operations find that list through forEachFed and writeAll.
 * Outside such a call they walk the toolkit's connections instead. As the static members hold one
 * engine's list at a time, one tick evaluation must not start inside another.
 */
#include "pieces/CheckingEngine.h"

#include "pieces/TickSchedule.h"

#include <Inventor/SoLists.h>
#include <Inventor/engines/SoFieldConverter.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>

#include <cmath>

SO_ENGINE_ABSTRACT_SOURCE(CheckingEngine);

void CheckingEngine::initClass() {
    SO_ENGINE_INIT_ABSTRACT_CLASS(CheckingEngine, SoEngine, "Engine");
}

CheckingEngine::CheckingEngine() {
    SO_ENGINE_CONSTRUCTOR(CheckingEngine);
    isBuiltIn = TRUE;
}

CheckingEngine::~CheckingEngine() {
    // The schedule's steps hold bare pointers to engines, so it has to hear when one goes away.
    TickSchedule::networkChanged();
}

const char *CheckingEngine::knownEngine = nullptr;
const CheckingEngine::KnownOutput *CheckingEngine::known = nullptr;
uint32_t CheckingEngine::knownCount = 0;
const CheckingEngine::TickStep *CheckingEngine::knownSteps = nullptr;
std::vector<int> *CheckingEngine::writtenLog = nullptr;

void CheckingEngine::evaluateForTick(const KnownOutput *outputs, uint32_t count, const TickStep *steps,
                                     std::vector<int> &written) {
    // An output is recognised by its distance in bytes from this address, so the offsets in the
    // list must be counted from the same CheckingEngine pointer.
    knownEngine = reinterpret_cast<const char *>(this);
    known = outputs;
    knownCount = count;
    knownSteps = steps;
    writtenLog = &written;
    evaluate();
    // A count of zero sends later evaluations back to the toolkit's connections, and no pointer to
    // the caller's vector is kept.
    knownEngine = nullptr;
    known = nullptr;
    knownCount = 0;
    knownSteps = nullptr;
    writtenLog = nullptr;
}

// Writes `value` to every field of `output` once some connected field does
// not hold it. A field reached through a converter has another type; it is
// counted as not holding the value, and the converter carries what is sent.
// The connections are read in place: this runs for every engine on every
// step of the mechanism.
template <class Field, class Value, class Holds>
void CheckingEngine::sendOut(SoEngineOutput &output, const Value &value, Holds holds) {
    if (!output.isEnabled())
        return;
    bool reached = false, allHold = true;
    forEachFed(output, [&](SoField *field, bool converted) {
        // The visitor cannot stop the walk, so after the first difference it passes over the
        // remaining fields.
        if (!allHold)
            return;
        if (converted) {
            SoFieldList beyond;
            // A converter that leads nowhere does not count as reached, so it cannot cause a write
            // by itself.
            if (static_cast<SoFieldConverter *>(field->getContainer())->getForwardConnections(beyond) > 0)
                reached = true, allHold = false;
            return;
        }
        reached = true;
        allHold = field->isOfType(Field::getClassTypeId()) && holds(static_cast<Field *>(field)->getValue(), value);
    });
    if (reached && !allHold)
        writeAll<Field>(output, value);
}

namespace {

template <class Value>
bool exactlyEqual(const Value &held, const Value &value) {
    return held == value;
}

template <class Value>
bool withinTolerance(const Value &held, const Value &value) {
    // The tolerance applies to the squared length: vectors 0.03 apart give 0.0009 and count as
    // equal, 0.04 apart give 0.0016 and do not.
    return held.equals(value, 0.001f);
}

} // namespace

void CheckingEngine::sendOutBool(SoEngineOutput &output, int value) {
    sendOut<SoSFBool>(output, SbBool(value), exactlyEqual<SbBool>);
}

void CheckingEngine::sendOutFloat(SoEngineOutput &output, float value) {
    sendOut<SoSFFloat>(output, value, [](float held, float v) {
        float difference = held - v;
        // Here the tolerance is on the plain difference: 1.0005 against 1 is held, 1.002 is not.
        return std::fabs(double(difference)) <= 0.001;
    });
}

void CheckingEngine::sendOutInt32(SoEngineOutput &output, int value) {
    sendOut<SoSFInt32>(output, int32_t(value), exactlyEqual<int32_t>);
}

void CheckingEngine::sendOutRotation(SoEngineOutput &output, SbRotation value) {
    sendOut<SoSFRotation>(output, value, withinTolerance<SbRotation>);
}

void CheckingEngine::sendOutVec2f(SoEngineOutput &output, SbVec2f value) {
    sendOut<SoSFVec2f>(output, value, withinTolerance<SbVec2f>);
}

void CheckingEngine::sendOutVec3f(SoEngineOutput &output, SbVec3f value) {
    sendOut<SoSFVec3f>(output, value, withinTolerance<SbVec3f>);
}
