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

    // Evaluates now, as the toolkit does once an input changed; each field
    // the outputs write goes into `written`.
    void evaluateForTick(std::vector<SoField *> &written);
    // As the toolkit tells an engine which input changed.
    void inputChangedForTick(SoField *input) { inputChanged(input); }
    // Notes, for an evaluation for the tick, that `field` was written.
    static void noteWritten(SoField *field) {
        if (writtenLog)
            writtenLog->push_back(field);
    }
    static void noteWrittenOutput(SoEngineOutput &output);

    // What the tick touches as it evaluates this engine, filled by its piece.
    TickLookahead::Objects &lookaheadObjects() { return lookahead.objects; }

  protected:
    CheckingEngine();
    virtual ~CheckingEngine();
    // First thing in an evaluation: the tick has reached the engine's piece.
    void reachedInEvaluation() { TickLookahead::reachedInEvaluation(lookahead); }

  private:
    TickLookahead::Stop lookahead;
    static std::vector<SoField *> *writtenLog;
};

#endif
