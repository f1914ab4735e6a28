#include "pieces/TickSchedule.h"

#include "pieces/Axle.h"
#include "pieces/AxleDragging.h"
#include "pieces/AxleLeg.h"
#include "pieces/AxleShaft.h"
#include "pieces/CheckingEngine.h"
#include "pieces/Prefetch.h"
#include "pieces/RotorMotor.h"
#include "pieces/TickLookahead.h"
#include "platform/LargePages.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoLists.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoOutputData.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <algorithm>
#include <unordered_map>

bool TickSchedule::bypassed = false;

std::vector<TickSchedule *> &TickSchedule::all() {
    static std::vector<TickSchedule *> schedules;
    return schedules;
}

namespace {

// Set while the steps run: a change of wiring then waits for them to end.
bool running = false, changedWhileRunning = false;

SoNode *asNode(SoFieldContainer *container) {
    return container && container->isOfType(SoNode::getClassTypeId()) ? static_cast<SoNode *>(container) : nullptr;
}

// A follower is a shaft or a leg; each has the same two calls.
void followTranslation(SoDragger *follower) {
    if (follower->isOfType(AxleShaft::getClassTypeId()))
        static_cast<AxleShaft *>(follower)->followTranslation();
    else
        static_cast<AxleLeg *>(follower)->followTranslation();
}

SoNode *motionMatrixNode(SoDragger *follower) {
    return follower->isOfType(AxleShaft::getClassTypeId()) ? static_cast<AxleShaft *>(follower)->motionMatrixNode()
                                                          : static_cast<AxleLeg *>(follower)->motionMatrixNode();
}

} // namespace

TickSchedule::TickSchedule() {
    all().push_back(this);
    clockSensor = new SoFieldSensor(TickSchedule::clockCB, this);
    clockSensor->attach(SoDB::getGlobalField("realTime"));
}

TickSchedule::~TickSchedule() {
    letGo();
    delete clockSensor;
    all().erase(std::find(all().begin(), all().end(), this));
}

void TickSchedule::setScene(SoNode *newScene) {
    letGo();
    scene = newScene;
}

void TickSchedule::networkChanged() {
    if (running) {
        changedWhileRunning = true;
        return;
    }
    for (TickSchedule *schedule : all())
        if (schedule->built)
            schedule->letGo();
}

void TickSchedule::setBypassed(bool onOff) {
    bypassed = onOff;
    for (TickSchedule *schedule : all())
        schedule->letGo();
}

// The clock builds the schedule, after a tick the toolkit ran.
void TickSchedule::clockCB(void *data, SoSensor *) {
    TickSchedule *schedule = static_cast<TickSchedule *>(data);
    if (!schedule->built && !bypassed && schedule->scene)
        schedule->build();
}

// A motor's turn moved on: within the change, as the toolkit's own sensors
// would, the mechanism follows.
void TickSchedule::turnCB(void *data, SoSensor *) {
    static_cast<TickSchedule *>(data)->tick();
}

// The stamps are a byte a step: when they come round, every step starts
// again from never written.
void TickSchedule::nextStamp() {
    if (++stamp == 0) {
        std::fill(mark.begin(), mark.end(), 0);
        std::fill(targetTouchedAt.begin(), targetTouchedAt.end(), 0);
        stamp = 1;
    }
}

void TickSchedule::tick() {
    ran = false;
    if (!usable || running)
        return;
    nextStamp();
    bool turned = false;
    for (Motor &motor : motors) {
        // The axle's own connection may run through a converter of its own
        // that nothing reads now: the axle takes the turn from the probe.
        const float now = motor.turn->getValue();
        if (now != motor.seen) {
            motor.seen = now;
            motor.axle->zRotation.setValue(now);
            mark[motor.step] = stamp;
            turned = true;
        }
    }
    ran = true;
    if (!turned)
        return;
    running = true;
    TickLookahead::paused = true;
    for (Motor &motor : motors)
        if (mark[motor.step] == stamp)
            wrote(motor.step);
    runSteps();
    TickLookahead::paused = false;
    // What was written is told to whatever draws it, once; whatever that
    // sets off changes no list the loop reads before it ends.
    for (int target : toTouch)
        targets[target]->touch();
    toTouch.clear();
    running = false;
    if (changedWhileRunning) {
        changedWhileRunning = false;
        networkChanged();
    }
}

