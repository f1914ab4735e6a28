#ifndef ZIRURU_SCENE_EDITORS_H
#define ZIRURU_SCENE_EDITORS_H

// ziruru's editors belong to its own views: the curve editors to the curve
// views, a manipulator to the selected ziruru while it is selected. One
// that a scene file brings in would take clicks in the view it lands in,
// and a curve editor would write its inner parts into the file beside
// those it makes when it is read, more of them at every save and open.

class SoSeparator;

// Puts plain nodes in place of the editors in a scene just read, its top
// node too (what a file gave each curve editor in a separator, the
// toolkit's manipulators as the plain nodes they edit, draggers as empty
// separators), and says so on standard error. The scene comes and goes
// unreferenced. Returns how many it replaced.
int replaceEditorsIn(SoSeparator *&scene);

#endif
