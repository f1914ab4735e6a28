#ifndef PANOSCOPE_SELECTION_EDITING_H
#define PANOSCOPE_SELECTION_EDITING_H

// The Edit menu's work on the paths a selection node holds: climbing to a
// parent, selecting every object, deleting the selected objects with what
// they leave empty, and the objects a copy takes.

class SoGroup;
class SoNode;
class SoPath;
class SoSelection;

// Where on a selected path the object it selects stands: a pick that runs
// into node kits selects the last kit on it, as their parts are not objects
// of their own; any other path its tail.
int objectDepth(const SoPath *path);

// Selects the parent of the last selected object (a node kit's parent kit
// for a path through kits); at the selection itself it says so on standard
// error and keeps the selection.
void pickParent(SoSelection *selection);

// Selects every group and shape at the selection's top level.
void pickAll(SoSelection *selection);

// Removes every selected object, and with it every group left empty and
// every separator left without a shape. Paths that overlap (one inside an
// object another removes) are skipped rather than followed into removed
// parts of the scene.
void destroySelectedObjects(SoSelection *selection);

// Puts a separator in place of every selection node below the group (not
// the group itself), with its children, name and separator settings: a
// selection node inside the scene takes the clicks on what it holds for
// itself. Returns how many were replaced.
int replaceInnerSelections(SoGroup *group);

// A new selection node (unreferenced) holding the selected objects, as the
// clipboard carries them: pasting it adds its children.
SoSelection *selectedObjects(SoSelection *selection);

#endif