void TickSchedule::runSteps() {
    // Beyond a few hundred pieces the objects are in main memory: what a
    // step a few places further on will touch is asked for now, so that the
    // loads overlap instead of queueing; only for a step that ran last
    // tick, as most do again.
    const uint32_t AHEAD = 24;
    for (uint32_t i = 0; i < walked; i++) {
        if (i + AHEAD < walked && uint8_t(stamp - mark[i + AHEAD]) <= 1)
            askFor(packed[i + AHEAD]);
        const Packed &step = packed[i];
        if (step.flags & ENGINE_BIT) {
            if (mark[i] != stamp)
                continue;
            // An engine, evaluated as the toolkit would once an input changed,
            // with the fields its outputs feed written directly; each is then
            // taken on at once, as nothing else writes it.
            written.clear();
            static_cast<CheckingEngine *>(step.object)
                ->evaluateForTick(&known[step.source], step.flags & OUTPUTS_MASK, packed.data(), written);
            for (int field : written) {
                mark[field] = stamp;
                wrote(field);
            }
        } else if (mark[step.source] == stamp) {
            mark[i] = stamp;
            if (step.flags & FOLLOW_BIT) {
                follow(step);
                continue;
            }
            SoField *field = static_cast<SoField *>(step.object);
            field->enableNotify(FALSE);
            field->copyFrom(*static_cast<SoField *>(packed[step.source].object));
            field->enableNotify(TRUE);
            wrote(int(i));
        }
    }
}

// A shaft or leg dragger after the translation it follows: its motion
// matrix alone where that is all following does, else the whole follow.
inline void TickSchedule::follow(const Packed &step) {
    const SoSFVec3f *translation = static_cast<const SoSFVec3f *>(packed[step.source].object);
    SbBool changed;
    if (step.flags & QUIET_BIT) {
        if (AxleDragging::followTranslation(static_cast<SoNode *>(step.object), translation->getValue(), changed))
            return;
        followTranslation(static_cast<SoDragger *>(translation->getContainer()));
        return;
    }
    followTranslation(static_cast<SoDragger *>(step.object));
}

// Asks for what running `step` will touch: a field and the engine it
// tells; a follow's motion matrix; an engine from its start to past its
// outputs, and each field it writes.
inline void TickSchedule::askFor(const Packed &step) const {
    const char *object = static_cast<const char *>(step.object);
    if (step.flags & ENGINE_BIT) {
        const uint32_t lines = (step.flags & ~ENGINE_BIT) >> ENGINE_LINES_SHIFT;
        for (uint32_t line = 0; line < lines; line++)
            prefetchLine(object + 64 * line);
        const CheckingEngine::KnownOutput *output = &known[step.source];
        for (uint32_t o = 0; o < (step.flags & OUTPUTS_MASK); o++, output++)
            if (output->wasOn())
                for (uint32_t f = output->first; f < output->first + output->fedCount(); f++)
                    prefetchLine(packed[f].object);
        return;
    }
    prefetchLine(object);
    if (step.flags & FOLLOW_BIT)
        prefetchLine(object + 64);
    else if (step.flags & READER_BIT)
        prefetchLine(packed[step.flags & INDEX_MASK].object);
}

// A field written this tick: the engine reading it hears of it, or what
// draws it is told at the end.
inline void TickSchedule::wrote(int at) {
    const Packed &step = packed[at];
    if (step.flags & READER_BIT) {
        const uint32_t reader = step.flags & INDEX_MASK;
        static_cast<CheckingEngine *>(packed[reader].object)->inputChangedForTick(static_cast<SoField *>(step.object));
        mark[reader] = stamp;
        return;
    }
    const uint32_t target = step.flags & INDEX_MASK;
    if (target && targetTouchedAt[target - 1] != stamp) {
        targetTouchedAt[target - 1] = stamp;
        toTouch.push_back(int(target - 1));
    }
}

