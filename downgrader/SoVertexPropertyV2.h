#ifndef DOWNGRADER_SO_VERTEX_PROPERTY_V2_H
#define DOWNGRADER_SO_VERTEX_PROPERTY_V2_H

// Stands in for VertexProperty, which version 2.0 lacks: written as an
// unknown class whose alternate representation is a group of the separate
// coordinate, normal, colour, texture-coordinate and binding nodes.

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoVertexProperty.h>

class SoVertexPropertyV2 : public SoVertexProperty {
    SO_NODE_HEADER(SoVertexPropertyV2);

  public:
    SoSFNode alternateRep;

    SoVertexPropertyV2();
    static void initClass();

    // A new group of separate property nodes carrying the same values.
    static SoNode *convert(SoVertexProperty *property);

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoVertexPropertyV2();
};

#endif
