#include "PathMatrixCache.h"

#include "platform/KitSearch.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoInfo.h>
#include <Inventor/nodes/SoSeparator.h>

PathMatrixCache::~PathMatrixCache() {
    clear();
    if (kitPath != NULL)
        kitPath->unref();
    forgetPathsInKit();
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

void PathMatrixCache::setWrittenRoot(SoGroup *root, int index) {
    if (root != NULL)
        root->ref();
    if (writtenRoot != NULL)
        writtenRoot->unref();
    writtenRoot = root;
    writtenIndex = index;
}

SoPath *PathMatrixCache::fromWrittenRoot(const SoPath *path) const {
    const SoFullPath *full = (const SoFullPath *)path;
    SoPath *result;
    if (writtenRoot == NULL) {
        result = new SoPath(full->getHead());
    } else {
        result = new SoPath(writtenRoot);
        result->append(writtenIndex);
    }
    result->ref();
    for (int j = 1; j < full->getLength(); j++)
        result->append(full->getIndex(j));
    return result;
}

void PathMatrixCache::enterKit(const SoPath *pathToKit) {
    if (kitDepth++ == 0)
        kitPath = fromWrittenRoot(pathToKit);
}

void PathMatrixCache::leaveKit() {
    if (--kitDepth == 0) {
        kitPath->unref();
        kitPath = NULL;
        forgetPathsInKit();
    }
}

void PathMatrixCache::forgetPathsInKit() {
    for (auto &entry : pathsInKit)
        entry.second->unref();
    pathsInKit.clear();
    pathsInKitType = SoType::badType();
}

// The node's path inside the kit, as the toolkit's actions go into kits,
// after the path to the kit.
SbMatrix PathMatrixCache::matrixInsideKit(const SoPath *path) {
    SoNode *node = ((const SoFullPath *)path)->getTail();
    if (pathsInKitType != node->getTypeId()) {
        forgetPathsInKit();
        SoSearchAction search;
        search.setType(node->getTypeId(), FALSE);
        search.setInterest(SoSearchAction::ALL);
        search.setSearchingAll(TRUE);
        platform::searchIntoKits(search, ((SoFullPath *)kitPath)->getTail());
        const SoPathList &found = search.getPaths();
        for (int i = 0; i < found.getLength(); i++) {
            SoPath *inKit = found[i];
            // A node met twice keeps its first path, as a search for it would.
            if (pathsInKit.emplace(((SoFullPath *)inKit)->getTail(), inKit).second)
                inKit->ref();
        }
        pathsInKitType = node->getTypeId();
    }
    auto known = pathsInKit.find(node);
    if (known == pathsInKit.end())
        return toolkitMatrix(path);
    SoFullPath *inKit = (SoFullPath *)known->second;
    SoPath *full = kitPath->copy();
    full->ref();
    for (int j = 1; j < inKit->getLength(); j++)
        full->append(inKit->getIndex(j));
    SbMatrix matrix = toolkitMatrix(full);
    full->unref();
    return matrix;
}

SbMatrix PathMatrixCache::modelMatrix(const SoPath *path) {
    // Inside a kit the path starts elsewhere than the write's own paths do.
    if (kitPath != NULL && path->getHead() != kitPath->getNode(writtenRoot != NULL ? 1 : 0))
        return matrixInsideKit(path);
    SoPath *full = fromWrittenRoot(path);
    SbMatrix matrix = cachedMatrix(full);
    full->unref();
    return matrix;
}

SbMatrix PathMatrixCache::cachedMatrix(const SoPath *path) {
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
