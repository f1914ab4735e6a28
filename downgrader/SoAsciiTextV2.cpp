#include "SoAsciiTextV2.h"

#include "fieldCopy.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoText3.h>

SO_NODE_SOURCE(SoAsciiTextV2);

void SoAsciiTextV2::initClass() {
    SO__NODE_INIT_CLASS(SoAsciiTextV2, "AsciiText", SoAsciiText);
    SoType::overrideType(SoAsciiText::getClassTypeId(), &SoAsciiTextV2::createInstance);
}

SoAsciiTextV2::SoAsciiTextV2() {
    SO_NODE_CONSTRUCTOR(SoAsciiTextV2);
    SO_NODE_ADD_FIELD(alternateRep, (NULL));
}

SoAsciiTextV2::~SoAsciiTextV2() {}

SoNode *SoAsciiTextV2::convert(SoAsciiTextV2 *text) {
    return convert(static_cast<SoAsciiText *>(text));
}

SoNode *SoAsciiTextV2::convert(SoAsciiText *text) {
    // Made as the reader makes a Text3, so that where the converter's Text3
    // stands in, its strings are written in ASCII as every other Text3's.
    SoText3 *text3 = (SoText3 *)SoText3::getClassTypeId().createInstance();
    copyWithFlags(text3->string, text->string);
    copyWithFlags(text3->spacing, text->spacing);
    if (!text->justification.isDefault())
        text3->justification = text->justification.getValue();
    // Always written, so that an older reader shows the front face only.
    text3->parts = SoText3::FRONT;
    return text3;
}

void SoAsciiTextV2::write(SoWriteAction *action) {
    if (action->getOutput()->getStage() == SoOutput::COUNT_REFS && alternateRep.isDefault()) {
        alternateRep = convert(this);
        justification.setDefault(TRUE);
    }
    SoNode::write(action);
}
