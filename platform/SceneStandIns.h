#ifndef PLATFORM_SCENE_STAND_INS_H
#define PLATFORM_SCENE_STAND_INS_H

// Plain nodes in place of nodes a scene file brought in that would act on
// their own inside a program: a selection node that keeps every click on
// what it holds for itself, an editor that takes clicks in the view and
// writes its inner parts into the file beside those it was made with.

#include <Inventor/SoType.h>

#include <functional>

class SoFullPath;
class SoGroup;
class SoNode;
class SoSeparator;

namespace platform {

// The node to put in place of the path's tail; null leaves it where it is.
using StandInMaker = std::function<SoNode *(SoNode *node, const SoFullPath *path)>;

// Puts a stand-in in place of every node of the type (derived types too)
// below the group, not the group itself; inside node kits as well, a kit's
// part through its kit. One stand-in for each node, wherever it is used.
// Returns how many nodes were replaced.
int replaceNodes(SoGroup *group, SoType type, const StandInMaker &standIn);

// A new separator with the node's name and separator settings, holding the
// node's children from the one at `first` on.
SoSeparator *plainSeparator(SoSeparator *node, int first = 0);

// Puts the toolkit's plain node (transform or light, with the same values)
// in place of each of its manipulators below the group, and an empty
// separator of the same name in place of each dragger, whose handles are
// no part of the scene. Returns how many were replaced.
int replaceToolkitEditors(SoGroup *group);

} // namespace platform

#endif
