#ifndef PLATFORM_SCENE_INDEX_CHECK_H
#define PLATFORM_SCENE_INDEX_CHECK_H

// The toolkit trusts a shape's indices: one that points past the
// coordinates, normals, materials or texture coordinates in effect where
// the shape is drawn makes its bounding box, rendering and picking read
// outside their data, and crash. This walk finds such shapes after a read,
// with the traversal state the toolkit itself keeps, before any action is
// applied. Every child of a switch or level-of-detail node is checked, as
// any of them may be shown later, and what follows such a node is checked
// in the state each of its choices would leave.

#include <string>

class SoNode;

namespace platform {

// False, with `error` naming the shape's class and the bad index, when a
// shape under `root` would read outside its data. A separator or shape
// shared under several parents is walked once for each distinct state it
// meets; groups pass their state on and are walked on every path, so the
// walk gives up, refusing the scene, past `maxVisits` nodes.
bool checkSceneIndices(SoNode *root, std::string &error, long long maxVisits);

} // namespace platform

#endif
