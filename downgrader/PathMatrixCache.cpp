#include "PathMatrixCache.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoInfo.h>
#include <Inventor/nodes/SoSeparator.h>

PathMatrixCache::~PathMatrixCache() {
    truncate(0);
    if (scratch != NULL) {
        scratch->unref();
        tail->unref();
    }
}

PathMatrixCache &PathMatrixCache::forWriting() {
    static PathMatrixCache cache;
    return cache;
}

void PathMatrixCache::truncate(size_t count) {
    while (levels.size() > count) {
        levels.back().group->unref();
        levels.pop_back();
    }
}

SbMatrix PathMatrixCache::toolkitMatrix(const SoPath *path) {
    SoGetMatrixAction action(SbViewportRegion(1024, 1024));
    action.apply(const_cast<SoPath *>(path));
    return action.getMatrix();
}

// Groups whose matrix traversal is "children in front of the path, then
// the path's child"; separators keep what is inside them to themselves.
bool PathMatrixCache::plainGroup(const SoNode *node) {
    SoType type = node->getTypeId();
    return type == SoGroup::getClassTypeId() || type == SoSeparator::getClassTypeId();
}

SbMatrix PathMatrixCache::siblingsMatrix(SoGroup *group, int first, int end) {
    // The children go under a scratch group in front of an empty tail, so
    // that the toolkit traverses them exactly as it does beside a path.
    if (scratch == NULL) {
        scratch = new SoGroup;
        scratch->ref();
        tail = new SoInfo;
        tail->ref();
    }
    for (int i = first; i < end; i++)
        scratch->addChild(group->getChild(i));
    scratch->addChild(tail);
    SoPath *path = new SoPath(scratch);
    path->ref();
    path->append(end - first);
    SbMatrix matrix = toolkitMatrix(path);
    path->unref();
    scratch->removeAllChildren();
    return matrix;
}

SbMatrix PathMatrixCache::modelMatrix(const SoPath *path) {
    int length = path->getLength();
    for (int j = 0; j + 1 < length; j++) {
        SoNode *node = path->getNode(j);
        int index = path->getIndex(j + 1);
        if (!plainGroup(node) || index < 0 || index >= ((SoGroup *)node)->getNumChildren() ||
            ((SoGroup *)node)->getChild(index) != path->getNode(j + 1)) {
            truncate(0);
            return toolkitMatrix(path);
        }
    }

    SbMatrix entering = SbMatrix::identity();
    for (int j = 0; j + 1 < length; j++) {
        SoGroup *group = (SoGroup *)path->getNode(j);
        int index = path->getIndex(j + 1);
        // A cached level stays valid while the path goes through the same
        // group and has not stepped back to an earlier child.
        if (j < (int)levels.size() && (levels[j].group != group || levels[j].next > index))
            truncate(j);
        if (j == (int)levels.size()) {
            group->ref();
            levels.push_back(Level{group, 0, entering});
        }
        Level &level = levels[j];
        if (level.next < index) {
            // The deeper levels belong to a child that is now behind us.
            truncate(j + 1);
            level.matrix.multLeft(siblingsMatrix(group, level.next, index));
            level.next = index;
        }
        entering = levels[j].matrix;
    }
    return entering;
}
