#include "panoscope/PropertyInsertion.h"

#include "panoscope/SelectionEditing.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>

namespace {

// The kit at the path's end, when the path ends at a node kit, and its
// part (made when missing; `created` says so); null when the kit has no
// such part.
SoBaseKit *kitPart(SoPath *path, const char *part, SoNode *&node, bool &created) {
    node = nullptr;
    created = false;
    SoNode *tail = static_cast<SoFullPath *>(path)->getTail();
    if (!tail->isOfType(SoBaseKit::getClassTypeId()))
        return nullptr;
    SoBaseKit *kit = static_cast<SoBaseKit *>(tail);
    node = kit->getPart(part, FALSE);
    if (!node) {
        node = kit->getPart(part, TRUE);
        created = node != nullptr;
    }
    return node ? kit : nullptr;
}

void ignoreAll(SoMaterial *m) {
    m->ambientColor.setIgnored(TRUE);
    m->diffuseColor.setIgnored(TRUE);
    m->specularColor.setIgnored(TRUE);
    m->emissiveColor.setIgnored(TRUE);
    m->shininess.setIgnored(TRUE);
    m->transparency.setIgnored(TRUE);
}

// Where a property of `type` governs the tail: the group that holds it and
// its index there, inserting `fresh` when no reusable one stands in the
// way; `created` tells whether `fresh` went in.
struct Placement {
    SoGroup *holder = nullptr;
    int holderDepth = -1; // index of the holder in the path
    int index = -1;
    bool created = false;
};

Placement place(SoFullPath *path, SoType type, bool (*affected)(SoNode *), SoNode *fresh) {
    Placement p;
    SoNode *tail = path->getTail();
    if (tail->isOfType(SoGroup::getClassTypeId()) && !tail->isOfType(SoSwitch::getClassTypeId())) {
        SoGroup *group = static_cast<SoGroup *>(tail);
        p.holder = group;
        p.holderDepth = path->getLength() - 1;
        int i = 0;
        for (; i < group->getNumChildren(); i++) {
            SoNode *child = group->getChild(i);
            if (child->isOfType(type)) {
                p.index = i;
                return p;
            }
            if (affected(child))
                break;
        }
        group->insertChild(fresh, i);
        p.index = i;
        p.created = true;
        return p;
    }
    if (path->getLength() < 2 || !path->getNodeFromTail(1)->isOfType(SoGroup::getClassTypeId()))
        return p;
    SoGroup *parent = static_cast<SoGroup *>(path->getNodeFromTail(1));
    int at = path->getIndexFromTail(0);
    p.holder = parent;
    p.holderDepth = path->getLength() - 2;
    for (int i = at; i >= 0; i--) {
        SoNode *child = parent->getChild(i);
        if (child->isOfType(type)) {
            p.index = i;
            return p;
        }
        if (i != at && affected(child))
            break;
    }
    parent->insertChild(fresh, at);
    p.index = at;
    p.created = true;
    return p;
}

// The path down to the holder, with the property's index appended.
SoPath *pathTo(SoFullPath *path, const Placement &p) {
    SoPath *result = path->copy(0, p.holderDepth + 1);
    result->append(p.index);
    return result;
}

SoCallbackAction::Response fillIgnoredFields(void *data, SoCallbackAction *action, const SoNode *) {
    SoMaterial *m = static_cast<SoMaterial *>(data);
    SbColor ambient, diffuse, specular, emission;
    float shininess, transparency;
    action->getMaterial(ambient, diffuse, specular, emission, shininess, transparency, 0);
    if (m->ambientColor.isIgnored())
        m->ambientColor.set1Value(0, ambient);
    if (m->diffuseColor.isIgnored())
        m->diffuseColor.set1Value(0, diffuse);
    if (m->specularColor.isIgnored())
        m->specularColor.set1Value(0, specular);
    if (m->emissiveColor.isIgnored())
        m->emissiveColor.set1Value(0, emission);
    if (m->shininess.isIgnored())
        m->shininess.set1Value(0, shininess);
    if (m->transparency.isIgnored())
        m->transparency.set1Value(0, transparency);
    return SoCallbackAction::ABORT;
}

// The box of what is drawn after the transform, under the nearest
// separator above it, taken back into the transform's own space.
void centreOnWhatItAffects(SoFullPath *path, const SbViewportRegion &viewport) {
    int end = path->getLength() - 1;
    while (end > 0 && !path->getNode(end)->isOfType(SoSeparator::getClassTypeId()))
        end--;
    SoPath *scope = path->copy(0, end + 1);
    scope->ref();
    SoGetBoundingBoxAction box(viewport);
    box.setResetPath(path, TRUE, SoGetBoundingBoxAction::BBOX);
    box.apply(scope);
    SbBox3f bounds = box.getBoundingBox();
    SbVec3f centre = bounds.isEmpty() ? SbVec3f(0, 0, 0) : bounds.getCenter();
    SoGetMatrixAction matrix(viewport);
    matrix.apply(path);
    SbVec3f local;
    matrix.getInverse().multVecMatrix(centre, local);
    static_cast<SoTransform *>(path->getTail())->center = local;
    scope->unref();
}

} // namespace

