#ifndef COGBENCH_TICK_SCHEDULE_H
#define COGBENCH_TICK_SCHEDULE_H

// TickSchedule: the motors' turn carried through the mechanism in one walk.
//
// On every tick of the real-time clock a running motor turns its axle, and
// the toolkit passes that change down every chain it drives, field by field
// and engine by engine, by notification, evaluating as it goes. Beyond a few
// hundred pieces the objects that walk touches no longer fit the processor's
// cache, and the tick slows far faster than the mechanism grows.
//
// The schedule lists, once, what a motor's axle drives: each field fed from
// another field or from an engine, and each engine, in an order where
// everything comes after what it reads. On each tick it writes the motors'
// axles and then goes down the list with the fields' notification held
// off: a field is copied from its source when the source was written, an
// engine evaluated when one of its inputs was, writing straight into the
// fields its outputs feed (the schedule hands it their list), a shaft or leg
// dragger's motion matrix moved after its translation; what an engine
// leaves unchanged stops there, as it does in the toolkit. Then the group
// holding each piece that had a field written (or the node itself, where it
// is part of no piece) is touched once, so that whatever draws or caches it
// hears of the change. What a tick reads of the list is packed apart from
// what only building it needs, and asks for what it touches a few steps
// ahead.
//
// It takes on only networks whose every step it knows: the mechanism's own
// engines, plain field connections and nodes without sensors of their own,
// and no loops. Anything else, and any scene without motors, ticks through
// the toolkit as before. Every change of the wiring lets the schedule go;
// the next tick builds it again.

#include "pieces/CheckingEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Axle;
class SoBase;
class SoDragger;
class SoEngineOutput;
class SoField;
class SoFieldSensor;
class SoNode;
class SoSensor;
class SoSFFloat;

class TickSchedule {
  public:
    TickSchedule();
    ~TickSchedule();

    // The scene whose motors it drives; NULL lets go of it.
    void setScene(SoNode *scene);

    // Called before anything the network is made of is wired, unwired or
    // destroyed: every schedule lets go of what it holds at once.
    static void networkChanged();

    // Switches every schedule off (TRUE: the toolkit ticks) or on again.
    static void setBypassed(bool bypassed);

    // What the last tick did, for tests and the benchmark: whether the
    // schedule ran it, and how many steps it lists.
    bool ranLastTick() const { return ran; }
    size_t stepCount() const { return steps.size(); }

  private:
    struct Step {
        enum Kind { ROOT, COPY, ENGINE_FIELD, ENGINE };
        Kind kind = ROOT;
        SoField *field = nullptr;          // every kind but ENGINE
        int source = -1;                   // COPY: the step whose field it copies
        int reader = -1;                   // a field an engine reads: that engine's step
        CheckingEngine *engine = nullptr;  // ENGINE, and the engine an input belongs to
        SoNode *node = nullptr;            // the node the field belongs to
        int target = -1;                   // what is touched once the field is written
        SoDragger *follower = nullptr;     // a shaft or leg moved after its translation
        // The follower's motion matrix, where moving it is all that following
        // does (see quietFollower()).
        SoNode *motion = nullptr;
        // ENGINE: its outputs, in `known`.
        uint32_t outputsBegin = 0, outputsEnd = 0;
    };

    // What a tick reads of a step, packed: the walk goes through every step
    // on every tick, and at a thousand links the full steps alone would not
    // fit the processor's nearest caches.
    struct Packed {
        void *object;        // the field, or the engine
        int32_t source;      // COPY: the step copied; ENGINE: the first of its outputs
        int32_t reader;      // the engine step told; ENGINE: past its last output
        uint32_t writtenAt;
        int32_t target;
        int32_t follow;      // in `follows`, or -1
        // The top bit marks an engine; below it, the lines of the engine
        // that running it touches.
        uint32_t flags;
        static const uint32_t ENGINE_BIT = 1u << 31;
        bool isEngine() const { return flags & ENGINE_BIT; }
        uint32_t engineLines() const { return flags & ~ENGINE_BIT; }
    };
    struct Follow {
        SoDragger *follower;
        SoNode *motion;
    };

    // A motor's axle, and a field fed by what turns it: the field hears of
    // each tick as the axle would, and reading it runs the motor.
    struct Motor {
        Axle *axle;
        SoNode *probe;
        SoSFFloat *turn;
        SoFieldSensor *sensor;
        int step;
        float seen; // the turn the mechanism was last carried to
    };

    SoNode *scene = nullptr;
    SoFieldSensor *clockSensor;
    std::vector<Step> steps;   // as built
    std::vector<Packed> packed; // as run, one for each step
    uint32_t walked = 0;        // how many of them the walk goes through
    std::vector<Follow> follows;
    // Each engine's outputs, with the fields each feeds and their steps.
    std::vector<CheckingEngine::KnownOutput> known;
    std::vector<CheckingEngine::Fed> fedFields;
    std::vector<uint8_t> knownOn; // each output was on when the schedule was laid out
    std::vector<int> written; // what the engine being evaluated wrote
    std::vector<Motor> motors;
    std::vector<SoBase *> held;           // referenced while listed
    // What a written field is told to: the group holding the piece it is
    // part of, or the node itself when that is not known.
    std::vector<SoNode *> targets;
    std::vector<uint32_t> targetTouchedAt;
    std::vector<int> toTouch; // the targets this tick, in the order reached
    bool built = false, usable = false, ran = false;
    uint32_t stamp = 0;

    static std::vector<TickSchedule *> &all();
    static bool bypassed;

    static void clockCB(void *data, SoSensor *);
    static void turnCB(void *data, SoSensor *);
    void build();
    SoNode *quietFollower(const Step &step) const;
    bool buildSteps();
    void findTargets();
    void hold(SoBase *base);
    void letGo();
    void pack();
    void runSteps();
    void wrote(Packed &step);
    void askFor(const Packed &step) const;
    void tick();
};

#endif
