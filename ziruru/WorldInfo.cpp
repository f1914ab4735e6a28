#include "ziruru/WorldInfo.h"

#include "ziruru/GeneralizedCylinder.h"
#include "platform/KitSearch.h"

#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodekits/SoWrapperKit.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransform.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

GeneralizedCylinder *tailZiruru(SoPath *path) {
    if (!path || path->getLength() == 0)
        return nullptr;
    SoNode *tail = static_cast<SoFullPath *>(path)->getTail();
    return tail->isOfType(GeneralizedCylinder::getClassTypeId()) ? static_cast<GeneralizedCylinder *>(tail)
                                                                 : nullptr;
}

// The full path of the image a relative texture name was read from, found
// the way the toolkit finds it (the input's folders, the working one first);
// empty when it is not found there.
std::string imagePathOf(const char *name) {
    const SbStringList &folders = SoInput::getDirectories();
    for (int i = 0; i < folders.getLength(); i++) {
        const std::string place = std::string(folders[i]->getString()) + "/" + name;
        char full[PATH_MAX];
        if (access(place.c_str(), R_OK) == 0 && realpath(place.c_str(), full))
            return full;
    }
    return "";
}

// A plain file is read by other programs from other folders: each texture
// named relative to ziruru's folder is replaced by a copy naming the image by
// its full path. The textures themselves may be shared with the live scene
// and are left as they are.
void anchorTextureNames(SoSeparator *copy) {
    SoSearchAction search;
    search.setType(SoTexture2::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(copy);
    std::map<SoTexture2 *, SoTexture2 *> anchored;
    const SoPathList &paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); i++) {
        const SoFullPath *path = static_cast<const SoFullPath *>(paths[i]);
        SoTexture2 *texture = static_cast<SoTexture2 *>(path->getTail());
        SoNode *parent = path->getLength() >= 2 ? path->getNode(path->getLength() - 2) : nullptr;
        const char *name = texture->filename.getValue().getString();
        if (!parent || !parent->isOfType(SoGroup::getClassTypeId()) || name[0] == '\0' || name[0] == '/')
            continue;
        SoTexture2 *&replacement = anchored[texture];
        if (!replacement) {
            const std::string full = imagePathOf(name);
            if (full.empty())
                continue;
            replacement = static_cast<SoTexture2 *>(texture->copy());
            replacement->filename = full.c_str();
        }
        SoGroup *group = static_cast<SoGroup *>(parent);
        const int at = group->findChild(texture);
        if (at >= 0)
            group->replaceChild(at, replacement);
    }
}

} // namespace

WorldInfo::WorldInfo()
    : root(new SoSeparator), selection(new SoSelection), scene(nullptr), currentZiruru(nullptr),
      manipType(SoTransform::getClassTypeId()) {
    root->ref();
    root->addChild(selection);
    // The selection's children are the saved scene; every edit acts on them.
    selection->addSelectionCallback(selectionCB, this);
    selection->addDeselectionCallback(deselectionCB, this);
    selection->setPickFilterCallback(pickFilterCB, this, TRUE);
    setScene(nullptr);
}

WorldInfo::~WorldInfo() {
    // Selected paths hold the selection node itself: let them go first, or
    // the selection and the scene under it would outlive the document.
    selection->deselectAll();
    root->unref();
    deletedZirurus.truncate(0);
}

void WorldInfo::setScene(SoSeparator *newScene) {
    if (newScene && newScene == scene)
        return;
    selection->deselectAll();
    if (!newScene)
        newScene = new SoSeparator;
    if (scene)
        selection->replaceChild(scene, newScene);
    else
        selection->insertChild(newScene, 0);
    scene = newScene;
    setFirstZiruruCurrent();
    if (onSceneChanged)
        onSceneChanged();
}

bool WorldInfo::isSceneEmpty() const { return !scene || scene->getNumChildren() == 0; }

void WorldInfo::addZiruru(GeneralizedCylinder *ziruru) {
    if (ziruru)
        scene->addChild(ziruru);
}

void WorldInfo::select(GeneralizedCylinder *ziruru) {
    selection->deselectAll();
    SoSearchAction search;
    search.setNode(ziruru);
    search.apply(selection);
    if (search.getPath())
        selection->select(search.getPath());
    setCurrentZiruru(ziruru);
}

GeneralizedCylinder *WorldInfo::addNewZiruru() {
    GeneralizedCylinder *ziruru = new GeneralizedCylinder;
    addZiruru(ziruru);
    select(ziruru);
    return ziruru;
}

