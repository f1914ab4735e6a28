#include "workspace/WorldInfo.h"

#include "pieces/Axle.h"
#include "pieces/MechPiece.h"
#include "pieces/ResourceLooks.h"
#include "workspace/Shadow.h"
#include "workspace/ShadowKit.h"
#include "workspace/TableTop.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The pieces (axles, bars) that are parts of a kit, at any depth.
template <class Visit>
void forEachPiecePart(MechPiece *kit, Visit visit) {
    const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
    for (int i = 1; i < catalog->getNumEntries(); i++) {
        SoField *field = kit->getField(catalog->getName(i));
        if (!field || !field->isOfType(SoSFNode::getClassTypeId()))
            continue;
        SoNode *part = static_cast<SoSFNode *>(field)->getValue();
        if (part && part->isOfType(MechPiece::getClassTypeId()))
            visit(catalog->getName(i), static_cast<MechPiece *>(part));
    }
}

// A new part of the shared one's kind holding its values; the parts inside
// it are the new one's own.
MechPiece *ownCopyOf(MechPiece *shared) {
    MechPiece *fresh = static_cast<MechPiece *>(shared->getTypeId().createInstance());
    const SoNodekitCatalog *catalog = shared->getNodekitCatalog();
    SoFieldList fields;
    shared->getFields(fields);
    for (int i = 0; i < fields.getLength(); i++) {
        SbName name;
        shared->getFieldName(fields[i], name);
        SoField *mine = catalog->getPartNumber(name) < 0 ? fresh->getField(name) : nullptr;
        if (mine)
            mine->copyFrom(*fields[i]);
    }
    return fresh;
}

// The parts met inside one piece so far, with the name each was met under.
using PartsSeen = std::unordered_map<SoNode *, SbName>;

// Gives every kit inside `kit` that holds a part already taken by another
// piece, or a part the piece holds already in another place (both halves
// of a double piece one node), a copy of its own, re-wiring that kit
// around the change.
void unshareParts(MechPiece *kit, const std::unordered_set<SoNode *> &taken, PartsSeen &seen, const char *pieceName) {
    std::vector<std::pair<SbName, MechPiece *>> shared;
    forEachPiecePart(kit, [&](const SbName &name, MechPiece *part) {
        if (taken.count(part) || seen.count(part))
            shared.push_back({name, part});
        else if (seen.emplace(part, name).second)
            unshareParts(part, taken, seen, pieceName);
    });
    if (shared.empty())
        return;
    kit->setUpConnections(FALSE, FALSE);
    for (const auto &entry : shared) {
        const char *part = entry.first.getString();
        auto first = seen.find(entry.second);
        if (first != seen.end())
            fprintf(stderr, "cogbench: a %s holds one piece as both %s and %s; %s gets a copy of its own\n", pieceName,
                    first->second.getString(), part, part);
        else
            fprintf(stderr, "cogbench: a %s shares its part %s with another piece; it gets a copy of its own\n",
                    pieceName, part);
        MechPiece *copy = ownCopyOf(entry.second);
        kit->replacePart(entry.first, copy);
        seen.emplace(copy, entry.first);
    }
    kit->setUpConnections(TRUE, FALSE);
}

bool sharesAPart(MechPiece *kit, const std::unordered_set<SoNode *> &taken, PartsSeen &seen) {
    bool found = false;
    forEachPiecePart(kit, [&](const SbName &name, MechPiece *part) {
        found = found || taken.count(part) || !seen.emplace(part, name).second || sharesAPart(part, taken, seen);
    });
    return found;
}

void takeParts(MechPiece *kit, std::unordered_set<SoNode *> &taken) {
    forEachPiecePart(kit, [&](const SbName &, MechPiece *part) {
        taken.insert(part);
        takeParts(part, taken);
    });
}

} // namespace

