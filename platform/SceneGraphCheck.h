#ifndef PLATFORM_SCENE_GRAPH_CHECK_H
#define PLATFORM_SCENE_GRAPH_CHECK_H

// The toolkit's reader accepts graphs that no action survives: a group
// that holds itself (directly, through a kit part or a node field) sends
// every traversal round for ever, and very deep graphs run the stack out.
// This walk finds both before any action is applied.

#include "platform/SceneScan.h"

#include <functional>
#include <string>

class SoNode;

namespace platform {

// Walks every node reachable from `root` through children and node-valued
// fields, depth first, each shared node once. `visit`, when given, sees each
// node before what it leads to is walked (so it may add children), in an
// order that depends only on the graph. False, with `error` saying what is
// wrong, on a cycle or a graph deeper than `nestingLimit`.
bool checkSceneGraph(SoNode *root, std::string &error, const std::function<void(SoNode *)> &visit = {},
                     int nestingLimit = maxNesting);

// What the walk follows and refuses, for callers that need less than every
// action does: a search, for one, goes only through groups, to any depth.
struct SceneGraphWalk {
    bool nodeFields = true; // follow node-valued fields
    bool groupChildrenOnly = false; // follow children of groups, not of kits or unknown nodes
    bool limitNesting = true; // refuse graphs deeper than nestingLimit
    int nestingLimit = maxNesting;
};
bool checkSceneGraph(SoNode *root, std::string &error, const SceneGraphWalk &walk);

} // namespace platform

#endif
