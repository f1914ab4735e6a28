/*
 * Moves, widens, deletes and gathers what a selection node holds. Paths are cast to SoFullPath
 * because a plain SoPath hides the nodes inside node kits; objectDepth then decides which node on
 * the full path counts as the object, for deleting as well as for gathering. Paths taken from the
 * selection are referenced before deselectAll, which drops the selection's own hold on them.
 */
#include "panoscope/SelectionEditing.h"

#include "platform/KitSearch.h"
#include "platform/SceneStandIns.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/SoNodeKitPath.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/SoLists.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoShape.h>

#include <cstdio>
#include <vector>

namespace {

// Shapes in node kits count: a separator holding a kit's shape still holds a shape.
bool holdsAShape(SoNode *node) {
    SoSearchAction search;
    search.setType(SoShape::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::FIRST);
    platform::searchIntoKits(search, node);
    return search.getPath() != nullptr;
}

// Whether a node kit stands above depth on the path.
bool insideAKit(SoFullPath *path, int depth) {
    for (int i = 0; i < depth; i++)
        if (path->getNode(i)->isOfType(SoBaseKit::getClassTypeId()))
            return true;
    return false;
}

// Removes the tail of the path from the node above it; the toolkit then
// shortens the path to end there.
void removeTail(SoFullPath *path) {
    // The path must have at least two nodes. Removal goes by index and not by node, so when a
    // parent holds one node twice, the use on this path is the one that goes.
    SoNode *parent = path->getNodeFromTail(1);
    if (parent->isOfType(SoGroup::getClassTypeId()))
        static_cast<SoGroup *>(parent)->removeChild(path->getIndexFromTail(0));
}

} // namespace

// The deepest kit wins: for root, group, kit, separator, cube the answer is 2, the kit. Without a
// kit below the head it is the tail's index, and -1 for an empty path.
int objectDepth(const SoPath *path) {
    const SoFullPath *full = static_cast<const SoFullPath *>(path);
    for (int i = full->getLength() - 1; i > 0; i--)
        if (full->getNode(i)->isOfType(SoBaseKit::getClassTypeId()))
            return i;
    return full->getLength() - 1;
}

// Starts from the path selected last; when it succeeds, that path's parent is the only thing left
// selected.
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
        // A node kit path shows only the kits. If kit A at index 2 holds the tail kit B, A is the
        // parent and newTail is 2. If A itself is the tail kit with no kit above, newTail is 1,
        // the node over it.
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
    // Tested before anything is deselected, so a refusal leaves the selection as it was.
    if (path->getNode(newTail) == selection) {
        fprintf(stderr, "No more parents to pick (cannot pick above the selection node)\n");
        return;
    }
    // The reference carries the path through deselectAll, and deselecting comes before truncating
    // so that the selection lets go of the path in the form in which it was chosen.
    path->ref();
    selection->deselectAll();
    path->truncate(newTail + 1);
    selection->select(path);
    path->unref();
}

// Selects the groups and shapes directly under the selection node; properties, lights and cameras
// there are passed over. The paths are finished before the first select, since selecting can run
// callbacks that change the children.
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
    std::vector<int> depths;
    for (int i = 0; i < count; i++) {
        SoFullPath *path = static_cast<SoFullPath *>(selection->getPath(i));
        path->ref();
        paths.push_back(path);
        depths.push_back(objectDepth(path));
        tails.push_back(path->getNode(depths.back()));
        // Holding the node keeps its address from passing to a new one, so the later comparison
        // with the path's node can be relied on.
        tails.back()->ref();
    }
    selection->deselectAll();

    for (int i = count - 1; i >= 0; i--) {
        SoFullPath *path = paths[i];
        const int depth = depths[i];
        // Depth 0 is the head, which has no parent to be removed from. A path cut short by an
        // earlier removal no longer reaches its depth.
        bool intact = depth >= 1 && path->getLength() > depth && path->getNode(depth) == tails[i];
        if (intact)
            path->truncate(depth + 1);
        // The path must still run through the scene: every node a child of the one above.
        for (int j = 1; intact && j < path->getLength(); j++) {
            SoChildList *children = path->getNode(j - 1)->getChildren();
            intact = children && path->getIndex(j) < children->getLength() &&
                     (*children)[path->getIndex(j)] == path->getNode(j);
        }
        // A list part keeps its children in a container: for a kit at depth 5 the list is node 3,
        // the container node 4, and the path's index at 5 is the child number the list expects.
        if (intact && insideAKit(path, depth)) {
            // A kit among a kit's children leaves through the list that holds
            // it; the kits around it keep their own structure.
            if (depth >= 2 && path->getNode(depth - 2)->isOfType(SoNodeKitListPart::getClassTypeId()))
                static_cast<SoNodeKitListPart *>(path->getNode(depth - 2))->removeChild(path->getIndex(depth));
        } else if (intact) {
            removeTail(path);
            // Clears away what the removal left useless, climbing from the new tail: separators
            // without a shape and groups without children. The bound keeps k off the head, which
            // stays.
            int k = 0;
            while (k < path->getLength() - 1) {
                SoNode *n = path->getNodeFromTail(k);
                bool remove = false;
                if (n->isOfType(SoSeparator::getClassTypeId()))
                    remove = !holdsAShape(n);
                else if (n->isOfType(SoGroup::getClassTypeId()))
                    remove = static_cast<SoGroup *>(n)->getNumChildren() == 0;
                if (remove && path->getLength() - k >= 2) {
                    // With five nodes and k at 1, truncating to four makes the useless node the
                    // tail, and its removal leaves three. The climb then restarts from that new
                    // tail.
                    path->truncate(path->getLength() - k);
                    removeTail(path);
                    k = 0;
                } else if (n->isOfType(SoSeparator::getClassTypeId())) {
                    break; // it still holds a shape: everything above does too
                } else {
                    // A group that still has children does not end the climb: it may hold only a
                    // material, and the separator above it can still be without a shape.
                    k++;
                }
            }
        }
        tails[i]->unref();
        path->unref();
    }
}

int replaceInnerSelections(SoGroup *group) {
    return platform::replaceNodes(group, SoSelection::getClassTypeId(), [](SoNode *inner, const SoFullPath *) {
        return platform::plainSeparator(static_cast<SoSelection *>(inner));
    });
}

// The objects are shared with the scene, not copied, and a kit picked by an inner shape goes in
// whole. The new node comes back unreferenced, and without children when nothing is selected.
SoSelection *selectedObjects(SoSelection *selection) {
    SoSelection *objects = new SoSelection;
    for (int i = 0; i < selection->getNumSelected(); i++) {
        SoFullPath *path = static_cast<SoFullPath *>(selection->getPath(i));
        objects->addChild(path->getNode(objectDepth(path)));
    }
    return objects;
}