WorldInfo::WorldInfo() {
    defaultBounds.setBounds(-2, 0, -2, 2, 4, 2);
    sceneBounds = defaultBounds;

    worldRoot = new SoSeparator;
    worldRoot->ref();

    worldLight = new SoDirectionalLight;
    worldLight->direction.setValue(2, -1, -3);
    worldRoot->addChild(worldLight);

    shapeHints = new SoShapeHints;
    shapeHints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    shapeHints->shapeType = SoShapeHints::SOLID;
    shapeHints->faceType = SoShapeHints::CONVEX;
    worldRoot->addChild(shapeHints);

    tableSwitch = new SoSwitch;
    tableSwitch->whichChild = SO_SWITCH_ALL;
    worldRoot->addChild(tableSwitch);
    tableTop = new TableTop;
    tableSwitch->addChild(tableTop);

    pressCallback = new SoEventCallback;
    pressCallback->addEventCallback(SoMouseButtonEvent::getClassTypeId(), mousePressCB, this);
    worldRoot->addChild(pressCallback);

    sceneAndShadow = new SoSeparator;
    scene = new SoSeparator;
    sceneAndShadow->addChild(scene);
    worldRoot->addChild(sceneAndShadow);

    // The shadow falls the way the world's light shines, onto a plane just
    // above the floor.
    shadowKit = new ShadowKit;
    sceneAndShadow->addChild(shadowKit);
    shadowKit->setPart("stuff", scene);
    char shadowPart[] = "shadow";
    char planeValue[] = "projectionPlane 0 1 0 .04";
    char directionValue[] = "direction 2 -1 -3";
    shadowKit->set(shadowPart, planeValue);
    shadowKit->set(shadowPart, directionValue);
    addTableCallbacks(tableTop);

    axleList = new SbPList;
    axleOwnerList = new SbPList;
    deletedPieces = new SoNodeList;
    currentPiece = nullptr;
}

WorldInfo::~WorldInfo() {
    tickSchedule.setScene(nullptr);
    ResourceLooks::LettingGo lettingGo;
    worldRoot->unref();
    delete axleList;
    delete axleOwnerList;
    delete deletedPieces;
}

void WorldInfo::setScene(SoSeparator *newScene) {
    if (newScene && newScene == scene)
        return;
    if (!newScene)
        newScene = new SoSeparator;

    // The current piece may belong to the scene about to be released.
    currentPiece = nullptr;

    {
        // The scene replaced goes here, when its last holder lets it go.
        ResourceLooks::LettingGo lettingGo;
        if (scene) {
            int index = sceneAndShadow->findChild(scene);
            if (index >= 0)
                sceneAndShadow->replaceChild(index, newScene);
            else
                sceneAndShadow->insertChild(newScene, 0);
        } else {
            sceneAndShadow->insertChild(newScene, 0);
        }
        scene = newScene;
        tickSchedule.setScene(scene);
        if (shadowKit)
            shadowKit->setPart("stuff", scene);
    }

    badBoundsReported = false;
    calculateAxleList();
    if (isTableOn())
        sizeTableTop(isShadowOn());
}

SbBool WorldInfo::isSceneEmpty() const {
    return !scene || scene->getNumChildren() == 0;
}

SbBox3f *WorldInfo::getSceneBounds(SbBool withShadow) {
    if (!sceneAndShadow) {
        sceneBounds = defaultBounds;
        return &sceneBounds;
    }
    SoGetBoundingBoxAction bba(SbViewportRegion(0, 0));
    bba.apply(scene);
    sceneBounds = bba.getBoundingBox();
    if (sceneBounds.getMax()[0] < sceneBounds.getMin()[0]) {
        sceneBounds = defaultBounds;
        return &sceneBounds;
    }
    // The shadow is the scene's box carried along the light onto the shadow
    // plane. Measuring the drawn shadow instead would let the draggers'
    // counter-scaling undo the flattening, and give boxes metres below the
    // floor, which the legs would then stretch to.
    Shadow *shadow = nullptr;
    if (withShadow && isShadowOn()) {
        SoNode *node = shadowKit->getPart("shadow", FALSE);
        if (node && node->isOfType(Shadow::getClassTypeId()))
            shadow = static_cast<Shadow *>(node);
    }
    if (shadow) {
        const SbVec3f d = shadow->direction.getValue();
        const SbPlane plane = shadow->projectionPlane.getValue();
        const SbVec3f n = plane.getNormal();
        const float across = n.dot(d);
        if (across != 0) {
            const SbVec3f lo = sceneBounds.getMin(), hi = sceneBounds.getMax();
            SbBox3f shadowBox;
            for (int corner = 0; corner < 8; corner++) {
                const SbVec3f p(corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]);
                const float t = (plane.getDistanceFromOrigin() - n.dot(p)) / across;
                shadowBox.extendBy(p + t * d);
            }
            sceneBounds.extendBy(shadowBox);
        }
    }
    return &sceneBounds;
}

SbBool WorldInfo::getUsableSceneBounds(SbBool withShadow, SbBox3f &bounds) {
    bounds = *getSceneBounds(withShadow);
    const SbVec3f lo = bounds.getMin(), hi = bounds.getMax();
    bool finite = true;
    for (int i = 0; i < 3; i++)
        finite = finite && std::isfinite(lo[i]) && std::isfinite(hi[i]);
    const bool inReach = isWithinReach(bounds);
    if ((!finite || !inReach) && !badBoundsReported) {
        if (!finite)
            fprintf(stderr, "cogbench: the scene's bounds are not finite numbers; the table keeps its size\n");
        else
            fprintf(stderr, "cogbench: the scene reaches beyond %g units from the origin; the table keeps its size\n",
                    double(largestBound));
        badBoundsReported = true;
    }
    return finite && inReach;
}

