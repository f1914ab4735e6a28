/*
 * Flies the ship by turning pointer offset and throttle state into a new position and orientation
 * on each update. The static Motion record carries the exchange: update fills in the intended
 * move, the tunnel writes back what happened, and the results are turned into energy, score, sound
 * and view changes before the blaster gets the same record. init must come before setTunnel so
 * that the blaster exists to receive the tunnel, and update does nothing until a tunnel is set.
 * The orientation and the motion's forward and up vectors describe one attitude and must be turned
 * together.
 */
#include "game/Ship.h"

#include "game/Blaster.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Sound.h"
#include "game/Tunnel.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cmath>
#include <cstdlib>

Tunnel *Ship::tunnel = nullptr;
Blaster *Ship::blaster = nullptr;
int Ship::state = 2;
int Ship::airplaneMode = 0;
int Ship::darkMode = 0;
float Ship::speed = 0;
// -1 means no loop is playing; the Sound calls ignore that id, so pitch changes need no check
// here.
int Ship::shipSound = -1;
SbVec3f Ship::position(0, 0, 0);
SbRotation Ship::orientation = SbRotation::identity();
SbVec2s Ship::initCursor(0, 0);
SbVec2s Ship::curCursor(0, 0);
SbVec3f Ship::headLightDir(0, 0, -1);
Motion Ship::motion;
SoNode *Ship::root = nullptr;
SoPerspectiveCamera *Ship::camera = nullptr;
SoDirectionalLight *Ship::headLight = nullptr;

namespace {

constexpr float frameTime = 1.0f / 30;

// Maps speed 0 to pitch 0.5 and the top speed 2 to pitch 4.
float enginePitch(float speed) { return 0.5f + 3.5f * speed / 2; }

} // namespace

void Ship::init() {
    tunnel = nullptr;
    blaster = new Blaster;
    buildGraph();
    if (headLight) {
        // Kept as the direction for an unturned ship, because setView overwrites the light's own
        // field.
        headLightDir = headLight->direction.getValue();
        headLightDir.normalize();
    }
}

// The camera and headlight pointers hold no reference of their own, so they are cleared along with
// the root that keeps them alive.
void Ship::cleanUp() {
    delete blaster;
    blaster = nullptr;
    if (root)
        root->unref();
    root = nullptr;
    camera = nullptr;
    headLight = nullptr;
}

void Ship::buildGraph() {
    SoSeparator *file = Scene::readFile("Ship.iv");
    if (file == nullptr || file->getNumChildren() == 0) {
        // An empty separator keeps root usable when the file fails; camera and headLight stay
        // null, which is why their users test them.
        root = new SoSeparator;
        root->ref();
        return;
    }
    file->ref();
    root = file->getChild(0);
    // The child is referenced before the file's root is released, or it could be freed along with
    // that root.
    root->ref();
    file->unref();
    SoNode *cam = Scene::find("ShipCamera");
    SoNode *light = Scene::find("ShipHeadLight");
    if (cam && cam->isOfType(SoPerspectiveCamera::getClassTypeId())) {
        camera = static_cast<SoPerspectiveCamera *>(cam);
        camera->heightAngle = 0.5f;
        camera->nearDistance = 0.1f;
        camera->farDistance = 200;
    }
    if (light && light->isOfType(SoDirectionalLight::getClassTypeId()))
        headLight = static_cast<SoDirectionalLight *>(light);
}

void Ship::setDarkMode(int dark) {
    darkMode = dark;
    if (headLight)
        headLight->on = !dark;
    SoNode *fixed = Scene::find("ShipFixedLight");
    if (fixed && fixed->isOfType(SoLight::getClassTypeId()))
        static_cast<SoLight *>(fixed)->on = !dark;
}

// Puts the ship at the origin, coasting at speed 0. Forward -z and up +y are what the identity
// rotation means for an Inventor camera, so vectors and orientation start in agreement.
void Ship::setTunnel(Tunnel *t) {
    tunnel = t;
    state = 2;
    speed = 0;
    position.setValue(0, 0, 0);
    orientation = SbRotation::identity();
    motion.forward.setValue(0, 0, -1);
    motion.up.setValue(0, 1, 0);
    motion.endReached = motion.hit = 0;
    motion.damage = motion.energyBonus = motion.warpLeft = motion.stealthLeft = 0;
    setView();
    if (blaster)
        blaster->setTunnel(t);
}

void Ship::setFiring(int f) {
    if (blaster)
        blaster->setFiring(f);
}

void Ship::start() { shipSound = Sound::initContinuous("whoosh", enginePitch(speed)); }

void Ship::stop() {
    Sound::endContinuous(shipSound);
    shipSound = -1;
}

void Ship::setEnginePitch() { Sound::setContinuousPitch(shipSound, enginePitch(speed)); }

void Ship::setView() {
    if (camera) {
        camera->position = position;
        camera->orientation = orientation;
    }
    if (headLight) {
        SbVec3f d;
        // Turns the saved direction, not the current one, so that turns do not pile up from call
        // to call.
        orientation.multVec(headLightDir, d);
        headLight->direction = d;
    }
}