bool isAffectedByMaterial(SoNode *node) {
    return node->isOfType(SoGroup::getClassTypeId()) || node->isOfType(SoShape::getClassTypeId());
}

bool isAffectedByTransform(SoNode *node) {
    return isAffectedByMaterial(node) || node->isOfType(SoCamera::getClassTypeId()) ||
           node->isOfType(SoLight::getClassTypeId());
}

namespace {

// A copy of the path (referenced) down to the object it selects: the
// groups of a node kit that a pick runs into belong to the kit, and what
// goes in there is lost when the kit is saved.
SoPath *toObject(SoPath *path) {
    SoPath *object = static_cast<SoFullPath *>(path)->copy(0, objectDepth(path) + 1);
    object->ref();
    return object;
}

SoMaterial *materialOf(SoPath *path) {
    SoFullPath *full = static_cast<SoFullPath *>(path);
    SoMaterial *material = nullptr;
    SoPath *toMaterial = nullptr;
    SoNode *part = nullptr;
    bool partCreated = false;
    if (SoBaseKit *kit = kitPart(path, "material", part, partCreated)) {
        material = static_cast<SoMaterial *>(part);
        if (partCreated)
            ignoreAll(material);
        toMaterial = kit->createPathToPart("material", TRUE, path);
    } else {
        SoMaterial *fresh = new SoMaterial;
        fresh->ref();
        ignoreAll(fresh);
        Placement p = place(full, SoMaterial::getClassTypeId(), isAffectedByMaterial, fresh);
        fresh->unref();
        if (!p.holder)
            return nullptr;
        material = static_cast<SoMaterial *>(p.holder->getChild(p.index));
        toMaterial = pathTo(full, p);
    }
    bool anyIgnored = material->ambientColor.isIgnored() || material->diffuseColor.isIgnored() ||
                      material->specularColor.isIgnored() || material->emissiveColor.isIgnored() ||
                      material->shininess.isIgnored() || material->transparency.isIgnored();
    if (toMaterial) {
        toMaterial->ref();
        if (anyIgnored) {
            SoCallbackAction action;
            action.addPreTailCallback(fillIgnoredFields, material);
            action.apply(toMaterial);
        }
        toMaterial->unref();
    }
    return material;
}

SoPath *transformOf(SoPath *path, const SbViewportRegion &viewport) {
    SoFullPath *full = static_cast<SoFullPath *>(path);
    SoPath *result = nullptr;
    bool created = false;
    SoNode *part = nullptr;
    if (SoBaseKit *kit = kitPart(path, "transform", part, created)) {
        result = kit->createPathToPart("transform", TRUE, path);
    } else {
        SoTransform *fresh = new SoTransform;
        fresh->ref();
        Placement p = place(full, SoTransform::getClassTypeId(), isAffectedByTransform, fresh);
        fresh->unref();
        if (!p.holder)
            return nullptr;
        created = p.created;
        result = pathTo(full, p);
    }
    if (!result)
        return nullptr;
    if (created) {
        result->ref();
        centreOnWhatItAffects(static_cast<SoFullPath *>(result), viewport);
        // The actions that held the path have gone: it is the caller's now.
        result->unrefNoDelete();
    }
    return result;
}

} // namespace

SoMaterial *findMaterialForAttach(SoPath *path) {
    if (!path || static_cast<SoFullPath *>(path)->getLength() == 0)
        return nullptr;
    SoPath *object = toObject(path);
    SoMaterial *material = materialOf(object);
    object->unref();
    return material;
}

SoPath *findTransformForAttach(SoPath *path, const SbViewportRegion &viewport) {
    if (!path || static_cast<SoFullPath *>(path)->getLength() == 0)
        return nullptr;
    SoPath *object = toObject(path);
    SoPath *transform = transformOf(object, viewport); // a path of its own
    object->unref();
    return transform;
}
