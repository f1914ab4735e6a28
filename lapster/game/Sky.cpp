/*
 * Draws a backdrop of two colour-graded quads across the view, the lower from the horizon colour
 * to the sky's bottom colour, the upper on to its top colour. GLRender takes the view volume from
 * the traversal state, so a camera must come before this node, and corners places the quads anew
 * for each view. The sky leaves no depth behind, so it has to be drawn before whatever should
 * cover it.
 */
#include "game/Sky.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLLazyElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>

#include <GL/gl.h>
#include <cmath>

SO_NODE_SOURCE(Sky);

// The type check makes repeated calls harmless.
void Sky::initClass() {
    if (classTypeId == SoType::badType())
        SO_NODE_INIT_CLASS(Sky, SoNode, "Node");
}

Sky::Sky() {
    SO_NODE_CONSTRUCTOR(Sky);
    SO_NODE_ADD_FIELD(horizonColor, (0.8f, 0.8f, 1.0f));
    SO_NODE_ADD_FIELD(horizonHeight, (100));
    SO_NODE_ADD_FIELD(skyBottomColor, (0.0f, 0.4f, 0.7f));
    SO_NODE_ADD_FIELD(skyTopColor, (0.0f, 0.0f, 0.44f));
}

Sky::~Sky() {}

// Returns false when the view points straight up or down, as no horizontal direction across it
// exists then.
bool Sky::corners(const SbVec3f &eye, const SbVec3f &d, float nearDistance, float depth, float height,
                  SbVec3f corner[6]) {
    SbVec3f across(-d[2], 0, d[0]);
    const float length = across.length();
    if (!(length > 1e-6f) || !std::isfinite(length))
        return false;
    across /= length;
    // At 98 percent of the depth the quads stay just inside the far plane: near 1 and depth 4999
    // put them about 4900 away.
    const SbVec3f M = eye + d * (nearDistance + 0.98f * depth);
    const SbVec3f P(M[0], 0, M[2]);
    corner[0] = P + across * 10000;                      // A
    corner[1] = P - across * 10000;                      // B
    corner[2] = corner[0] + SbVec3f(0, height, 0);       // A1
    corner[3] = corner[1] + SbVec3f(0, height, 0);       // B1
    corner[4] = corner[0] + SbVec3f(0, 10000, 500);      // A2
    corner[5] = corner[1] + SbVec3f(0, 10000, 500);      // B2
    return true;
}

void Sky::GLRender(SoGLRenderAction *action) {
    SoState *state = action->getState();
    const SbViewVolume &volume = SoViewVolumeElement::get(state);
    SbVec3f c[6];
    if (!corners(volume.getProjectionPoint(), volume.getProjectionDirection(), volume.getNearDist(),
                 volume.getDepth(), horizonHeight.getValue(), c))
        return;
    state->push();
    SoLazyElement::setLightModel(state, SoLazyElement::BASE_COLOR);
    glDisable(GL_DEPTH_TEST);
    // Brings GL in line with Inventor's state, including the unlit model set above, before the
    // direct GL calls.
    SoGLLazyElement::getInstance(state)->send(state, SoLazyElement::ALL_MASK);
    glBegin(GL_QUADS);
    glColor3fv(horizonColor.getValue().getValue());
    glVertex3fv(c[0].getValue());
    glVertex3fv(c[1].getValue());
    glColor3fv(skyBottomColor.getValue().getValue());
    glVertex3fv(c[3].getValue());
    glVertex3fv(c[2].getValue());
    glVertex3fv(c[2].getValue());
    glVertex3fv(c[3].getValue());
    glColor3fv(skyTopColor.getValue().getValue());
    glVertex3fv(c[5].getValue());
    glVertex3fv(c[4].getValue());
    glEnd();
    glEnable(GL_DEPTH_TEST);
    // The quads set the GL colour behind the toolkit's back.
    SoGLLazyElement::getInstance(state)->reset(state, SoLazyElement::DIFFUSE_MASK);
    state->pop();
}
