#include "platform/SceneGraphCheck.h"

#include "platform/SceneScan.h"

#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Which fields of a class hold nodes, found once per class.
class NodeFields {
  public:
    const std::vector<int> &of(SoNode *node) {
        const SoFieldData *data = node->getFieldData();
        // A scene has few classes: most lookups end in this small table.
        Recent &recent = recentByClass[(reinterpret_cast<uintptr_t>(data) >> 4) % recentSize];
        if (recent.data == data && recent.indices != nullptr)
            return *recent.indices;
        auto known = byClass.find(data);
        if (known != byClass.end()) {
            recent = {data, &known->second};
            return known->second;
        }
        std::vector<int> &indices = byClass[data];
        recent = {data, &indices};
        for (int i = 0; data != nullptr && i < data->getNumFields(); i++) {
            SoField *field = data->getField(node, i);
            if (field->isOfType(SoSFNode::getClassTypeId()) || field->isOfType(SoMFNode::getClassTypeId()))
                indices.push_back(i);
        }
        return indices;
    }

  private:
    struct Recent {
        const SoFieldData *data = nullptr;
        const std::vector<int> *indices = nullptr;
    };
    static constexpr size_t recentSize = 64;
    Recent recentByClass[recentSize];
    std::unordered_map<const SoFieldData *, std::vector<int>> byClass; // node-based: entries stay put
};

// The nodes one node leads to, in a fixed order: children, then fields.
void collectNext(SoNode *node, NodeFields &nodeFields, const SceneGraphWalk &walk, std::vector<SoNode *> &next) {
    next.clear();
    SoChildList *children = node->getChildren();
    if (children && (!walk.groupChildrenOnly || node->isOfType(SoGroup::getClassTypeId())))
        for (int i = 0; i < children->getLength(); i++)
            next.push_back((*children)[i]);
    if (!walk.nodeFields)
        return;
    const SoFieldData *data = node->getFieldData();
    for (int index : nodeFields.of(node)) {
        SoField *field = data->getField(node, index);
        if (field->isOfType(SoSFNode::getClassTypeId())) {
            if (SoNode *value = static_cast<SoSFNode *>(field)->getValue())
                next.push_back(value);
        } else {
            SoMFNode *many = static_cast<SoMFNode *>(field);
            for (int i = 0; i < many->getNum(); i++)
                if ((*many)[i] != nullptr)
                    next.push_back((*many)[i]);
        }
    }
}

std::string describe(SoNode *node) {
    std::string type = node->getTypeId().getName().getString();
    if (node->getName().getLength() > 0)
        return "the " + type + " \"" + node->getName().getString() + "\"";
    return "a " + type;
}

bool walkSceneGraph(SoNode *root, std::string &error, const std::function<void(SoNode *)> &visit,
                    const SceneGraphWalk &walk) {
    if (root == nullptr)
        return true;
    // Every parent holds a reference, and the root is in no cycle, so a
    // cycle enters through a node with more than one reference: only those
    // need remembering, which keeps the walk of a large scene cheap.
    // A shared node walked already is not walked again; it keeps how many
    // levels it holds (itself included), so that a deeper path reaching it
    // again (a USE at the bottom of a deep subgraph) is judged too.
    const int onPath = -1;
    std::unordered_map<SoNode *, int> shared;
    NodeFields nodeFields;
    struct Frame {
        SoNode *node;
        std::vector<SoNode *> next;
        size_t at;
        int below; // the most levels under the node found so far
    };
    std::vector<Frame> path(1);
    size_t depth = 0; // frames in use; the rest keep their storage for reuse
    auto enter = [&](SoNode *node) {
        if (node->getRefCount() > 1)
            shared[node] = onPath;
        if (visit)
            visit(node);
        if (depth == path.size())
            path.emplace_back();
        Frame &frame = path[depth++];
        frame.node = node;
        frame.at = 0;
        frame.below = 0;
        collectNext(node, nodeFields, walk, frame.next);
    };
    auto tooDeep = [&] {
        error = "it nests deeper than " + std::to_string(walk.nestingLimit) + " levels";
        return false;
    };
    enter(root);
    while (depth > 0) {
        Frame &top = path[depth - 1];
        if (top.at == top.next.size()) {
            const int levels = top.below + 1;
            if (top.node->getRefCount() > 1)
                shared[top.node] = levels;
            depth--;
            if (depth > 0)
                path[depth - 1].below = std::max(path[depth - 1].below, levels);
            continue;
        }
        SoNode *node = top.next[top.at++];
        if (node->getRefCount() > 1) {
            auto seen = shared.find(node);
            if (seen != shared.end()) {
                if (seen->second == onPath) {
                    error = describe(node) + " contains itself";
                    return false;
                }
                if (walk.limitNesting && depth + size_t(seen->second) > size_t(walk.nestingLimit))
                    return tooDeep();
                top.below = std::max(top.below, seen->second);
                continue;
            }
        }
        if (walk.limitNesting && int(depth) >= walk.nestingLimit)
            return tooDeep();
        enter(node);
    }
    return true;
}

} // namespace

bool checkSceneGraph(SoNode *root, std::string &error, const std::function<void(SoNode *)> &visit, int nestingLimit) {
    SceneGraphWalk walk;
    walk.nestingLimit = nestingLimit;
    return walkSceneGraph(root, error, visit, walk);
}

bool checkSceneGraph(SoNode *root, std::string &error, const SceneGraphWalk &walk) {
    return walkSceneGraph(root, error, {}, walk);
}

} // namespace platform