// Lays the steps out for the walk: first the copies and engines, in order,
// each follow after what it follows; then the fields that only an engine
// writes, which are taken on where they are written, output by output so
// that an output's fields are side by side; then the motors' axles. FALSE
// where the steps or targets are more than the flags can number.
bool TickSchedule::pack() {
    packed.clear();
    known.clear();
    if (targets.size() >= INDEX_MASK)
        return false;
    std::vector<int> place(steps.size(), -1);
    struct Laid {
        int step;
        bool follow;
    };
    std::vector<Laid> layout;
    // A follow comes after what it follows: a copy's at once, the fields an
    // engine writes after that engine.
    for (size_t i = 0; i < steps.size(); i++) {
        const Step &step = steps[i];
        if (step.kind == Step::COPY) {
            layout.push_back({int(i), false});
            if (step.follower)
                layout.push_back({int(i), true});
        } else if (step.kind == Step::ENGINE) {
            layout.push_back({int(i), false});
            for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++)
                for (int fed : outputs[o].fed)
                    if (steps[fed].follower)
                        layout.push_back({fed, true});
        }
    }
    walked = uint32_t(layout.size());
    std::vector<uint8_t> on(outputs.size());
    for (size_t o = 0; o < outputs.size(); o++)
        on[o] = outputs[o].output->isEnabled();
    // Then the fields a tick writes, output by output, and last those fed by
    // an output that is off, which it does not.
    std::vector<uint32_t> firstFed(outputs.size(), 0);
    for (uint8_t off = 0; off < 2; off++)
        for (const Step &step : steps)
            if (step.kind == Step::ENGINE)
                for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++)
                    if (bool(on[o]) != bool(off)) {
                        firstFed[o] = uint32_t(layout.size());
                        for (int fed : outputs[o].fed)
                            layout.push_back({fed, false});
                    }
    for (size_t i = 0; i < steps.size(); i++)
        if (steps[i].kind == Step::ROOT)
            layout.push_back({int(i), false});
    // A reader's step is kept in the flags beside the kind.
    if (layout.size() >= INDEX_MASK)
        return false;
    for (size_t at = 0; at < layout.size(); at++)
        if (!layout[at].follow)
            place[layout[at].step] = int(at);
    for (int at : place)
        if (at < 0)
            return false;

    // Outputs are listed engine by engine in the order of the steps, so an
    // output's place in `known` is its place in `outputs`.
    for (const Step &step : steps)
        if (step.kind == Step::ENGINE)
            for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++) {
                const ptrdiff_t offset = reinterpret_cast<const char *>(outputs[o].output) -
                                         reinterpret_cast<const char *>(step.engine);
                if (offset < 0 || offset > 0xffff || outputs[o].fed.size() >= CheckingEngine::KnownOutput::ON_BIT)
                    return false;
                CheckingEngine::KnownOutput k;
                k.offset = uint16_t(offset);
                k.fedAndOn = uint16_t(outputs[o].fed.size() | (on[o] ? CheckingEngine::KnownOutput::ON_BIT : 0));
                k.first = firstFed[o];
                known.push_back(k);
            }

    packed.reserve(layout.size());
    for (const Laid &laid : layout) {
        const Step &step = steps[laid.step];
        Packed p;
        p.source = -1;
        p.flags = 0;
        if (laid.follow) {
            p.source = place[laid.step];
            p.object = step.motion ? static_cast<void *>(step.motion) : static_cast<void *>(step.follower);
            p.flags = FOLLOW_BIT | (step.motion ? QUIET_BIT : 0);
        } else if (step.kind == Step::ENGINE) {
            // The engine from its start to just past its last output that is
            // on: its inputs, those outputs and its own state. An output off
            // now (a rigid strut's bar) is not asked for, nor what it feeds.
            const char *begin = reinterpret_cast<const char *>(step.engine), *end = begin + 64;
            for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++)
                if (on[o])
                    end = std::max(end, reinterpret_cast<const char *>(outputs[o].output + 1) + 16);
            const uint32_t lines = uint32_t(std::min<ptrdiff_t>((end - begin + 63) / 64, 16));
            p.object = step.engine;
            p.source = int32_t(step.outputsBegin);
            p.flags = ENGINE_BIT | (lines << ENGINE_LINES_SHIFT) | (step.outputsEnd - step.outputsBegin);
        } else {
            p.object = step.field;
            if (step.kind == Step::COPY)
                p.source = place[step.source];
            if (step.reader >= 0)
                p.flags = READER_BIT | uint32_t(place[step.reader]);
            else if (step.target >= 0)
                p.flags = uint32_t(step.target + 1);
        }
        packed.push_back(p);
    }
    mark.assign(packed.size(), 0);
    stamp = 0;
    for (Motor &motor : motors)
        motor.step = place[motor.step];
    return true;
}