void Ship::alignWithAxis() {
    // Built from the old forward, so it must come before the next line replaces it; up and the
    // orientation then get the same turn.
    const SbRotation turn(motion.forward, motion.axisDirection);
    motion.forward = motion.axisDirection;
    turn.multVec(motion.up, motion.up);
    orientation = orientation * turn;
}

int Ship::update(float dt) {
    if (tunnel == nullptr)
        return 0;
    // Warp flies at full speed without steering, firing or the stealth countdown. warpLeft is a
    // distance, not a time.
    if (motion.warpLeft > 0) {
        speed = 2;
        Sound::setContinuousPitch(shipSound, 4);
        float step = speed * dt / frameTime;
        motion.warpLeft -= step;
        if (motion.warpLeft <= 0) {
            // Trims the last step to what was left: with 0.5 left and a step of 2, warpLeft
            // becomes -1.5 and the step 0.5.
            step += motion.warpLeft;
            motion.warpLeft = 0;
            speed = 0;
            Panel::setSpeed(0);
            setEnginePitch();
        }
        motion.from = position;
        tunnel->moveSafely(&motion, step);
        if (motion.endReached) {
            Panel::setSpeed(0);
            Sound::setContinuousPitch(shipSound, 0.5f);
            return 1;
        }
        position = motion.safePosition;
        alignWithAxis();
        setView();
        return 0;
    }

    // These changes are per call, not scaled by dt: about 200 calls take the ship from rest to
    // full speed, and about 100 brake it again. Accelerating costs energy even at the top speed.
    switch (state) {
    case 0:
        speed = std::min(speed + 0.01f, 2.0f);
        Panel::setEnergy(Panel::getEnergy() - 0.001f);
        break;
    case 1:
        speed = std::max(speed - 0.02f, 0.0f);
        break;
    default:
        break;
    }
    // Speed is per thirtieth of a second, so speed 2 with a dt of 1/60 moves 1 unit.
    const float step = speed * dt / frameTime;
    const float dx = float(curCursor[0] - initCursor[0]);
    const float dy = float(curCursor[1] - initCursor[1]);
    // Roll comes first because the pitch axis is derived from the rolled up vector. An offset of
    // 100 in x rolls 0.1 radian per call; the same in y pitches only 0.0025.
    const SbRotation r1(motion.forward, dx * 0.001f);
    r1.multVec(motion.up, motion.up);
    float pitch = dy * 2.5e-5f;
    if (airplaneMode)
        pitch = -pitch;
    const SbVec3f right = motion.forward.cross(motion.up);
    const SbRotation r2(right, pitch);
    r2.multVec(motion.forward, motion.forward);
    r2.multVec(motion.up, motion.up);
    orientation = orientation * (r1 * r2);

    motion.from = position;
    motion.to = position + motion.forward * step;
    motion.dt = dt;
    tunnel->updateShip(&motion);
    if (motion.endReached) {
        Panel::setSpeed(0);
        Sound::setContinuousPitch(shipSound, 0.5f);
        return 1;
    }
    if (motion.hit) {
        Panel::startEffect(&Panel::crash);
        // Charged before the speed is halved: a crash at speed 2 costs 0.4 energy and leaves speed
        // 1.
        Panel::setEnergy(Panel::getEnergy() - 0.4f * speed / 2);
        speed *= 0.5f;
        position = motion.safePosition;
        alignWithAxis();
        Sound::playOnce("crash", 0);
        motion.hit = 0;
    } else {
        position = motion.to;
    }
    if (motion.damage > 0) {
        // Separate statements fix the order of the random draws, which constructor arguments would
        // leave unspecified.
        const float x = float(2 * drand48() - 1);
        const float y = float(2 * drand48() - 1);
        const float z = float(2 * drand48() - 1);
        SbVec3f axis(x, y, z);
        axis.normalize();
        // The jolt is at most 3 degrees per unit of damage, about a random axis.
        const float degrees = float(drand48()) * 3 * motion.damage;
        const SbRotation shake(axis, float(degrees * M_PI / 180));
        shake.multVec(motion.forward, motion.forward);
        shake.multVec(motion.up, motion.up);
        orientation = orientation * shake;
        Panel::setEnergy(Panel::getEnergy() - 0.2f * motion.damage);
        motion.damage = 0;
    }
    if (motion.energyBonus > 0) {
        float e = Panel::getEnergy() + motion.energyBonus;
        if (e > 1) {
            // Energy above 1 becomes score: 0.75 plus a bonus of 0.5 gives 25 points and full
            // energy.
            Panel::addScore(int(std::trunc((e - 1) * 100)));
            e = 1;
        }
        Panel::setEnergy(e);
        motion.energyBonus = 0;
    }
    motion.stealthLeft = std::max(motion.stealthLeft - dt, 0.0f);
    // Runs after the crash and shake turns, so the camera and headlight show the frame's final
    // attitude.
    setView();
    if (blaster)
        blaster->update(&motion);
    Panel::setSpeed(speed / 2);
    setEnginePitch();
    return 0;
}
