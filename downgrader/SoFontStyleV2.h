#ifndef DOWNGRADER_SO_FONT_STYLE_V2_H
#define DOWNGRADER_SO_FONT_STYLE_V2_H

// Stands in for FontStyle, which version 2.0 lacks: written as an unknown
// class with a Font of the resulting font name as its alternate representation.

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoFontStyle.h>
#include <Inventor/nodes/SoSubNode.h>

class SoFont;

class SoFontStyleV2 : public SoFontStyle {
    SO_NODE_HEADER(SoFontStyleV2);

  public:
    SoSFNode alternateRep;

    SoFontStyleV2();
    static void initClass();

    // A new Font with the style's resulting font name and its size.
    static SoFont *makeFont(SoFontStyle *style);

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoFontStyleV2();
};

#endif