// A shaft or leg dragger whose translation is its own axle's origin: once
// it has moved its motion matrix to the translation, what it tells of the
// move changes nothing. Its value-changed callbacks are the toolkit's own,
// which sets the translation from the matrix, here the same, and the
// axle's, which sets the origin from the translation, here the same too.
// The motion matrix is all a tick need move then; NULL where it is not.
SoNode *TickSchedule::quietFollower(const Step &step) const {
    if (step.source < 0 || !steps[step.source].node || !steps[step.source].node->isOfType(Axle::getClassTypeId()))
        return nullptr;
    Axle *axle = static_cast<Axle *>(steps[step.source].node);
    if (steps[step.source].field != &axle->origin || !axle->isShaftOrLeg(step.follower))
        return nullptr;
    SoNode *motion = motionMatrixNode(step.follower);
    return motion && motion->isOfType(SoMatrixTransform::getClassTypeId()) ? motion : nullptr;
}

void TickSchedule::hold(SoBase *base) {
    base->ref();
    held.push_back(base);
}

void TickSchedule::build() {
    letGo();
    built = true;
    usable = buildSteps();
    if (!usable) {
        letGo();
        built = true; // tried: the toolkit ticks until the wiring changes
        usable = false;
        return;
    }
    backWithLargePages();
    for (Motor &motor : motors) {
        motor.axle->zRotation.enableNotify(FALSE);
        motor.sensor = new SoFieldSensor(TickSchedule::turnCB, this);
        motor.sensor->setPriority(0);
        motor.sensor->attach(motor.turn);
    }
}

// At a thousand links what a tick touches is spread over some ten thousand
// pages of the heap, more than the processor keeps translations for; in
// large pages it is a few dozen.
void TickSchedule::backWithLargePages() const {
    std::vector<const void *> touched;
    touched.reserve(packed.size() + targets.size() + 4);
    for (const Packed &step : packed)
        touched.push_back(step.object);
    for (SoNode *target : targets)
        touched.push_back(target);
    touched.push_back(packed.data());
    touched.push_back(mark.data());
    touched.push_back(known.data());
    const size_t pages = platform::pagesHolding(touched);
    if (pages > LARGE_PAGES_FROM)
        platform::backWithLargePages(touched);
}

void TickSchedule::letGo() {
    if (!built)
        return;
    built = false;
    usable = false;
    targets.clear();
    targetTouchedAt.clear();
    known.clear();
    outputs.clear();
    mark.clear();
    toTouch.clear();
    std::vector<Motor> oldMotors;
    oldMotors.swap(motors);
    std::vector<SoBase *> oldHeld;
    oldHeld.swap(held);
    steps.clear();
    packed.clear();
    for (Motor &motor : oldMotors) {
        motor.axle->zRotation.enableNotify(TRUE);
        delete motor.sensor;
        motor.probe->unref();
    }
    for (SoBase *base : oldHeld)
        base->unref();
}

