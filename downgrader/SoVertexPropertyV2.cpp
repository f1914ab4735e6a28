#include "SoVertexPropertyV2.h"

#include "SoPackedColorV2.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>

SO_NODE_SOURCE(SoVertexPropertyV2);

void SoVertexPropertyV2::initClass() {
    SO__NODE_INIT_CLASS(SoVertexPropertyV2, "VertexProperty", SoVertexProperty);
    SoType::overrideType(SoVertexProperty::getClassTypeId(), &SoVertexPropertyV2::createInstance);
}

SoVertexPropertyV2::SoVertexPropertyV2() {
    SO_NODE_CONSTRUCTOR(SoVertexPropertyV2);
    SO_NODE_ADD_FIELD(alternateRep, (NULL));
}

SoVertexPropertyV2::~SoVertexPropertyV2() {}

SoNode *SoVertexPropertyV2::convert(SoVertexProperty *property) {
    SoGroup *group = new SoGroup;
    if (property->vertex.getNum() > 0) {
        SoCoordinate3 *coords = new SoCoordinate3;
        coords->point.copyFrom(property->vertex);
        group->addChild(coords);
    }
    if (property->normal.getNum() > 0) {
        SoNormal *normals = new SoNormal;
        normals->vector.copyFrom(property->normal);
        group->addChild(normals);
    }
    if (property->orderedRGBA.getNum() > 0) {
        // Its colours are written in "rgba", which every older reader takes.
        SoPackedColorV2 *colors = new SoPackedColorV2;
        colors->orderedRGBA.copyFrom(property->orderedRGBA);
        group->addChild(colors);
    }
    if (property->texCoord.getNum() > 0) {
        SoTextureCoordinate2 *texCoords = new SoTextureCoordinate2;
        texCoords->point.copyFrom(property->texCoord);
        group->addChild(texCoords);
    }
    if (!property->normalBinding.isDefault()) {
        SoNormalBinding *binding = new SoNormalBinding;
        binding->value.copyFrom(property->normalBinding);
        group->addChild(binding);
    }
    if (!property->materialBinding.isDefault()) {
        SoMaterialBinding *binding = new SoMaterialBinding;
        binding->value.copyFrom(property->materialBinding);
        group->addChild(binding);
    }
    return group;
}

void SoVertexPropertyV2::write(SoWriteAction *action) {
    // The alternate representation is made as the node is written and let
    // go right after, so that a large scene never holds a second copy of
    // all its vertex properties at once. The writer still counts its nodes
    // first, as it counted the scene's.
    SoOutput *out = action->getOutput();
    if (out->getStage() != SoOutput::WRITE || !alternateRep.isDefault()) {
        SoNode::write(action);
        return;
    }
    SoNode *alternate = convert(this);
    alternate->ref();
    // A writer of its own: this one may be inside another nested write.
    SoWriteAction counter(out);
    out->setStage(SoOutput::COUNT_REFS);
    counter.continueToApply(alternate);
    out->setStage(SoOutput::WRITE);
    alternateRep = alternate;
    alternate->unref();
    SoField *own[] = {&vertex, &normal, &orderedRGBA, &texCoord, &normalBinding, &materialBinding};
    SbBool wasDefault[6];
    for (int i = 0; i < 6; i++) {
        wasDefault[i] = own[i]->isDefault();
        own[i]->setDefault(TRUE);
    }
    SoNode::write(action);
    for (int i = 0; i < 6; i++)
        own[i]->setDefault(wasDefault[i]);
    alternateRep.setValue(NULL);
    alternateRep.setDefault(TRUE);
}
