#include "SoText3V2.h"

#include "convToAscii.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>

SO_NODE_SOURCE(SoText3V2);

void SoText3V2::initClass() {
    SO__NODE_INIT_CLASS(SoText3V2, "Text3", SoText3);
    SoType::overrideType(SoText3::getClassTypeId(), &SoText3V2::createInstance);
}

SoText3V2::SoText3V2() {
    SO_NODE_CONSTRUCTOR(SoText3V2);
    isBuiltIn = TRUE;
}

SoText3V2::~SoText3V2() {}

void SoText3V2::write(SoWriteAction *action) {
    enableNotify(FALSE);
    if (action->getOutput()->getStage() == SoOutput::WRITE && !string.isDefault())
        asciiStrings(string);
    // Older readers take a Text3 without parts for all its parts; the
    // front alone is what this one shows.
    if (action->getOutput()->getStage() == SoOutput::COUNT_REFS && parts.isDefault())
        parts = SoText3::FRONT;
    SoNode::write(action);
}
