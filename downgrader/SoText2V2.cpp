/*
 * Turns a Text2's strings into ASCII in the writing pass, just before the node goes out; the type
 * override puts this class in Text2's place.
 */
#include "SoText2V2.h"

#include "convToAscii.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>

SO_NODE_SOURCE(SoText2V2);

void SoText2V2::initClass() {
    SO__NODE_INIT_CLASS(SoText2V2, "Text2", SoText2);
    SoType::overrideType(SoText2::getClassTypeId(), &SoText2V2::createInstance);
}

SoText2V2::SoText2V2() {
    SO_NODE_CONSTRUCTOR(SoText2V2);
    isBuiltIn = TRUE;
}

SoText2V2::~SoText2V2() {}

void SoText2V2::write(SoWriteAction *action) {
    // Changing the strings below must not notify the scene.
    enableNotify(FALSE);
    if (action->getOutput()->getStage() == SoOutput::WRITE && !string.isDefault())
        asciiStrings(string);
    SoNode::write(action);
}
