/*
 * Makes reads of a WWWInline yield this subclass, which adopts its child data as alternateRep
 * while references are counted.
 */
#include "SoWWWInlineV2.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>

SO_NODE_SOURCE(SoWWWInlineV2);

void SoWWWInlineV2::initClass() {
    SO__NODE_INIT_CLASS(SoWWWInlineV2, "WWWInline", SoWWWInline);
    SoType::overrideType(SoWWWInline::getClassTypeId(), &SoWWWInlineV2::createInstance);
}

SoWWWInlineV2::SoWWWInlineV2() {
    SO_NODE_CONSTRUCTOR(SoWWWInlineV2);
}

SoWWWInlineV2::~SoWWWInlineV2() {}

void SoWWWInlineV2::write(SoWriteAction *action) {
    // An alternateRep already set is kept; without child data it stays NULL.
    if (action->getOutput()->getStage() == SoOutput::COUNT_REFS && alternateRep.getValue() == NULL &&
        getChildData() != NULL)
        alternateRep = getChildData();
    SoNode::write(action);
}
