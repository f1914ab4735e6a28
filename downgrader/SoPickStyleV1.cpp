/*
 * Reduces a pick style to pickable or not, through a fresh node that downgrade() fills from the
 * source.
 */
#include "SoPickStyleV1.h"

#include <Inventor/nodes/SoPickStyle.h>

SO_NODE_SOURCE(SoPickStyleV1);

void SoPickStyleV1::initClass() {
    SO__NODE_INIT_CLASS(SoPickStyleV1, "PickStyle", SoNode);
}

SoPickStyleV1::SoPickStyleV1() {
    SO_NODE_CONSTRUCTOR(SoPickStyleV1);
    SO_NODE_ADD_FIELD(style, (PICKABLE));
    SO_NODE_DEFINE_ENUM_VALUE(Style, PICKABLE);
    SO_NODE_DEFINE_ENUM_VALUE(Style, UNPICKABLE);
    SO_NODE_SET_SF_ENUM_TYPE(style, Style);
    isBuiltIn = TRUE;
}

SoPickStyleV1::~SoPickStyleV1() {}

SoPickStyleV1 *SoPickStyleV1::downgrade(SoPickStyle *source) {
    SoPickStyleV1 *result = new SoPickStyleV1;
    if (source->style.isDefault())
        return result;
    switch (source->style.getValue()) {
      // Picking by shape and by bounding box both become PICKABLE, as this form has no value to
      // tell them apart.
      case SoPickStyle::SHAPE:
      case SoPickStyle::BOUNDING_BOX: result->style = PICKABLE; break;
      case SoPickStyle::UNPICKABLE: result->style = UNPICKABLE; break;
      // An unknown value leaves the field at its default, PICKABLE.
      default: break;
    }
    if (source->style.isIgnored())
        result->style.setIgnored(TRUE);
    return result;
}
