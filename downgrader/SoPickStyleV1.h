#ifndef DOWNGRADER_SO_PICK_STYLE_V1_H
#define DOWNGRADER_SO_PICK_STYLE_V1_H

// The version-1.0 form of PickStyle, for writing only: pickable or not.

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoSubNode.h>

class SoPickStyle;

class SoPickStyleV1 : public SoNode {
    SO_NODE_HEADER(SoPickStyleV1);

  public:
    enum Style { PICKABLE, UNPICKABLE };

    SoSFEnum style;

    SoPickStyleV1();
    static void initClass();

    static SoPickStyleV1 *downgrade(SoPickStyle *source);

  protected:
    virtual ~SoPickStyleV1();
};

#endif
