/*
 * Runs the gun from an array of blast records and a scene group that mirrors it: child k of the
 * group draws record k. Each update ages the gun, moves the blasts in flight through the tunnel,
 * then fires if it may. The two sides must grow and shrink together, which addBlast, removeBlast
 * and setTunnel see to. If the scene lacks the group, blasts still fly and hit but are not drawn.
 */
#include "game/Blaster.h"

#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Sound.h"
#include "game/Tunnel.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cstdio>

Blaster::Blaster() : blasts(new Blast[maxBlasts]) {
    buildGraph();
    // Also empties the group of what the file put there, so that child k is blast k from the
    // start.
    setTunnel(nullptr);
}

Blaster::~Blaster() {
    delete[] blasts;
    if (blastObject)
        blastObject->unref();
    if (root)
        root->unref();
}

void Blaster::buildGraph() {
    root = Scene::readFile("Blaster.iv");
    if (root == nullptr) {
        root = new SoSeparator;
        root->ref();
        return;
    }
    root->ref();
    blastObject = Scene::find("BlastObj");
    SoNode *group = Scene::find("BlastSep");
    if (group && group->isOfType(SoGroup::getClassTypeId()))
        blastGroup = static_cast<SoGroup *>(group);
    // Each blast puts the look under the group: a look that holds the
    // group would hold itself.
    if (Scene::holds(blastObject, blastGroup)) {
        fprintf(stderr, "Blaster.iv: BlastObj holds BlastSep; the blasts are not drawn\n");
        blastObject = nullptr;
    }
    // Kept apart from the graph, which the group's emptying may take it from.
    if (blastObject)
        blastObject->ref();
}

void Blaster::setTunnel(Tunnel *t) {
    tunnel = t;
    firing = 0;
    fireRequest = 0;
    numBlasts = 0;
    // Far above the quarter second between shots, so the first shot in a new tunnel need not wait.
    sinceLastShot = 1000;
    if (blastGroup)
        blastGroup->removeAllChildren();
}

void Blaster::setFiring(int f) {
    if (f == firing)
        return;
    firing = f;
    if (f)
        fireRequest = 1; // a click shorter than a frame still gets its shot
}

void Blaster::update(Motion *shipMotion) {
    const float dt = shipMotion->dt;
    sinceLastShot += dt;
    // Goes downwards because removeBlast shifts the later records into slot k; those have already
    // moved in this update.
    for (int k = numBlasts - 1; k >= 0; k--) {
        Blast &b = blasts[k];
        // With dt 0.05 a step is 2 units: after 50 updates the blast has flown 100, and the 51st
        // removes it before any hit test.
        const float step = 40 * dt;
        b.distanceFlown += step;
        if (b.distanceFlown > 100) {
            removeBlast(k);
            continue;
        }
        blastMotion.from = b.position;
        blastMotion.to = b.position + b.direction * step;
        blastMotion.forward = blastMotion.to - blastMotion.from;
        blastMotion.forward.normalize();
        blastMotion.dt = dt;
        blastMotion.hit = 0;
        if (tunnel)
            tunnel->updateBlast(&blastMotion);
        // After removeBlast, b names whatever record moved into slot k, so the position is stored
        // only when the blast survives.
        if (blastMotion.hit) {
            removeBlast(k);
            blastMotion.hit = 0;
        } else {
            b.position = blastMotion.to;
            if (b.translation)
                b.translation->translation = b.position;
        }
    }
    // The wait restarts from 0 without carrying the excess over: with frames of 0.1 s a held
    // button fires every third frame, at 0.3 s.
    if ((firing || fireRequest) && numBlasts < maxBlasts && sinceLastShot > 0.25f) {
        addBlast(shipMotion->to - shipMotion->up * 0.1f, shipMotion->forward);
        Sound::playOnce("blast", 0);
        sinceLastShot = 0;
        Panel::setEnergy(Panel::getEnergy() - 0.001f);
    }
    // Cleared whether or not a shot was fired, so a click during the wait is not saved for later.
    fireRequest = 0;
}

void Blaster::addBlast(const SbVec3f &position, const SbVec3f &direction) {
    Blast &b = blasts[numBlasts++];
    b.position = position;
    b.direction = direction;
    b.distanceFlown = 0;
    b.translation = new SoTranslation;
    b.translation->translation = position;
    if (blastGroup) {
        SoSeparator *sep = new SoSeparator;
        sep->renderCaching = SoSeparator::OFF;
        sep->addChild(b.translation);
        if (blastObject)
            sep->addChild(blastObject);
        blastGroup->addChild(sep);
    } else {
        // Without a graph the translation is still the record's to keep.
        b.translation->ref();
        // The count goes from 0 to 1 and back, which frees the node.
        b.translation->unref();
        b.translation = nullptr;
    }
}

void Blaster::removeBlast(int k) {
    for (int i = k; i < numBlasts - 1; i++)
        blasts[i] = blasts[i + 1];
    numBlasts--;
    if (blastGroup && k < blastGroup->getNumChildren())
        blastGroup->removeChild(k);
}