bool WorldInfo::isWithinReach(const SbBox3f &box) {
    const SbVec3f lo = box.getMin(), hi = box.getMax();
    for (int i = 0; i < 3; i++)
        if (!(std::fabs(lo[i]) <= largestBound && std::fabs(hi[i]) <= largestBound))
            return false; // also a NaN
    return true;
}

SbBool WorldInfo::areSceneBoundsUsable() {
    SbBox3f bounds;
    return getUsableSceneBounds(isShadowOn(), bounds);
}

void WorldInfo::addPiece(SoNode *node) {
    if (!node)
        return;
    scene->addChild(node);
    if (!node->isOfType(MechPiece::getClassTypeId()))
        return;
    MechPiece *piece = static_cast<MechPiece *>(node);
    // A piece coming back that is also a part of a piece in the scene (or
    // is there already) has axles listed: the lists are made again, as
    // reading the scene would make them, rather than list an axle twice.
    SbPList *axles = piece->getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++)
        if (axleList->find((*axles)[i]) >= 0) {
            calculateAxleList();
            return;
        }
    addAxlesToList(piece);
}

std::unordered_set<void *> WorldInfo::axlesInScene() const {
    std::unordered_set<void *> axles;
    SoSearchAction search;
    search.setType(MechPiece::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(scene);
    SoPathList &paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); i++) {
        SbPList *held = static_cast<MechPiece *>(paths[i]->getTail())->getAxlePtrs();
        for (int k = 0; k < held->getLength(); k++)
            axles.insert((*held)[k]);
    }
    return axles;
}

void WorldInfo::takeOutOfWorld(MechPiece *piece) {
    // Only the axles that no piece left in the scene holds leave: a piece
    // that was also another's part (or is in the scene twice) leaves that
    // piece whole.
    const std::unordered_set<void *> staying = axlesInScene();
    SbPList *held = piece->getAxlePtrs();
    std::vector<MechPiece *> leaving;
    for (int i = 0; i < held->getLength(); i++)
        if (!staying.count((*held)[i]))
            leaving.push_back(static_cast<MechPiece *>((*held)[i]));
    // The axles that leave also leave the world, until an Undelete brings
    // them back: a drag still held when Delete was pressed goes on moving
    // the piece, and must find nothing in the scene to lock onto.
    if (int(leaving.size()) == piece->getAxlePtrs()->getLength()) {
        piece->undoAxleDependencies();
        removeAxlesFromList(piece);
        piece->setWorld(nullptr);
        return;
    }
    for (MechPiece *axle : leaving) {
        axle->undoAxleDependencies();
        axle->setWorld(nullptr);
    }
    calculateAxleList();
}

SbBool WorldInfo::deletePiece(SoNode *node) {
    if (!node || !scene)
        return FALSE;
    SoSearchAction search;
    search.setNode(node);
    search.setInterest(SoSearchAction::FIRST);
    search.apply(scene);
    SoPath *path = search.getPath();
    if (!path)
        return FALSE;
    path->ref();
    SbBool removed = FALSE;
    if (path->getLength() > 1 && path->getTail() == node) {
        SoNode *parent = path->getNodeFromTail(1);
        if (parent->isOfType(SoGroup::getClassTypeId())) {
            // The table's handles move the current piece: never one that is gone.
            if (node == currentPiece)
                currentPiece = nullptr;
            // Held while it leaves: the group may hold its last reference.
            node->ref();
            static_cast<SoGroup *>(parent)->removeChild(node);
            if (node->isOfType(MechPiece::getClassTypeId()))
                takeOutOfWorld(static_cast<MechPiece *>(node));
            node->unref();
            removed = TRUE;
        }
    }
    path->unref();
    return removed;
}

void WorldInfo::deleteCurrentPiece() {
    if (!currentPiece)
        return;
    MechPiece *piece = currentPiece;
    piece->ref();
    // Only a piece really taken out of the scene goes on the undelete stack,
    // and it stops being current, so a second Delete finds nothing to do.
    if (deletePiece(piece))
        deletedPieces->append(piece);
    currentPiece = nullptr;
    piece->unref();
}

