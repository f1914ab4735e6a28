#ifndef LAPSTER_SKY_H
#define LAPSTER_SKY_H

// A background of colour-graded quads near the far plane: from the
// horizon colour at ground level to the sky's bottom colour at
// horizonHeight and on to the top colour high above. Drawn without depth,
// so what follows in the scene covers it.

#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoSubNode.h>

class Sky : public SoNode {
    SO_NODE_HEADER(Sky);

  public:
    SoSFColor horizonColor;
    SoSFFloat horizonHeight;
    SoSFColor skyBottomColor;
    SoSFColor skyTopColor;

    static void initClass();
    Sky();

    SbBool affectsState() const override { return FALSE; }
    void GLRender(SoGLRenderAction *action) override;

    // The corners A, B, A1, B1, A2, B2 for a line of sight; false when the
    // view looks straight up or down and there is no horizon to draw.
    static bool corners(const SbVec3f &eye, const SbVec3f &direction, float nearDistance, float depth,
                        float horizonHeight, SbVec3f corner[6]);

  protected:
    ~Sky() override;
};

#endif
