#ifndef DOWNGRADER_SO_ASCII_TEXT_V2_H
#define DOWNGRADER_SO_ASCII_TEXT_V2_H

// Stands in for AsciiText, which version 2.0 lacks: written as an unknown
// class with a Text3 as its alternate representation.

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoAsciiText.h>
#include <Inventor/nodes/SoSubNode.h>

class SoAsciiTextV2 : public SoAsciiText {
    SO_NODE_HEADER(SoAsciiTextV2);

  public:
    SoSFNode alternateRep;

    SoAsciiTextV2();
    static void initClass();

    // A new Text3 showing the same strings.
    static SoNode *convert(SoAsciiTextV2 *text);
    static SoNode *convert(SoAsciiText *text);

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoAsciiTextV2();
};

#endif