void WorldInfo::deleteZiruru(GeneralizedCylinder *ziruru) {
    if (!ziruru)
        return;
    SoPath *path = nullptr;
    for (int i = 0; i < selection->getNumSelected() && !path; i++)
        if (tailZiruru(selection->getPath(i)) == ziruru)
            path = selection->getPath(i);
    SoSearchAction search;
    if (path) {
        path->ref();
        selection->deselect(path);
    } else {
        search.setNode(ziruru);
        platform::searchIntoKits(search, selection);
        path = search.getPath();
        if (!path)
            return;
        path->ref();
    }
    SoFullPath *full = static_cast<SoFullPath *>(path);
    ziruru->ref();
    bool removed = false;
    // A ziruru inside a node kit leaves through the kit's part.
    for (int i = full->getLength() - 2; i >= 0 && !removed; i--) {
        SoNode *node = full->getNode(i);
        if (node->isOfType(SoBaseKit::getClassTypeId())) {
            SoBaseKit *kit = static_cast<SoBaseKit *>(node);
            SbString partName = kit->getPartString(ziruru);
            if (partName.getLength() > 0)
                kit->setPart(partName, nullptr);
            removed = true;
        }
    }
    // By its place in the path: a ziruru used twice in a group leaves where
    // it was picked, not where it is first.
    const int last = full->getLength() - 1;
    if (!removed && last >= 1 && full->getNode(last - 1)->isOfType(SoGroup::getClassTypeId()))
        static_cast<SoGroup *>(full->getNode(last - 1))->removeChild(full->getIndex(last));
    ziruru->unrefNoDelete();
    path->unref();
}

void WorldInfo::deleteCurrentZiruru() {
    if (!currentZiruru)
        return;
    GeneralizedCylinder *ziruru = currentZiruru;
    ziruru->ref();
    deleteZiruru(ziruru);
    deletedZirurus.append(ziruru);
    ziruru->unref();
    currentZiruru = nullptr;
}

GeneralizedCylinder *WorldInfo::undeleteZiruru() {
    const int n = deletedZirurus.getLength();
    if (n == 0)
        return nullptr;
    GeneralizedCylinder *ziruru = static_cast<GeneralizedCylinder *>(deletedZirurus[n - 1]);
    scene->addChild(ziruru);
    deletedZirurus.remove(n - 1);
    select(ziruru);
    return ziruru;
}

GeneralizedCylinder *WorldInfo::setFirstZiruruCurrent() {
    currentZiruru = nullptr;
    if (!scene)
        return nullptr;
    SoSearchAction search;
    search.setType(GeneralizedCylinder::getClassTypeId());
    search.apply(scene);
    GeneralizedCylinder *first = tailZiruru(search.getPath());
    if (first)
        select(first);
    return first;
}

void WorldInfo::setCurrentZiruru(GeneralizedCylinder *ziruru) {
    currentZiruru = ziruru;
    if (ziruru)
        ziruru->changeTransformType(manipType);
}

void WorldInfo::setManipType(SoType type) {
    if (type == manipType || !type.isDerivedFrom(SoTransform::getClassTypeId()))
        return;
    manipType = type;
    for (int i = 0; i < selection->getNumSelected(); i++)
        if (GeneralizedCylinder *ziruru = tailZiruru(selection->getPath(i)))
            ziruru->changeTransformType(type);
}

void WorldInfo::withoutManipulators(const std::function<void()> &use) {
    const SoType manip = manipType;
    setManipType(SoTransform::getClassTypeId());
    use();
    setManipType(manip);
}

SoSeparator *WorldInfo::getVanillaSceneCopy() {
    SoSeparator *copy = static_cast<SoSeparator *>(scene->copy(FALSE));
    copy->ref();
    replaceKitsByVanilla(copy);
    anchorTextureNames(copy);
    copy->unrefNoDelete();
    return copy;
}

