#include "panoscope/SelectionEditing.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/SoNodeKitPath.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoShape.h>

#include <cstdio>
#include <vector>

namespace {

bool holdsAShape(SoNode *node) {
    SoSearchAction search;
    search.setType(SoShape::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.apply(node);
    return search.getPaths().getLength() > 0;
}

// Removes the tail of the path from the node above it; the toolkit then
// shortens the path to end there.
void removeTail(SoFullPath *path) {
    SoNode *parent = path->getNodeFromTail(1);
    if (parent->isOfType(SoGroup::getClassTypeId()))
        static_cast<SoGroup *>(parent)->removeChild(path->getIndexFromTail(0));
}

} // namespace

void pickParent(SoSelection *selection) {
    int last = selection->getNumSelected() - 1;
    if (last < 0)
        return;
    SoFullPath *path = static_cast<SoFullPath *>(selection->getPath(last));
    if (!path || path->getLength() < 2)
        return;
    SoNode *kitTail = static_cast<SoNodeKitPath *>(static_cast<SoPath *>(path))->getTail();
    SoBaseKit *kit = kitTail && kitTail->isOfType(SoBaseKit::getClassTypeId()) ? static_cast<SoBaseKit *>(kitTail) : nullptr;
    if (kit && kit == path->getHead())
        return;

    int newTail = path->getLength() - 2; // the node above the tail
    if (kit) {
        SoNodeKitPath *kitPath = static_cast<SoNodeKitPath *>(static_cast<SoPath *>(path));
        SoNode *above = kitPath->getLength() > 1 ? kitPath->getNodeFromTail(1) : nullptr;
        int at = -1;
        for (int i = path->getLength() - 1; i >= 0; i--)
            if (path->getNode(i) == (above && above->isOfType(SoBaseKit::getClassTypeId()) ? above : kit)) {
                at = i;
                break;
            }
        if (at < 0)
            return;
        newTail = above && above->isOfType(SoBaseKit::getClassTypeId()) ? at : at - 1;
    }
    if (newTail < 0)
        return;
    if (path->getNode(newTail) == selection) {
        fprintf(stderr, "No more parents to pick (cannot pick above the selection node)\n");
        return;
    }
    path->ref();
    selection->deselectAll();
    path->truncate(newTail + 1);
    selection->select(path);
    path->unref();
}

void pickAll(SoSelection *selection) {
    selection->deselectAll();
    std::vector<SoPath *> paths;
    for (int i = 0; i < selection->getNumChildren(); i++) {
        SoNode *child = selection->getChild(i);
        if (!child->isOfType(SoGroup::getClassTypeId()) && !child->isOfType(SoShape::getClassTypeId()))
            continue;
        SoPath *path = new SoPath(selection);
        path->append(i);
        path->ref();
        paths.push_back(path);
    }
    for (SoPath *path : paths) {
        selection->select(path);
        path->unref();
    }
}

void destroySelectedObjects(SoSelection *selection) {
    // Each path's object, noted before anything is removed: a path whose
    // tail is no longer there was inside an object removed before it.
    int count = selection->getNumSelected();
    std::vector<SoFullPath *> paths;
    std::vector<SoNode *> tails;
    for (int i = 0; i < count; i++) {
        SoFullPath *path = static_cast<SoFullPath *>(selection->getPath(i));
        path->ref();
        paths.push_back(path);
        tails.push_back(path->getTail());
        tails.back()->ref();
    }
    selection->deselectAll();

    for (int i = count - 1; i >= 0; i--) {
        SoFullPath *path = paths[i];
        bool intact = path->getLength() >= 2 && path->getTail() == tails[i];
        // The path must still run through the scene: every node a child of the one above.
        for (int j = 1; intact && j < path->getLength(); j++) {
            SoNode *above = path->getNode(j - 1);
            intact = above->isOfType(SoGroup::getClassTypeId()) &&
                     path->getIndex(j) < static_cast<SoGroup *>(above)->getNumChildren() &&
                     static_cast<SoGroup *>(above)->getChild(path->getIndex(j)) == path->getNode(j);
        }
        if (intact) {
            removeTail(path);
            int k = 0;
            while (k < path->getLength() - 1) {
                SoNode *n = path->getNodeFromTail(k);
                bool remove = false;
                if (n->isOfType(SoSeparator::getClassTypeId()))
                    remove = !holdsAShape(n);
                else if (n->isOfType(SoGroup::getClassTypeId()))
                    remove = static_cast<SoGroup *>(n)->getNumChildren() == 0;
                if (remove && path->getLength() - k >= 2) {
                    path->truncate(path->getLength() - k);
                    removeTail(path);
                    k = 0;
                } else if (n->isOfType(SoSeparator::getClassTypeId())) {
                    break; // it still holds a shape: everything above does too
                } else {
                    k++;
                }
            }
        }
        tails[i]->unref();
        path->unref();
    }
}

SoSelection *selectedObjects(SoSelection *selection) {
    SoSelection *objects = new SoSelection;
    for (int i = 0; i < selection->getNumSelected(); i++)
        objects->addChild(static_cast<SoFullPath *>(selection->getPath(i))->getTail());
    return objects;
}
