#include "pieces/TickSchedule.h"

#include "pieces/Axle.h"
#include "pieces/AxleLeg.h"
#include "pieces/AxleShaft.h"
#include "pieces/CheckingEngine.h"
#include "pieces/RotorMotor.h"
#include "pieces/TickLookahead.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoLists.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoOutputData.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoGroup.h>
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

void TickSchedule::tick() {
    ran = false;
    if (!usable || running)
        return;
    stamp++;
    bool turned = false;
    for (Motor &motor : motors) {
        // The axle's own connection may run through a converter of its own
        // that nothing reads now: the axle takes the turn from the probe.
        const float now = motor.turn->getValue();
        if (now != motor.seen) {
            motor.seen = now;
            motor.axle->zRotation.setValue(now);
            steps[motor.step].writtenAt = stamp;
            turned = true;
        }
    }
    ran = true;
    if (!turned)
        return;
    running = true;
    TickLookahead::paused = true;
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
    std::vector<SoField *> written;
    // Beyond a few hundred pieces the objects are in main memory: what a
    // step a few links further on reads is asked for now, so that the loads
    // overlap instead of queueing.
    const size_t AHEAD = 24;
    for (size_t i = 0; i < steps.size(); i++) {
        if (i + AHEAD < steps.size()) {
            const Step &next = steps[i + AHEAD];
            for (uint32_t p = next.prefetchBegin; p < next.prefetchEnd; p++)
                __builtin_prefetch(prefetches[p]);
        }
        Step &step = steps[i];
        switch (step.kind) {
        case Step::ROOT:
        case Step::ENGINE_FIELD:
            break;
        case Step::COPY:
            if (steps[step.source].writtenAt == stamp) {
                step.field->enableNotify(FALSE);
                step.field->copyFrom(*steps[step.source].field);
                step.field->enableNotify(TRUE);
                step.writtenAt = stamp;
            }
            break;
        case Step::ENGINE:
            if (step.writtenAt == stamp) {
                // As the toolkit evaluates an engine: the fields of its
                // outputs know that the engine writes them, and here hear
                // nothing of it. Every field the schedule lists hears of
                // changes (it takes on no other), so each is switched back
                // on after. An output held off writes nothing.
                for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++) {
                    const Output &out = outputs[o];
                    if (!out.output->isEnabled())
                        continue;
                    out.output->prepareToWrite();
                    for (uint32_t f = out.fieldsBegin; f < out.fieldsEnd; f++)
                        steps[outputFields[f]].field->enableNotify(FALSE);
                }
                written.clear();
                step.engine->evaluateForTick(written);
                for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++) {
                    const Output &out = outputs[o];
                    if (!out.output->isEnabled())
                        continue;
                    out.output->doneWriting();
                    for (uint32_t f = out.fieldsBegin; f < out.fieldsEnd; f++) {
                        Step &fed = steps[outputFields[f]];
                        fed.field->enableNotify(TRUE);
                        if (std::find(written.begin(), written.end(), fed.field) != written.end())
                            fed.writtenAt = stamp;
                    }
                }
            }
            break;
        }
        if (step.kind == Step::ENGINE || step.writtenAt != stamp)
            continue;
        if (step.target >= 0 && targetTouchedAt[step.target] != stamp) {
            targetTouchedAt[step.target] = stamp;
            toTouch.push_back(step.target);
        }
        // A written field: its dragger follows it, its engine hears of it.
        if (step.follower) {
            if (step.follower->isOfType(AxleShaft::getClassTypeId()))
                static_cast<AxleShaft *>(step.follower)->followTranslation();
            else
                static_cast<AxleLeg *>(step.follower)->followTranslation();
        }
        if (step.reader >= 0) {
            steps[step.reader].engine->inputChangedForTick(step.field);
            steps[step.reader].writtenAt = stamp;
        }
    }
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
    for (Motor &motor : motors) {
        motor.axle->zRotation.enableNotify(FALSE);
        motor.sensor = new SoFieldSensor(TickSchedule::turnCB, this);
        motor.sensor->setPriority(0);
        motor.sensor->attach(motor.turn);
    }
}

void TickSchedule::letGo() {
    if (!built)
        return;
    built = false;
    usable = false;
    targets.clear();
    targetTouchedAt.clear();
    prefetches.clear();
    outputs.clear();
    outputFields.clear();
    toTouch.clear();
    std::vector<Motor> oldMotors;
    oldMotors.swap(motors);
    std::vector<SoBase *> oldHeld;
    oldHeld.swap(held);
    steps.clear();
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
            outputs.push_back({output.first, (uint32_t)outputFields.size(), 0});
            for (int w : output.second)
                outputFields.push_back(position[w]);
            outputs.back().fieldsEnd = (uint32_t)outputFields.size();
        }
        step.outputsEnd = (uint32_t)outputs.size();
        steps.push_back(step);
    }
    for (Motor &motor : motors)
        motor.step = position[motor.step];
    // What each step reads: its field and the object holding it, the field
    // copied, the engine told, the engine's outputs and the fields and
    // objects they write, the dragger that follows and its motion.
    for (Step &step : steps) {
        step.prefetchBegin = (uint32_t)prefetches.size();
        auto add = [this](const void *p) {
            if (p)
                prefetches.push_back(p);
        };
        if (step.field) {
            add(step.field);
            add(step.field->getContainer());
        }
        if (step.source >= 0)
            add(steps[step.source].field);
        if (step.reader >= 0)
            add(steps[step.reader].engine);
        if (step.kind == Step::ENGINE) {
            // The engine's first lines, where its inputs and outputs are.
            for (int line = 0; line < 4; line++)
                add(reinterpret_cast<const char *>(step.engine) + 64 * line);
            for (uint32_t o = step.outputsBegin; o < step.outputsEnd; o++)
                for (uint32_t f = outputs[o].fieldsBegin; f < outputs[o].fieldsEnd; f++) {
                    add(steps[outputFields[f]].field);
                    add(steps[outputFields[f]].field->getContainer());
                }
        }
        if (step.follower) {
            add(step.follower);
            add(static_cast<SoBaseKit *>(step.follower)->getPart("motionMatrix", FALSE));
        }
        step.prefetchEnd = (uint32_t)prefetches.size();
    }
    findTargets();
    return true;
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
