#include "platform/SceneStandIns.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/SoLists.h>
#include <Inventor/manips/SoDirectionalLightManip.h>
#include <Inventor/manips/SoPointLightManip.h>
#include <Inventor/manips/SoSpotLightManip.h>
#include <Inventor/manips/SoTransformManip.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoTransform.h>

#include <map>

namespace platform {

namespace {

// Puts the stand-in where the path's tail is; false where it cannot go.
bool putInPlace(const SoFullPath *path, SoNode *standIn) {
    SoNode *node = path->getTail();
    // A kit keeps its own record of its parts: a part is set through the
    // nearest kit above it, which knows it by name.
    for (int k = 1; k < path->getLength(); k++) {
        SoNode *above = path->getNodeFromTail(k);
        if (!above->isOfType(SoBaseKit::getClassTypeId()))
            continue;
        SoBaseKit *kit = static_cast<SoBaseKit *>(above);
        const SbString part = kit->getPartString(node);
        if (part.getLength() > 0)
            return kit->setPart(part.getString(), standIn);
        break;
    }
    SoNode *parent = path->getNodeFromTail(1);
    if (!parent->isOfType(SoGroup::getClassTypeId()))
        return false;
    SoGroup *group = static_cast<SoGroup *>(parent);
    const int index = path->getIndexFromTail(0);
    if (index >= group->getNumChildren() || group->getChild(index) != node)
        return false;
    group->replaceChild(index, standIn);
    return true;
}

// The values of the fields both have, by name.
void copyFieldValues(SoFieldContainer *to, SoFieldContainer *from) {
    SoFieldList fields;
    to->getFields(fields);
    for (int i = 0; i < fields.getLength(); i++) {
        SbName name;
        to->getFieldName(fields[i], name);
        if (SoField *source = from->getField(name))
            // Fields left at their defaults stay so, and are not written.
            if (source->getTypeId() == fields[i]->getTypeId() && !source->isDefault())
                fields[i]->copyFrom(*source);
    }
}

// A node of the plain type with the editor's values and name.
SoNode *plainNode(SoNode *editor, SoNode *plain) {
    copyFieldValues(plain, editor);
    plain->setName(editor->getName());
    return plain;
}

bool insideAnEditor(const SoFullPath *path) {
    for (int k = 1; k < path->getLength(); k++) {
        SoNode *above = path->getNodeFromTail(k);
        if (above->isOfType(SoDragger::getClassTypeId()) || above->isOfType(SoTransformManip::getClassTypeId()) ||
            above->isOfType(SoDirectionalLightManip::getClassTypeId()) ||
            above->isOfType(SoPointLightManip::getClassTypeId()) || above->isOfType(SoSpotLightManip::getClassTypeId()))
            return true;
    }
    return false;
}

} // namespace

int replaceNodes(SoGroup *group, SoType type, const StandInMaker &standIn) {
    const SbBool searchingKits = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setType(type);
    search.setInterest(SoSearchAction::ALL);
    search.apply(group);
    SoBaseKit::setSearchingChildren(searchingKits);
    SoPathList paths = search.getPaths(); // a copy: the graph changes below
    std::map<SoNode *, SoNode *> standIns;
    int replaced = 0;
    // Last found first: a node inside another is replaced before the outer
    // one's children go over to its stand-in.
    for (int i = paths.getLength() - 1; i >= 0; i--) {
        const SoFullPath *path = static_cast<const SoFullPath *>(paths[i]);
        if (path->getLength() < 2)
            continue;
        SoNode *node = path->getTail();
        // Paths follow the changes made to the groups on them: one that ran
        // through a node inside a replaced one may end in a stand-in now.
        if (!node->isOfType(type))
            continue;
        auto made = standIns.find(node);
        if (made == standIns.end()) {
            SoNode *in = standIn(node, path);
            if (in)
                in->ref();
            made = standIns.emplace(node, in).first;
        }
        if (!made->second)
            continue;
        // Only this function holds a stand-in not yet put in place.
        const bool first = made->second->getRefCount() == 1;
        if (putInPlace(path, made->second) && first)
            replaced++;
    }
    for (auto &made : standIns)
        if (made.second)
            made.second->unref();
    return replaced;
}

SoSeparator *plainSeparator(SoSeparator *node, int first) {
    SoSeparator *separator = new SoSeparator;
    separator->setName(node->getName());
    copyFieldValues(separator, node);
    for (int c = first; c < node->getNumChildren(); c++)
        separator->addChild(node->getChild(c));
    return separator;
}

int replaceToolkitEditors(SoGroup *group) {
    struct Plain {
        SoType editor;
        std::function<SoNode *()> make;
    };
    const Plain plains[] = {
        {SoTransformManip::getClassTypeId(), [] { return new SoTransform; }},
        {SoDirectionalLightManip::getClassTypeId(), [] { return new SoDirectionalLight; }},
        {SoPointLightManip::getClassTypeId(), [] { return new SoPointLight; }},
        {SoSpotLightManip::getClassTypeId(), [] { return new SoSpotLight; }},
    };
    int replaced = 0;
    for (const Plain &plain : plains)
        replaced += replaceNodes(group, plain.editor, [&](SoNode *editor, const SoFullPath *path) -> SoNode * {
            return insideAnEditor(path) ? nullptr : plainNode(editor, plain.make());
        });
    // The draggers a manipulator held went with it; what is left stands in
    // the scene on its own.
    replaced += replaceNodes(group, SoDragger::getClassTypeId(), [](SoNode *dragger, const SoFullPath *path) -> SoNode * {
        if (insideAnEditor(path))
            return nullptr;
        SoSeparator *empty = new SoSeparator;
        empty->setName(dragger->getName());
        return empty;
    });
    return replaced;
}

} // namespace platform