void WorldInfo::replaceKitsByVanilla(SoSeparator *copy) {
    // Zirurus held inside kits (in a ziruru's child list, or as a kit's
    // part) are reached only with the search going into kits' parts.
    SoSearchAction search;
    search.setType(GeneralizedCylinder::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    platform::searchIntoKits(search, copy);

    // Where each one is held, taken before anything is replaced: replacing a
    // node cuts short every path through it, those to zirurus inside it too.
    struct Place {
        GeneralizedCylinder *kit;
        SoGroup *parent;
        SoBaseKit *owner;        // the kit whose own part it is, else null
        SbName part;             // that part's name
        SoNodeKitListPart *list; // the kit list it is an entry of, else null
    };
    std::vector<Place> places;
    SoNodeList held; // keeps every node of a place while the places change
    const SoPathList &paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); i++) {
        const SoFullPath *path = static_cast<const SoFullPath *>(paths[i]);
        const int length = path->getLength();
        SoNode *parent = length >= 2 ? path->getNode(length - 2) : nullptr;
        if (!parent || !parent->isOfType(SoGroup::getClassTypeId())) {
            fprintf(stderr, "Error converting scene to vanilla. Found a \n");
            fprintf(stderr, "non-group parent of the generalized cyliinder\n");
            break;
        }
        Place place{static_cast<GeneralizedCylinder *>(path->getTail()), static_cast<SoGroup *>(parent), nullptr, "",
                    nullptr};
        SoNode *aboveParent = length >= 3 ? path->getNode(length - 3) : nullptr;
        if (aboveParent && aboveParent->isOfType(SoNodeKitListPart::getClassTypeId()))
            place.list = static_cast<SoNodeKitListPart *>(aboveParent);
        else
            // A kit's own part is put in through the kit, which keeps its
            // part fields, the ones it writes.
            for (int j = length - 2; j >= 0; j--)
                if (path->getNode(j)->isOfType(SoBaseKit::getClassTypeId())) {
                    SoBaseKit *kit = static_cast<SoBaseKit *>(path->getNode(j));
                    const SbString name = kit->getPartString(place.kit);
                    if (name.getLength() > 0 && strchr(name.getString(), '.') == nullptr) {
                        place.owner = kit;
                        place.part = name.getString();
                    }
                    break;
                }
        places.push_back(place);
        held.append(place.kit);
        held.append(place.parent);
        if (place.owner)
            held.append(place.owner);
    }

    // A ziruru used in several places gets one plain version, used as often.
    std::map<GeneralizedCylinder *, SoSeparator *> plainVersions;
    std::map<GeneralizedCylinder *, SoWrapperKit *> wrapped;
    SoNodeList made;
    for (auto place = places.begin(); place != places.end(); ++place) {
        const bool stillThere = place->owner ? place->owner->getPart(place->part, FALSE) == place->kit
                                             : place->parent->findChild(place->kit) >= 0;
        if (!stillThere) // already replaced through a group used in several places
            continue;
        SoSeparator *&version = plainVersions[place->kit];
        if (!version) {
            version = place->kit->makeVanillaVersion();
            made.append(version);
        }
        // Kit lists and kit parts that take no separator (a separator kit's
        // child list takes kits only, and drops anything else as it is read)
        // get the plain version inside a wrapper kit, one of the toolkit's.
        bool takesSeparator = true;
        if (place->list)
            takesSeparator = place->list->isChildPermitted(version);
        else if (place->owner)
            takesSeparator =
                SoSeparator::getClassTypeId().isDerivedFrom(place->owner->getNodekitCatalog()->getType(place->part));
        SoNode *replacement = version;
        if (!takesSeparator) {
            SoWrapperKit *&wrapper = wrapped[place->kit];
            if (!wrapper) {
                wrapper = new SoWrapperKit;
                wrapper->setPart("contents", version);
                made.append(wrapper);
            }
            replacement = wrapper;
        }
        if (place->owner)
            place->owner->setPart(place->part, replacement);
        else
            place->parent->replaceChild(place->kit, replacement);
    }
}

void WorldInfo::selectionCB(void *data, SoPath *path) {
    if (GeneralizedCylinder *ziruru = tailZiruru(path))
        static_cast<WorldInfo *>(data)->setCurrentZiruru(ziruru);
}

void WorldInfo::deselectionCB(void *, SoPath *path) {
    // A ziruru shows its manipulator only while selected.
    if (GeneralizedCylinder *ziruru = tailZiruru(path))
        ziruru->changeTransformType(SoTransform::getClassTypeId());
}

SoPath *WorldInfo::pickFilterCB(void *, const SoPickedPoint *picked) {
    SoFullPath *path = static_cast<SoFullPath *>(picked->getPath()->copy());
    path->ref();
    while (path->getLength() > 1 && !path->getTail()->isOfType(GeneralizedCylinder::getClassTypeId()) &&
           !path->getTail()->isOfType(SoSelection::getClassTypeId()))
        path->truncate(path->getLength() - 1);
    if (path->getLength() <= 1) {
        path->unref();
        return nullptr;
    }
    path->unrefNoDelete();
    return path;
}
