#ifndef COGBENCH_CHECKING_ENGINE_H
#define COGBENCH_CHECKING_ENGINE_H

// CheckingEngine: abstract base of every engine of the mechanism model.
//
// Pieces feed engine outputs back into the fields the same engines read,
// so an engine must write a value only where a connected field does not
// already hold it; otherwise those loops would never come to rest. The
// send operations below do exactly that: floats compare within 0.001,
// vectors and rotations by the toolkit's equals(…, 0.001), which tests
// the squared length of the difference.

#include "pieces/TickLookahead.h"

#include <Inventor/SbLinear.h>
#include <Inventor/engines/SoSubEngine.h>

#include <Inventor/engines/SoFieldConverter.h>
#include <Inventor/fields/SoField.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CheckingEngine : public SoEngine {
    SO_ENGINE_ABSTRACT_HEADER(CheckingEngine);

  public:
    static void initClass();

    static void sendOutBool(SoEngineOutput &output, int value);
    static void sendOutFloat(SoEngineOutput &output, float value);
    static void sendOutInt32(SoEngineOutput &output, int value);
    static void sendOutRotation(SoEngineOutput &output, SbRotation value);
    static void sendOutVec2f(SoEngineOutput &output, SbVec2f value);
    static void sendOutVec3f(SoEngineOutput &output, SbVec3f value);

    // A step of the tick schedule: a field, an engine, or a dragger following
    // a field. The schedule keeps them packed, as it walks them on every
    // tick; an engine finds the fields its outputs feed among them.
    struct TickStep {
        void *object;    // the field, the engine, or what follows
        int32_t source;  // the step a field is copied from or a dragger follows;
                         // an engine's first output in the schedule's list
        uint32_t flags;  // what kind of step, and what it leads on to
    };
    // What the schedule knows of an output: where it sits in its engine, and
    // the fields it feeds (none through a converter), which are the steps
    // from `first` on.
    struct KnownOutput {
        uint16_t offset;
        uint16_t fedAndOn; // how many; the top bit: the output was on when listed
        uint32_t first;
        static const uint16_t ON_BIT = 0x8000;
        uint32_t fedCount() const { return fedAndOn & ~ON_BIT; }
        bool wasOn() const { return fedAndOn & ON_BIT; }
    };
    // Evaluates now, as the toolkit does once an input changed, writing the
    // fields of `outputs` directly and without notification; the step of
    // each field written goes into `written`.
    void evaluateForTick(const KnownOutput *outputs, uint32_t count, const TickStep *steps, std::vector<int> &written);
    // As the toolkit tells an engine which input changed.
    void inputChangedForTick(SoField *input) { inputChanged(input); }

    // What the tick touches as it evaluates this engine, filled by its piece.
    TickLookahead::Objects &lookaheadObjects() { return lookahead.objects; }

  protected:
    // Calls `visit(field, converted)` for each field `output` feeds; a field
    // reached through a converter is of another type.
    template <class Visit>
    static void forEachFed(const SoEngineOutput &output, Visit visit);
    // Writes `value` to every field `output` feeds that is of type `Field`.
    template <class Field, class Value>
    static void writeAll(SoEngineOutput &output, const Value &value);

    CheckingEngine();
    virtual ~CheckingEngine();
    // First thing in an evaluation: the tick has reached the engine's piece.
    void reachedInEvaluation() { TickLookahead::reachedInEvaluation(lookahead); }

  private:
    TickLookahead::Stop lookahead;
    // Set while the tick schedule evaluates an engine.
    static const char *knownEngine;
    static const KnownOutput *known;
    static uint32_t knownCount;
    static const TickStep *knownSteps;
    static std::vector<int> *writtenLog;
    static const KnownOutput *knownOutput(const SoEngineOutput &output);
    template <class Field, class Value, class Holds>
    static void sendOut(SoEngineOutput &output, const Value &value, Holds holds);
};

inline const CheckingEngine::KnownOutput *CheckingEngine::knownOutput(const SoEngineOutput &output) {
    if (!knownCount)
        return nullptr;
    const ptrdiff_t offset = reinterpret_cast<const char *>(&output) - knownEngine;
    for (uint32_t i = 0; i < knownCount; i++)
        if (known[i].offset == offset)
            return &known[i];
    return nullptr;
}

template <class Visit>
void CheckingEngine::forEachFed(const SoEngineOutput &output, Visit visit) {
    // The schedule's list, where it has one: the toolkit's would take a read
    // of each field's connection record and container to tell the same.
    if (const KnownOutput *k = knownOutput(output)) {
        for (uint32_t i = 0; i < k->fedCount(); i++)
            visit(static_cast<SoField *>(knownSteps[k->first + i].object), false);
        return;
    }
    for (int i = 0; i < output.getNumConnections(); i++) {
        SoField *field = output[i];
        SoFieldContainer *container = field->getContainer();
        visit(field, container && container->isOfType(SoFieldConverter::getClassTypeId()));
    }
}

template <class Field, class Value>
void CheckingEngine::writeAll(SoEngineOutput &output, const Value &value) {
    if (const KnownOutput *k = knownOutput(output)) {
        // Every field the schedule lists hears of changes: it is told of
        // this one by the schedule instead.
        for (uint32_t i = 0; i < k->fedCount(); i++) {
            SoField *field = static_cast<SoField *>(knownSteps[k->first + i].object);
            if (field->isReadOnly() || !field->isOfType(Field::getClassTypeId()))
                continue;
            field->enableNotify(FALSE);
            static_cast<Field *>(field)->setValue(value);
            field->enableNotify(TRUE);
            writtenLog->push_back(int(k->first + i));
        }
        return;
    }
    for (int i = 0; i < output.getNumConnections(); i++) {
        SoField *field = output[i];
        if (!field->isReadOnly() && field->isOfType(Field::getClassTypeId()))
            static_cast<Field *>(field)->setValue(value);
    }
}

#endif