void WorldInfo::undeletePiece() {
    int count = deletedPieces->getLength();
    if (count == 0)
        return;
    MechPiece *piece = static_cast<MechPiece *>((*deletedPieces)[count - 1]);
    piece->ref();
    bringIntoWorld(piece);
    deletedPieces->remove(count - 1);
}

void WorldInfo::bringIntoWorld(MechPiece *piece) {
    piece->setWorld(this);
    if (tableTop)
        piece->setZPlane(tableTop->activePlane.getValue());
    addPiece(piece);
    setCurrentPiece(piece);
    piece->unrefNoDelete();
}

void WorldInfo::setCurrentPiece(MechPiece *piece) {
    if (piece == currentPiece)
        return;
    currentPiece = piece;
    if (piece && isTableOn())
        tableTop->activePlane = piece->getZPlane();
}

void WorldInfo::mousePressCB(void *userData, SoEventCallback *eventCB) {
    WorldInfo *world = static_cast<WorldInfo *>(userData);
    const SoEvent *event = eventCB->getEvent();
    if (!SO_MOUSE_PRESS_EVENT(event, ANY))
        return;
    const SoPickedPoint *picked = eventCB->getPickedPoint();
    if (!picked)
        return;
    SoPath *path = picked->getPath();
    if (!path)
        return;
    // The public path ends at the outermost kit: node-kit parts are hidden.
    SoNode *tail = path->getTail();
    if (!tail || !tail->isOfType(MechPiece::getClassTypeId()))
        return;
    MechPiece *piece = static_cast<MechPiece *>(tail);
    if (piece == world->currentPiece)
        return;
    if (world->scene && path->containsNode(world->scene) &&
        (!world->shadowKit || !path->containsNode(world->shadowKit)))
        world->setCurrentPiece(piece);
}

WorldInfo::ChainUpdateHold::ChainUpdateHold(WorldInfo &w) : world(w) { world.chainHolds++; }

WorldInfo::ChainUpdateHold::~ChainUpdateHold() {
    if (--world.chainHolds == 0)
        Axle::updateChains(&world);
}

void WorldInfo::calculateAxleList() {
    ChainUpdateHold hold(*this);
    axleList->truncate(0);
    axleOwnerList->truncate(0);
    if (!scene)
        return;
    SoSearchAction search;
    search.setType(MechPiece::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(scene);
    SoPathList &paths = search.getPaths();
    // A file may give two pieces one part (DEF and USE), or one piece one
    // part twice: each piece drives its parts and registers callbacks on
    // them, so each place gets its own.
    std::unordered_set<SoNode *> taken;
    PartsSeen seen;
    for (int i = 0; i < paths.getLength(); i++) {
        MechPiece *piece = static_cast<MechPiece *>(paths[i]->getTail());
        // A piece reached again (USEd twice, or also a part of a piece
        // listed before) is the one already listed: copying its parts from
        // itself would free the axles listed for it.
        if (!taken.insert(piece).second)
            continue;
        seen.clear();
        if (sharesAPart(piece, taken, seen)) {
            seen.clear();
            piece->setUpConnections(FALSE, FALSE);
            unshareParts(piece, taken, seen, piece->getTypeId().getName().getString());
            piece->setUpConnections(TRUE, FALSE);
        }
        takeParts(piece, taken);
        piece->setWorld(this);
        addAxlesToList(piece);
    }
    // Again, now that every axle of the scene is listed.
    for (int i = 0; i < paths.getLength(); i++)
        static_cast<MechPiece *>(paths[i]->getTail())->setWorld(this);
}

void WorldInfo::addAxlesToList(MechPiece *piece) {
    SbPList *axles = piece->getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        axle->setWorld(this);
        axleList->append(axle);
        axleOwnerList->append(piece);
    }
}

void WorldInfo::removeAxlesFromList(MechPiece *piece) {
    SbPList *axles = piece->getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        int index = axleList->find((*axles)[i]);
        if (index >= 0) {
            axleList->remove(index);
            axleOwnerList->remove(index);
        }
    }
}

SbBool WorldInfo::isTableOn() const {
    return tableSwitch && tableTop && tableSwitch->whichChild.getValue() == SO_SWITCH_ALL;
}

void WorldInfo::setTableOn(SbBool on) {
    if (!on) {
        tableSwitch->whichChild = SO_SWITCH_NONE;
        return;
    }
    tableSwitch->whichChild = SO_SWITCH_ALL;
    sizeTableTop(isShadowOn());
    if (tableTop && currentPiece)
        tableTop->activePlane = currentPiece->getZPlane();
}

void WorldInfo::setTableTop(TableTop *t) {
    if (t == tableTop)
        return;
    if (tableTop)
        tableSwitch->removeChild(tableTop);
    if (t)
        tableSwitch->addChild(t);
    tableTop = t;
    if (t)
        addTableCallbacks(t);
}

