#ifndef DOWNGRADER_SO_INDEXED_TRIANGLE_MESH_V1_H
#define DOWNGRADER_SO_INDEXED_TRIANGLE_MESH_V1_H

// The version-1.0 name and form of IndexedTriangleStripSet, for writing only.

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/nodes/SoSubNode.h>

class SoIndexedTriangleStripSet;

class SoIndexedTriangleMeshV1 : public SoNode {
    SO_NODE_HEADER(SoIndexedTriangleMeshV1);

  public:
    SoMFInt32 coordIndex;
    SoMFInt32 materialIndex;
    SoMFInt32 normalIndex;
    SoMFInt32 textureCoordIndex;

    SoIndexedTriangleMeshV1();
    static void initClass();

    // The mesh; the strip set's own properties are written in front of it,
    // both in a separator.
    static SoNode *downgrade(SoIndexedTriangleStripSet *source);

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoIndexedTriangleMeshV1();

  private:
    class SoVertexProperty *ownProperty = NULL;
};

#endif
