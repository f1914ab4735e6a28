#ifndef DOWNGRADER_SO_WWW_INLINE_V2_H
#define DOWNGRADER_SO_WWW_INLINE_V2_H

// Stands in for WWWInline, which version 2.0 lacks: written as an unknown
// class, its fetched children serving as its alternate representation.

#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoWWWInline.h>

class SoWWWInlineV2 : public SoWWWInline {
    SO_NODE_HEADER(SoWWWInlineV2);

  public:
    SoWWWInlineV2();
    static void initClass();

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoWWWInlineV2();
};

#endif