void WorldInfo::sizeTableTop(SbBool withShadow) {
    SbBox3f bounds;
    if (!tableTop || !getUsableSceneBounds(withShadow, bounds))
        return;
    SbVec3f lo = bounds.getMin(), hi = bounds.getMax();

    // The active plane is brought into the scene's depth first, so that it
    // does not itself widen the table.
    auto clampActivePlane = [&]() {
        float plane = tableTop->activePlane.getValue();
        if (plane < lo[2])
            tableTop->activePlane = lo[2];
        else if (hi[2] < plane)
            tableTop->activePlane = hi[2];
    };
    clampActivePlane();
    tableTop->left = lo[0];
    tableTop->right = hi[0];
    tableTop->bottom = lo[1];
    tableTop->top = hi[1];
    tableTop->far = lo[2];
    tableTop->near = hi[2];
    clampActivePlane();
}

void WorldInfo::setSmallestBox(const SbBox3f &box) {
    if (tableTop->smallestBoxMin.getValue() != box.getMin())
        tableTop->smallestBoxMin = box.getMin();
    if (tableTop->smallestBoxMax.getValue() != box.getMax())
        tableTop->smallestBoxMax = box.getMax();
}

void WorldInfo::expandTableTopToFitScene(SbBool withShadow) {
    SbBox3f bounds;
    if (!tableTop || !getUsableSceneBounds(withShadow, bounds))
        return;
    SbBox3f box(tableTop->smallestBoxMin.getValue(), tableTop->smallestBoxMax.getValue());
    box.extendBy(bounds);
    setSmallestBox(box);
    sizeTableTop(withShadow);
}

void WorldInfo::constrainTableTopToFitScene(SbBool withShadow) {
    SbBox3f bounds;
    if (!tableTop || !getUsableSceneBounds(withShadow, bounds))
        return;
    SbBox3f box = defaultBounds;
    box.extendBy(bounds);
    setSmallestBox(box);
    sizeTableTop(withShadow);
}

SbBool WorldInfo::isShadowOn() const {
    return shadowKit && shadowKit->isShown();
}

void WorldInfo::setShadowOn(SbBool on) {
    if (!shadowKit)
        return;
    if (on) {
        shadowKit->setPart("stuff", scene);
        shadowKit->show();
    } else {
        shadowKit->setPart("stuff", nullptr);
        shadowKit->hide();
    }
    sizeTableTop(isShadowOn());
}

void WorldInfo::addTableCallbacks(TableTop *t) {
    const struct {
        const char *part;
        SoDraggerCB *f;
    } handles[] = {{"activePlaneDragger", activePlaneDraggerCB}, {"bottomDragger", bottomDraggerCB}};
    for (const auto &h : handles) {
        SoNode *node = t->getPart(h.part, TRUE);
        if (!node || !node->isOfType(SoDragger::getClassTypeId()))
            continue;
        // Once only, should the same table come back.
        SoDragger *dragger = static_cast<SoDragger *>(node);
        dragger->removeValueChangedCallback(h.f, this);
        dragger->addValueChangedCallback(h.f, this);
    }
}

// The toolkit reports every move of the handle, also the program's own
// (fitting the table, clamping the plane, following a new current piece);
// only the user's drag carries the piece, so those never move one.
void WorldInfo::activePlaneDraggerCB(void *userData, SoDragger *dragger) {
    WorldInfo *world = static_cast<WorldInfo *>(userData);
    if (!world || !world->tableTop || !world->currentPiece || !dragger || !dragger->isActive.getValue())
        return;
    world->currentPiece->setZPlane(world->tableTop->activePlane.getValue());
}

void WorldInfo::bottomDraggerCB(void *userData, SoDragger *) {
    WorldInfo *world = static_cast<WorldInfo *>(userData);
    if (!world || !world->tableTop)
        return;
    const float height = float(double(world->tableTop->bottom.getValue()) + 0.05);
    if (world->shadowKit) {
        SoNode *node = world->shadowKit->getPart("shadow", TRUE);
        if (node && node->isOfType(Shadow::getClassTypeId()))
            static_cast<Shadow *>(node)->projectionPlane.setValue(SbPlane(SbVec3f(0, 1, 0), height));
    }
    SbPList &axles = *world->axleList;
    for (int i = 0; i < axles.getLength(); i++) {
        SoNode *node = static_cast<SoNode *>(axles[i]);
        if (node->isOfType(Axle::getClassTypeId()))
            static_cast<Axle *>(node)->floorHeight = height;
    }
}