// Lists what the scene's motors drive, in order; FALSE when some step of
// it is not one the schedule knows to run as the toolkit would.
bool TickSchedule::buildSteps() {
    SoSearchAction search;
    search.setType(RotorMotor::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(scene);
    const SoPathList &found = search.getPaths();
    if (found.getLength() == 0)
        return false;

    // The graph: a vertex per field and per engine, an edge from what is
    // read to what it feeds.
    std::unordered_map<SoField *, int> fieldStep;
    std::unordered_map<CheckingEngine *, int> engineStep;
    std::vector<Step> vertices;
    std::vector<std::vector<int>> edges;
    std::vector<int> pending;
    // An engine's outputs, each with the vertices of the fields it feeds.
    std::vector<std::vector<std::pair<SoEngineOutput *, std::vector<int>>>> engineOutputs;
    auto addVertex = [&](Step step) {
        vertices.push_back(step);
        edges.emplace_back();
        engineOutputs.emplace_back();
        pending.push_back((int)vertices.size() - 1);
        return (int)vertices.size() - 1;
    };

    for (int i = 0; i < found.getLength(); i++) {
        RotorMotor *motor = static_cast<RotorMotor *>(found[i]->getTail());
        Axle *axle = motor->getAxle();
        if (!axle)
            continue;
        SoEngineOutput *turn = nullptr;
        if (!axle->zRotation.isConnectionEnabled() || !axle->zRotation.getConnectedEngine(turn) ||
            !axle->zRotation.isNotifyEnabled())
            return false;
        if (fieldStep.count(&axle->zRotation))
            continue;
        Step root;
        root.kind = Step::ROOT;
        root.field = &axle->zRotation;
        root.node = axle;
        const int at = addVertex(root);
        fieldStep[root.field] = at;
        hold(axle);
        SoRotationXYZ *probe = new SoRotationXYZ;
        probe->ref();
        probe->angle.connectFrom(turn);
        motors.push_back({axle, probe, &probe->angle, nullptr, at, axle->zRotation.getValue()});
    }
    if (motors.empty())
        return false;

    // Checks a field the network reaches, and gives it its vertex.
    auto reachField = [&](SoField *field, Step::Kind kind, int from) -> int {
        auto known = fieldStep.find(field);
        if (known != fieldStep.end())
            return known->second;
        if (!field->isNotifyEnabled() || !field->isConnectionEnabled())
            return -2;
        SoFieldContainer *container = field->getContainer();
        Step step;
        step.kind = kind;
        step.field = field;
        step.source = kind == Step::COPY ? from : -1;
        if (!container)
            return -2;
        if (container->isOfType(SoEngine::getClassTypeId())) {
            if (!container->isOfType(CheckingEngine::getClassTypeId()))
                return -2;
            step.engine = static_cast<CheckingEngine *>(container);
        } else if (SoNode *node = asNode(container)) {
            if (node->isOfType(SoDragger::getClassTypeId())) {
                const bool follows = node->isOfType(AxleShaft::getClassTypeId()) ||
                                     node->isOfType(AxleLeg::getClassTypeId());
                if (!follows)
                    return -2;
                if (field == node->getField("translation"))
                    step.follower = static_cast<SoDragger *>(node);
                else if (field != node->getField("zRotation") && field != node->getField("zMin") &&
                         field != node->getField("zMax") && field != node->getField("yMin") &&
                         field != node->getField("yMax"))
                    return -2;
            } else if (node->isOfType(MechPiece::getClassTypeId())) {
                if (static_cast<MechPiece *>(node)->hasSensorOn(field))
                    return -2;
            } else if (node->isOfType(SoBaseKit::getClassTypeId())) {
                return -2;
            }
            step.node = node;
        } else {
            return -2;
        }
        const int at = addVertex(step);
        fieldStep[field] = at;
        hold(container);
        return at;
    };

    // Everything the motors' axles feed, vertex by vertex.
    for (size_t next = 0; next < pending.size(); next++) {
        const int v = pending[next];
        if (vertices[v].kind == Step::ENGINE) {
            CheckingEngine *engine = vertices[v].engine;
            SoEngineOutputList list;
            engine->getOutputs(list);
            for (int o = 0; o < list.getLength(); o++) {
                engineOutputs[v].push_back({list[o], {}});
                SoFieldList fed;
                list[o]->getForwardConnections(fed);
                for (int f = 0; f < fed.getLength(); f++) {
                    const int w = reachField(fed[f], Step::ENGINE_FIELD, v);
                    if (w < 0)
                        return false;
                    // A field fed by an engine that another path copies into
                    // as well is not a plain step.
                    if (vertices[w].kind != Step::ENGINE_FIELD)
                        return false;
                    edges[v].push_back(w);
                    engineOutputs[v].back().second.push_back(w);
                }
            }
            continue;
        }
        SoField *field = vertices[v].field;
        SoFieldList fed;
        field->getForwardConnections(fed);
        for (int f = 0; f < fed.getLength(); f++) {
            const int w = reachField(fed[f], Step::COPY, v);
            if (w < 0 || vertices[w].kind != Step::COPY || vertices[w].source != v ||
                fed[f]->getTypeId() != field->getTypeId())
                return false;
            edges[v].push_back(w);
        }
        // A field an engine reads leads on to that engine.
        if (CheckingEngine *engine = vertices[v].engine) {
            auto known = engineStep.find(engine);
            int e;
            if (known == engineStep.end()) {
                Step step;
                step.kind = Step::ENGINE;
                step.engine = engine;
                e = addVertex(step);
                engineStep[engine] = e;
            } else {
                e = known->second;
            }
            edges[v].push_back(e);
            vertices[v].reader = e;
        }
    }

    // In order: each vertex after everything it reads. A loop leaves some
    // vertex never ready: such a network is the toolkit's to run.
    std::vector<int> inDegree(vertices.size(), 0);
    for (const auto &out : edges)
        for (int w : out)
            inDegree[w]++;
    std::vector<int> order;
    order.reserve(vertices.size());
    for (size_t v = 0; v < vertices.size(); v++)
        if (inDegree[v] == 0)
            order.push_back((int)v);
    for (size_t next = 0; next < order.size(); next++)
        for (int w : edges[order[next]])
            if (--inDegree[w] == 0)
                order.push_back(w);
    if (order.size() != vertices.size())
        return false;

    std::vector<int> position(vertices.size());
    for (size_t i = 0; i < order.size(); i++)
        position[order[i]] = (int)i;
    steps.reserve(order.size());
    for (int v : order) {
        Step step = vertices[v];
        if (step.source >= 0)
            step.source = position[step.source];
        if (step.reader >= 0)
            step.reader = position[step.reader];
        step.outputsBegin = (uint32_t)outputs.size();
        for (const auto &output : engineOutputs[v]) {
            outputs.push_back({output.first, {}});
            for (int w : output.second)
                outputs.back().fed.push_back(position[w]);
        }
        step.outputsEnd = (uint32_t)outputs.size();
        steps.push_back(step);
    }

    for (Motor &motor : motors)
        motor.step = position[motor.step];
    for (Step &step : steps)
        if (step.follower && (step.motion = quietFollower(step)))
            hold(step.motion);
    findTargets();
    return pack();
}

namespace {

// Notes, for each listed node found below `node`, the group that holds the
// outermost piece it is part of; `holder` is that group once inside one.
void findHolders(SoNode *node, SoNode *parent, SoNode *holder,
                 std::unordered_map<SoNode *, SoNode *> &holders, int depth) {
    if (!holder && node->isOfType(MechPiece::getClassTypeId()))
        holder = parent;
    auto listed = holders.find(node);
    if (listed != holders.end()) {
        // One node in two places is told itself, and it tells both.
        if (!holder || (listed->second && listed->second != holder))
            listed->second = node;
        else if (!listed->second)
            listed->second = holder;
    }
    SoChildList *children = nullptr;
    if (node->isOfType(SoBaseKit::getClassTypeId()))
        children = static_cast<SoBaseKit *>(node)->getChildren();
    else if (node->isOfType(SoGroup::getClassTypeId()))
        children = static_cast<SoGroup *>(node)->getChildren();
    if (!children || depth > 10000)
        return;
    for (int i = 0; i < children->getLength(); i++)
        findHolders((*children)[i], node, holder, holders, depth + 1);
}

} // namespace

// Pieces keep nothing that caches inside them: a change inside a piece is
// heard, as far as drawing goes, once the group holding the piece hears it.
// Everything else is told at the node itself.
void TickSchedule::findTargets() {
    std::unordered_map<SoNode *, SoNode *> holders;
    for (const Step &step : steps)
        if (step.node)
            holders.emplace(step.node, nullptr);
    findHolders(scene, nullptr, nullptr, holders, 0);
    std::unordered_map<SoNode *, int> index;
    for (Step &step : steps) {
        if (!step.node)
            continue;
        SoNode *target = holders[step.node];
        if (!target)
            target = step.node;
        // A node that does not hear of its own changes is drawn through the
        // piece's: told nothing, as the field would tell it nothing.
        if (target == step.node && !step.node->isNotifyEnabled())
            continue;
        auto known = index.find(target);
        if (known == index.end()) {
            known = index.emplace(target, (int)targets.size()).first;
            targets.push_back(target);
            hold(target);
        }
        step.target = known->second;
    }
    targetTouchedAt.assign(targets.size(), 0);
}
