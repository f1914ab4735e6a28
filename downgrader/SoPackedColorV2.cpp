#include "SoPackedColorV2.h"

#include "fieldCopy.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>

SO_NODE_SOURCE(SoPackedColorV2);

void SoPackedColorV2::initClass() {
    SO__NODE_INIT_CLASS(SoPackedColorV2, "PackedColor", SoPackedColor);
    SoType::overrideType(SoPackedColor::getClassTypeId(), &SoPackedColorV2::createInstance);
}

SoPackedColorV2::SoPackedColorV2() {
    SO_NODE_CONSTRUCTOR(SoPackedColorV2);
    SO_NODE_ADD_FIELD(rgba, (0xccccccff));
    isBuiltIn = TRUE;
}

SoPackedColorV2::~SoPackedColorV2() {}

void SoPackedColorV2::write(SoWriteAction *action) {
    // Rewriting the fields must not reach the scene's auditors.
    enableNotify(FALSE);
    if (action->getOutput()->getStage() == SoOutput::COUNT_REFS &&
        (!orderedRGBA.isDefault() || orderedRGBA.isConnected())) {
        for (int i = 0; i < orderedRGBA.getNum(); i++) {
            uint32_t c = orderedRGBA[i];
            uint32_t reversed = ((c & 0xff) << 24) | ((c & 0xff00) << 8) | ((c >> 8) & 0xff00) | (c >> 24);
            rgba.set1Value(i, reversed);
        }
        leaveOut(orderedRGBA);
    }
    // The ignore flag goes with the values: a flag left on the old field
    // would be written with no value, which no reader takes.
    if (orderedRGBA.isIgnored()) {
        rgba.setIgnored(TRUE);
        orderedRGBA.setIgnored(FALSE);
    }
    SoNode::write(action);
}
