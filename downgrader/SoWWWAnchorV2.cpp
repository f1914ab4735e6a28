/*
 * Makes reads of a WWWAnchor yield this subclass, which puts its own children into its
 * alternateRep separator during the write action's counting pass, before anything is output.
 */
#include "SoWWWAnchorV2.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

SO_NODE_SOURCE(SoWWWAnchorV2);

void SoWWWAnchorV2::initClass() {
    SO__NODE_INIT_CLASS(SoWWWAnchorV2, "WWWAnchor", SoWWWAnchor);
    SoType::overrideType(SoWWWAnchor::getClassTypeId(), &SoWWWAnchorV2::createInstance);
}

SoWWWAnchorV2::SoWWWAnchorV2() {
    SO_NODE_CONSTRUCTOR(SoWWWAnchorV2);
    SO_NODE_ADD_FIELD(alternateRep, (NULL));
    alternateRep = new SoSeparator;
}

SoWWWAnchorV2::~SoWWWAnchorV2() {}

void SoWWWAnchorV2::write(SoWriteAction *action) {
    SoNode *alternate = alternateRep.getValue();
    if (alternate != NULL) {
        // Filling the separator must not notify the scene while it is written.
        alternate->enableNotify(FALSE);
        SoGroup *separator = static_cast<SoGroup *>(alternate);
        // Filled while references are counted, so that the children's second use is counted too;
        // the emptiness test keeps another counting pass from adding them twice.
        if (action->getOutput()->getStage() == SoOutput::COUNT_REFS &&
            alternate->isOfType(SoGroup::getClassTypeId()) && separator->getNumChildren() == 0) {
            for (int i = 0; i < getNumChildren(); i++)
                separator->addChild(getChild(i));
            // A field flagged default is left out of the output, though its value stays.
            style.setDefault(TRUE);
            mode.setDefault(TRUE);
            map.setDefault(TRUE);
        }
    }
    SoGroup::write(action);
}
