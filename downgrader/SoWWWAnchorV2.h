#ifndef DOWNGRADER_SO_WWW_ANCHOR_V2_H
#define DOWNGRADER_SO_WWW_ANCHOR_V2_H

// Stands in for WWWAnchor, which version 2.0 lacks: written as an unknown
// class whose alternate representation is a separator sharing its children.

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoWWWAnchor.h>

class SoWWWAnchorV2 : public SoWWWAnchor {
    SO_NODE_HEADER(SoWWWAnchorV2);

  public:
    SoSFNode alternateRep;

    SoWWWAnchorV2();
    static void initClass();

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoWWWAnchorV2();
};

#endif
