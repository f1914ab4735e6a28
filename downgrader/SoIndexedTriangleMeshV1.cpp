/*
 * Carries a strip set's index lists over to a version-1.0 mesh and keeps its vertex property
 * beside them. downgrade() takes a reference on the property, write() hands it to
 * writeAfterOwnProperty() along with the mesh's own write, and the destructor releases it.
 */
#include "SoIndexedTriangleMeshV1.h"

#include "OwnPropertyWriter.h"

#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <Inventor/nodes/SoIndexedTriangleStripSet.h>

SO_NODE_SOURCE(SoIndexedTriangleMeshV1);

void SoIndexedTriangleMeshV1::initClass() {
    SO__NODE_INIT_CLASS(SoIndexedTriangleMeshV1, "IndexedTriangleMesh", SoNode);
}

SoIndexedTriangleMeshV1::SoIndexedTriangleMeshV1() {
    SO_NODE_CONSTRUCTOR(SoIndexedTriangleMeshV1);
    SO_NODE_ADD_FIELD(coordIndex, (-1));
    SO_NODE_ADD_FIELD(materialIndex, (-1));
    SO_NODE_ADD_FIELD(normalIndex, (-1));
    SO_NODE_ADD_FIELD(textureCoordIndex, (-1));
    isBuiltIn = TRUE;
}

SoIndexedTriangleMeshV1::~SoIndexedTriangleMeshV1() {
    if (ownProperty != NULL)
        ownProperty->unref();
}

void SoIndexedTriangleMeshV1::write(SoWriteAction *action) {
    if (ownProperty == NULL)
        SoNode::write(action);
    else
        writeAfterOwnProperty(action, this, ownProperty, true, [&] { SoNode::write(action); });
}

static void copyIndices(SoMFInt32 &target, const SoMFInt32 &source) {
    // A default or empty source list leaves the target at its default, a single -1.
    if (!source.isDefault() && source.getNum() > 0)
        target.setValues(0, source.getNum(), source.getValues(0));
    if (source.isIgnored())
        target.setIgnored(TRUE);
}

SoNode *SoIndexedTriangleMeshV1::downgrade(SoIndexedTriangleStripSet *source) {
    // Both forms end each strip with -1, so the lists carry over unchanged.
    SoIndexedTriangleMeshV1 *mesh = new SoIndexedTriangleMeshV1;
    copyIndices(mesh->coordIndex, source->coordIndex);
    copyIndices(mesh->materialIndex, source->materialIndex);
    copyIndices(mesh->normalIndex, source->normalIndex);
    copyIndices(mesh->textureCoordIndex, source->textureCoordIndex);

    SoNode *property = source->vertexProperty.getValue();
    // Without a usable vertex property the mesh stands alone, and write() takes its plain branch.
    if (source->vertexProperty.isDefault() || property == NULL ||
        !property->isOfType(SoVertexProperty::getClassTypeId()))
        return mesh;
    mesh->ownProperty = static_cast<SoVertexProperty *>(property);
    // The mesh needs its own reference: it is written later, when the strip set may already be
    // gone. The destructor's unref() matches this one.
    mesh->ownProperty->ref();
    return mesh;
}
