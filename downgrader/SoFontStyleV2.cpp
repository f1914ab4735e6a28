/*
 * Gives a FontStyle a plain Font to fall back on, made by makeFont() in the reference-counting
 * pass of write().
 */
#include "SoFontStyleV2.h"

#include "fieldCopy.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoFont.h>

SO_NODE_SOURCE(SoFontStyleV2);

void SoFontStyleV2::initClass() {
    SO__NODE_INIT_CLASS(SoFontStyleV2, "FontStyle", SoFontStyle);
    SoType::overrideType(SoFontStyle::getClassTypeId(), &SoFontStyleV2::createInstance);
}

SoFontStyleV2::SoFontStyleV2() {
    SO_NODE_CONSTRUCTOR(SoFontStyleV2);
    SO_NODE_ADD_FIELD(alternateRep, (NULL));
}

SoFontStyleV2::~SoFontStyleV2() {}

SoFont *SoFontStyleV2::makeFont(SoFontStyle *style) {
    SoFont *font = new SoFont;
    font->name = SbName(style->getFontName());
    copyWithFlags(font->size, style->size);
    return font;
}

void SoFontStyleV2::write(SoWriteAction *action) {
    // The Font must be in place before references are counted, so that it is counted too. Once
    // set, the field is no longer default and is not rebuilt.
    if (action->getOutput()->getStage() == SoOutput::COUNT_REFS && alternateRep.isDefault()) {
        alternateRep = makeFont(this);
        // Family and style now live in the font name; as defaults they are not written.
        family.setDefault(TRUE);
        style.setDefault(TRUE);
    }
    SoNode::write(action);
}
