/*
 * Draws a group's children one at a time, picking the child by how far the eye is. Rendering,
 * picking and callback actions go through doAction, which measures the distance and asks childFor
 * for an index. Bounding boxes and searches run over the children as in a plain group but inside a
 * push and pop, and the matrix action follows its path.
 */
#include "game/LODD.h"

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>

SO_NODE_SOURCE(LODD);

void LODD::initClass() {
    if (classTypeId == SoType::badType())
        SO_NODE_INIT_CLASS(LODD, SoGroup, "Group");
}

LODD::LODD() {
    SO_NODE_CONSTRUCTOR(LODD);
    SO_NODE_ADD_FIELD(distance, (0));
}

LODD::~LODD() {}

// The scan stops at the first value above d, so the values must rise. With distances 10 and 20 and
// three children, d = 5 gives 0, d = 10 gives 1 and d = 25 gives 2; with only two children that
// last result is cut to 1.
int LODD::childFor(float d) const {
    const int children = getNumChildren();
    if (children == 0)
        return -1;
    int i = 0;
    while (i < distance.getNum() && !(distance[i] > d))
        i++;
    return i < children ? i : children - 1;
}

void LODD::doAction(SoAction *action) {
    if (getNumChildren() == 0)
        return;
    SoState *state = action->getState();
    SbVec3f eye, origin;
    // Eye and origin are both brought to world space before they are subtracted, so scaling above
    // the group does not scale the distance values.
    SoViewingMatrixElement::get(state).inverse().multVecMatrix(SbVec3f(0, 0, 0), eye);
    SoModelMatrixElement::get(state).multVecMatrix(SbVec3f(0, 0, 0), origin);
    const int child = childFor((origin - eye).length());
    state->push();
    getChildren()->traverse(action, child);
    state->pop();
}

void LODD::callback(SoCallbackAction *action) { doAction(action); }

void LODD::GLRender(SoGLRenderAction *action) { doAction(action); }

void LODD::rayPick(SoRayPickAction *action) { doAction(action); }

void LODD::getBoundingBox(SoGetBoundingBoxAction *action) {
    SoState *state = action->getState();
    state->push();
    SoGroup::getBoundingBox(action);
    state->pop();
}

void LODD::getMatrix(SoGetMatrixAction *action) {
    int numIndices;
    const int *indices;
    // Children before the one on the path are traversed too, since their transforms can change its
    // matrix; a group off the path or at its end adds nothing.
    if (action->getPathCode(numIndices, indices) == SoAction::IN_PATH)
        getChildren()->traverse(action, 0, indices[numIndices - 1]);
}

void LODD::search(SoSearchAction *action) {
    int numIndices;
    const int *indices;
    if (!action->isSearchingAll() && action->getPathCode(numIndices, indices) == SoAction::OFF_PATH)
        return;
    SoState *state = action->getState();
    state->push();
    SoGroup::search(action);
    state->pop();
}
