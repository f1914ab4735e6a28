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
// ahead. Once a large mechanism is listed, the pages of the heap its steps
// reach into are asked to be backed by large pages (platform/LargePages.h).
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
        // ENGINE: its outputs, in `outputs`.
        uint32_t outputsBegin = 0, outputsEnd = 0;
    };
    // An engine's output as built, with the steps of the fields it feeds.
    struct Output {
        const SoEngineOutput *output;
        std::vector<int> fed;
    };

    // What a tick reads of the steps, packed: the walk goes through every
    // step on every tick, and at a thousand links the full steps would not
    // fit the processor's nearest caches. In the walk: the copies, the
    // engines, and a dragger's follow after the field it follows; then the
    // fields only an engine writes, output by output, those fed by outputs
    // that are off last; then the motors' axles.
    typedef CheckingEngine::TickStep Packed;
    // Packed::flags: an engine's step carries its number of outputs and the
    // lines of the engine that running it touches; a follow whether `object`
    // is the motion matrix (or else the dragger); a field either the engine
    // step that reads it or its target, plus one (0: none).
    static const uint32_t ENGINE_BIT = 1u << 31, READER_BIT = 1u << 30, FOLLOW_BIT = 1u << 29,
                          QUIET_BIT = 1u << 28, INDEX_MASK = QUIET_BIT - 1, ENGINE_LINES_SHIFT = 16,
                          OUTPUTS_MASK = (1u << ENGINE_LINES_SHIFT) - 1;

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
    std::vector<Step> steps;     // as built
    std::vector<Output> outputs; // as built
    std::vector<Packed> packed;  // as run
    uint32_t walked = 0;         // how many of them the walk goes through
    // Each packed step's tick when it was last written (or ran).
    std::vector<uint8_t> mark;
    // Each engine's outputs, with the fields each feeds.
    std::vector<CheckingEngine::KnownOutput> known;
    std::vector<int> written; // what the engine being evaluated wrote
    std::vector<Motor> motors;
    std::vector<SoBase *> held;           // referenced while listed
    // What a written field is told to: the group holding the piece it is
    // part of, or the node itself when that is not known.
    std::vector<SoNode *> targets;
    std::vector<uint8_t> targetTouchedAt;
    std::vector<int> toTouch; // the targets this tick, in the order reached
    bool built = false, usable = false, ran = false;
    uint8_t stamp = 0; // this tick, as `mark` holds it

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
    bool pack();
    // Half of the 2048 page translations a processor core usually keeps.
    static const size_t LARGE_PAGES_FROM = 1024;
    void backWithLargePages() const;
    void nextStamp();
    void runSteps();
    void follow(const Packed &step);
    void wrote(int step);
    void askFor(const Packed &step) const;
    void tick();
};

#endif
