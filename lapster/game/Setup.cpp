/*
 * Sets up a game and turns user input into changes of its GameState. buildGame reads the scene
 * files, hangs start screen and track under one switch driven by the GameMode field, and leaves
 * the start screen showing with the simulation idle. A click on the start button then goes through
 * mouseInputCB to startPlayerCar, which adds the player's car and schedules the idle sensor that
 * runs the frames. Other callbacks run while the scene is traversed, fitting flat layouts to the
 * window, switching the depth test and confining the logo to its corner. Node classes must be
 * registered with initGameClasses before a file that uses them is read.
 */
#include "game/Setup.h"

#include "game/Curve.h"
#include "game/GameState.h"
#include "game/LODD.h"
#include "game/Network.h"
#include "game/RaceCar.h"
#include "game/RobotCar.h"
#include "game/Simulation.h"
#include "game/Sky.h"
#include "game/StartFinish.h"
#include "game/Straight.h"
#include "game/Track.h"
#include "panoscope/OverlayLogo.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoIdleSensor.h>

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <list>

// Inventor needs a parent class registered before its children, so the order of these calls
// matters wherever one of the classes derives from another.
void initGameClasses() {
    Sky::initClass();
    TrackSegment::initClass();
    Straight::initClass();
    StartFinish::initClass();
    Curve::initClass();
    LODD::initClass();
}

// The tests run in order of precedence: a slow plain scene beats even forceTexture, and
// forceTexture beats noTexture. Both limits are strict, so a time exactly on the limit still
// counts as fast. With no options, 0.05 s plain and 0.12 s textured give level 1.
int chooseTrackType(double plainSeconds, double texturedSeconds, bool forceTexture, bool noTexture,
                    const char *&message) {
    message = nullptr;
    if (plainSeconds > slowPlainSeconds)
        return 0;
    if (forceTexture) {
        message = "Using the textured track.\n";
        return 2;
    }
    if (noTexture) {
        message = "Texture disabled.\n";
        return 1;
    }
    if (texturedSeconds > slowTexturedSeconds) {
        message = "Using normal track since textures are slow.\n";
        return 1;
    }
    message = "Using textured track since textures are fast.\n";
    return 2;
}

// A requested number is returned even if other cars carry it; -1 stands for no request. Otherwise
// the search starts at a random number and walks round 1 to 8 until one is carried by few enough
// cars. With 10 cars the limit is 10 / 8 = 1, so a number that two cars carry is passed over.
int chooseCarNumber(const GameState &game, int requested, const std::function<double()> &random) {
    if (requested != -1)
        return requested;
    const int limit = game.carCount() / 8;
    // For example 0.5 gives 4 and so car 5; the remainder keeps the result within 1 to 8 even if
    // random returned 1.
    int candidate = int(8 * random()) % 8 + 1;
    // Eight tries cover each number once. If all of them were over the limit there would have to
    // be more cars than the game holds, so one try succeeds.
    for (int tries = 0; tries < 8; tries++) {
        int carrying = 0;
        for (int i = 0; i < game.carCount(); i++)
            if (game.car(i)->player->number == candidate)
                carrying++;
        if (carrying <= limit)
            return candidate;
        if (tries < 7)
            candidate = candidate % 8 + 1;
    }
    return candidate + 1;
}

namespace {

SoSeparator *readGameFile(const char *fileName, const char *failure) {
    std::string error;
    SoSeparator *scene = platform::readSceneFile(fileName, error);
    if (scene == nullptr) {
        platform::printReadReason(error);
        fprintf(stderr, "%s", failure);
        return nullptr;
    }
    return scene;
}

// The name is looked up among all nodes in memory, and a missing node or one of another type is
// passed over silently, so a scene file may leave the name out.
void setCallback(const char *name, SoCallbackCB *callback) {
    SoNode *node = SoNode::getByName(name);
    if (node != nullptr && node->isOfType(SoCallback::getClassTypeId()))
        static_cast<SoCallback *>(node)->setCallback(callback);
}

int trackType() {
    SoSFInt32 *type = GameState::globalField<SoSFInt32>("trackType");
    return type != nullptr ? type->getValue() : 1;
}

} // namespace

// The root is referenced at once, so each failure path can free everything attached so far with a
// single unref. The heads-up scene is not attached to the root and therefore carries its own
// reference, which has to be released separately.
SoSeparator *buildGame(GameState *game, const Options &options, SoSeparator *&headsUp) {
    SoSeparator *root = new SoSeparator;
    root->ref();
    // A render cache would replay recorded drawing instead of visiting the nodes below, whose
    // callbacks have to run in each frame.
    root->renderCaching = SoSeparator::OFF;
    SoSwitch *modes = new SoSwitch;
    root->addChild(modes);
    // An existing global field of this name and type is returned as it is; null comes back when
    // the name is taken by a field of another type.
    SoSFInt32 *mode = static_cast<SoSFInt32 *>(SoDB::createGlobalField("GameMode", SoSFInt32::getClassTypeId()));
    if (mode == nullptr) {
        fprintf(stderr, "Couldn't find GameMode global field\n");
        root->unref();
        return nullptr;
    }
    mode->setValue(startScreens);
    // From here on the mode's number is the index of the visible child, so the order in which
    // children are added below must match the mode values.
    modes->whichChild.connectFrom(mode);

    SoSeparator *startup = readGameFile("Startup.iv", "Couldn't read startup screens\n");
    if (startup == nullptr) {
        root->unref();
        return nullptr;
    }
    modes->addChild(startup);
    keepLayoutInView(startup);
    // Without the button nobody can ever leave the start screen.
    SoSearchAction button;
    button.setName("StartButton");
    // Also searches switch children that are turned off, so a button that is hidden at first is
    // still found.
    button.setSearchingAll(TRUE);
    button.apply(startup);
    if (button.getPath() == nullptr) {
        fprintf(stderr, "Startup.iv has no \"StartButton\" to pick\nCouldn't read startup screens\n");
        root->unref();
        return nullptr;
    }
    headsUp = readGameFile("HeadsUp.iv", "Couldn't read overlay screen\n");
    if (headsUp == nullptr) {
        root->unref();
        return nullptr;
    }
    headsUp->ref();
    headsUp->renderCaching = SoSeparator::OFF;
    keepLayoutInView(headsUp);

    // The long track (even games) is never textured; the speed test's word
    // on textures was said before the track was known.
    if (SoSFInt32 *type = GameState::globalField<SoSFInt32>("trackType"))
        if (type->getValue() > 1 && options.gameNumber % 2 == 0) {
            // This must happen before the far distance is chosen below: game 4 with trackType 2
            // drops to 1 and gets 5000 rather than 7500.
            type->setValue(1);
            fprintf(stderr, "The long track is drawn without textures.\n");
        }
    game->track = new Track;
    SoSeparator *trackRoot = game->track->getTrack(options.gameNumber % 2);
    if (trackRoot == nullptr) {
        headsUp->unref();
        headsUp = nullptr;
        root->unref();
        return nullptr;
    }
    // Children 1 to 5 are one and the same track, not copies, so the camera and light inserted
    // further down serve all these modes.
    for (int i = 1; i <= 5; i++)
        modes->addChild(trackRoot);

    // Only the low byte of the game number is kept, so 257 would become 1.
    game->network = new Network((unsigned char)options.gameNumber);
    // Game time counts from this moment. lastBroadcastTime is kept in time of day, but
    // lastFrameTime in game time, which is why that one starts at zero.
    game->lastBroadcastTime = game->clockBase = game->timeOfDay();
    game->lastFrameTime = SbTime::zero();
    game->gameMode = mode;
    // Steps run from 0 to 20, and 10 is the middle, where interpolateCameraStep returns exactly
    // its second value: a camera height of 40, for example.
    game->cameraHeightStep = game->cameraDistanceStep = 10;
    for (int i = 0; i < options.robotCount; i++) {
        RobotCar *robot = new RobotCar;
        game->track->addCar(robot);
        game->addCar(robot, 0);
    }

    SoEventCallback *events = new SoEventCallback;
    events->addEventCallback(SoLocation2Event::getClassTypeId(), mouseInputCB, game);
    events->addEventCallback(SoMouseButtonEvent::getClassTypeId(), mouseInputCB, game);
    events->addEventCallback(SoKeyboardEvent::getClassTypeId(), mouseInputCB, game);
    // Placed ahead of the switch, so the game gets each event before the start screen or the track
    // does.
    root->insertChild(events, 0);

    SoPerspectiveCamera *camera = new SoPerspectiveCamera;
    camera->position.setValue(0, 1.5f, 0);
    camera->nearDistance = 1;
    // A camera acts only on what is traversed after it, so it goes to the front of the track, with
    // the light right behind it.
    trackRoot->insertChild(camera, 0);
    game->camera = camera;
    // These lookups find only nodes that already exist, so they come after the scenes have been
    // read.
    setCallback("Z_BUFFER_ENABLE", zEnableCB);
    setCallback("Z_BUFFER_DISABLE", zDisableCB);
    SoDirectionalLight *light = new SoDirectionalLight;
    light->direction.setValue(-0.5f, -1, -0.5f);
    trackRoot->insertChild(light, 1);
    camera->farDistance = trackType() == 2 ? 7500 : 5000;
    // The sensor is only created here; nothing is simulated until startPlayerCar schedules it.
    game->simulationSensor = new SoIdleSensor(runSimulation, game);
    if (!options.noOverlay)
        addLogo(headsUp);
    return root;
}

namespace {

// A flat layout's camera and the height its file gives it, for the window
// shape the layout was drawn for. Kept in a list for the process, as the
// callbacks of every layout read hold their own.
struct LayoutView {
    SoOrthographicCamera *camera = nullptr;
    float height = 0;
};
// A std::list never moves its elements as it grows, so the pointers handed to the callbacks stay
// valid.
std::list<LayoutView> layoutViews;

// Runs just before the layout's camera is traversed, so a new height already counts in the same
// pass. With a file height of 4, the layout is 4 * 650 / 400 = 6.5 wide. A window of 800 by 400
// has aspect 2, needs only 3.25 and keeps 4; one of 500 by 400 has aspect 1.25 and gets 5.2.
void layoutViewCB(void *data, SoAction *action) {
    // The actions that know the window.
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()) &&
        !action->isOfType(SoGetBoundingBoxAction::getClassTypeId()))
        return;
    const LayoutView *view = static_cast<const LayoutView *>(data);
    const float aspect = SoViewportRegionElement::get(action->getState()).getViewportAspectRatio();
    // Written this way round so that a NaN aspect is turned away as well as zero.
    if (!(aspect > 0))
        return;
    // The toolkit shows a camera's height across a window narrower than it
    // is tall, else height times the window's shape across.
    const float across = view->height * layoutWindow[0] / layoutWindow[1];
    const float height = std::max(view->height, across / std::max(aspect, 1.0f));
    // Only a change, or every frame would ask for the next.
    if (view->camera->height.getValue() != height)
        view->camera->height = height;
}

} // namespace

// Handles the first orthographic camera found in the scene. Without one, or when the camera is
// itself the scene's root and has no parent to hold the callback, the scene stays as it is.
void keepLayoutInView(SoSeparator *scene) {
    SoSearchAction search;
    search.setType(SoOrthographicCamera::getClassTypeId());
    search.apply(scene);
    SoPath *path = search.getPath();
    if (path == nullptr || path->getLength() < 2 || !path->getNodeFromTail(1)->isOfType(SoGroup::getClassTypeId()))
        return;
    LayoutView view;
    view.camera = static_cast<SoOrthographicCamera *>(path->getTail());
    // The height is taken once, as the file gives it. The callback computes from this value and
    // not from the camera's current one, so repeated resizing does not add up.
    view.height = view.camera->height.getValue();
    layoutViews.push_back(view);
    SoCallback *fit = new SoCallback;
    fit->setCallback(layoutViewCB, &layoutViews.back());
    // Inserting at the camera's own index moves the camera one place back, directly behind the
    // callback.
    static_cast<SoGroup *>(path->getNodeFromTail(1))->insertChild(fit, path->getIndexFromTail(0));
}

void startPlayerCar(GameState *game) {
    // The number is chosen before the player's car is added, so the car does not count against
    // itself.
    game->carNumber = chooseCarNumber(*game, game->carNumber, drand48);
    RaceCar *player = new RaceCar(CarPlayer(0, uint8_t(game->carNumber)), game->playerName, 1);
    game->addCar(player, 1);
    if (!game->quiet)
        player->initializeSounds();
    // Beyond any race, steering off the road: the player drives on to the line.
    const float n = float(game->track->segmentCount());
    // Distance divided by the segment count gives laps, so the car starts between 8.1 and 8.4
    // laps; on a track of 20 segments that is 162 to 168.
    player->packetUpdate(SbTime::zero(), n * (8.1f + 0.3f * float(drand48())), 0, 0, 0, -1, -40);
    game->track->addCar(player);
    game->setMode(freeDriving);
    // One call is enough, as runSimulation schedules the sensor again after each frame.
    if (game->simulationSensor != nullptr)
        game->simulationSensor->schedule();
    const SbTime gameNow = game->gameTime();
    // Gives the cars a position for the current time before the first frame. The result is ignored
    // here; simulateFrame is where a car that returns false is removed.
    for (int i = 0; i < game->carCount(); i++)
        game->car(i)->updatePosition(gameNow, game->track);
    player->setRevving(1);
}

namespace {

// Looks at the whole path from the picked shape up to the root, so a hit on any part below the
// named node counts as the button.
bool pickedStartButton(SoEventCallback *eventCallback) {
    const SoPickedPoint *picked = eventCallback->getPickedPoint();
    if (picked == nullptr)
        return false;
    const SoPath *path = picked->getPath();
    for (int i = path->getLength() - 1; i >= 0; i--)
        if (path->getNode(i)->getName() == "StartButton")
            return true;
    return false;
}

} // namespace

// Mouse motion sets the speed in any mode and ends there. Keys are applied next, and only then
// does the mode decide what a click means. On the start screen, clicks and keys are not marked
// handled, so they go on to the rest of the scene.
void mouseInputCB(void *gameState, SoEventCallback *eventCallback) {
    GameState *game = static_cast<GameState *>(gameState);
    Car *player = game->playerCar;
    const SoEvent *event = eventCallback->getEvent();
    if (event->isOfType(SoLocation2Event::getClassTypeId())) {
        if (player != nullptr) {
            const SbViewportRegion &viewport = eventCallback->getAction()->getViewportRegion();
            const float y = event->getNormalizedPosition(viewport)[1];
            // The window's height maps to speed 0 to 5: the lowest sixth gives 0, the middle 6 *
            // 0.5 - 1 = 2 and the top edge 5.
            player->setSpeed(std::min(5.0f, std::max(0.0f, 6 * y - 1)));
        }
        eventCallback->setHandled();
        return;
    }
    if (SO_KEY_PRESS_EVENT(event, A)) {
        game->showNames = !game->showNames;
        for (int i = 0; i < game->carCount(); i++) {
            if (game->car(i)->isThisHosts())
                continue;
            if (game->showNames)
                game->car(i)->addAnnotation();
            else
                game->car(i)->removeAnnotation();
        }
    } else if (SO_KEY_PRESS_EVENT(event, UP_ARROW)) {
        // The camera steps stay within 0 to 20, since interpolateCameraStep would run on past its
        // outer values beyond them.
        game->cameraHeightStep = std::min(20, game->cameraHeightStep + 1);
    } else if (SO_KEY_PRESS_EVENT(event, DOWN_ARROW)) {
        game->cameraHeightStep = std::max(0, game->cameraHeightStep - 1);
    } else if (SO_KEY_PRESS_EVENT(event, RIGHT_ARROW)) {
        game->cameraDistanceStep = std::min(20, game->cameraDistanceStep + 1);
    } else if (SO_KEY_PRESS_EVENT(event, LEFT_ARROW)) {
        game->cameraDistanceStep = std::max(0, game->cameraDistanceStep - 1);
    }
    const int mode = game->mode();
    if (mode == startScreens) {
        // The test for a missing player keeps a second click from creating another car.
        if (SO_MOUSE_PRESS_EVENT(event, BUTTON1) && player == nullptr && pickedStartButton(eventCallback))
            startPlayerCar(game);
        return;
    }
    if (player == nullptr) {
        eventCallback->setHandled();
        return;
    }
    // A car waiting at the grid cannot change lanes.
    if (mode == countDown && game->track->atFinishLine(player->position))
        return;
    // The left button moves towards lane 0 and the right one towards lane 5. The target lane
    // changes, not the position, and a click at the outermost lane does nothing.
    if (SO_MOUSE_PRESS_EVENT(event, BUTTON1) && player->targetLane > 0)
        player->setTargetLane(player->targetLane - 1);
    else if (SO_MOUSE_PRESS_EVENT(event, BUTTON3) && player->targetLane < 5)
        player->setTargetLane(player->targetLane + 1);
    eventCallback->setHandled();
}

// Callback nodes are visited by other actions too, such as picking and bounding boxes, and GL
// calls belong only in a render pass.
void zEnableCB(void *, SoAction *action) {
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        glEnable(GL_DEPTH_TEST);
}

// Inventor does not track this change, so leaving a separator does not undo it: the depth test
// stays off until something enables it again.
void zDisableCB(void *, SoAction *action) {
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        glDisable(GL_DEPTH_TEST);
}

void clearDepthCB(void *, SoAction *action) {
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        glClear(GL_DEPTH_BUFFER_BIT);
}

void sendExits(GameState *game) {
    if (game->network == nullptr)
        return;
    for (int i = 0; i < game->carCount(); i++) {
        CarExit exit;
        exit.carNumber = game->car(i)->player->number;
        game->network->send(exit);
    }
}

namespace {

SoSeparator *logoRoot = nullptr;
// Tells the two visits of logoViewportCB in one render apart: 0 before the logo, 1 while its
// viewport is in force.
int logoViewportPushed = 0;

} // namespace

// The logo is kept referenced for later calls, which add the same node again. If the embedded
// scene cannot be read, logoRoot stays null, the heads-up scene goes without a logo, and the next
// call tries again.
void addLogo(SoSeparator *headsUp) {
    if (logoRoot == nullptr) {
        SoInput in;
        in.setBuffer(const_cast<unsigned char *>(overlayLogoScene), overlayLogoSceneSize);
        SoSeparator *logo = SoDB::readAll(&in);
        if (logo == nullptr)
            return;
        logo->ref();
        logo->renderCaching = SoSeparator::OFF;
        SoCallback *viewport = new SoCallback;
        viewport->setCallback(logoViewportCB);
        // One callback node stands at both ends of the logo: its first visit sets the small
        // viewport and its second restores the old one.
        logo->insertChild(viewport, 0);
        logo->addChild(viewport);
        logoRoot = logo;
    }
    headsUp->addChild(logoRoot);
}

void logoViewportCB(void *, SoAction *action) {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
        return;
    // Visits have to come in pairs, so that each glPushAttrib is matched by one glPopAttrib.
    if (logoViewportPushed == 0) {
        logoViewportPushed = 1;
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, 80, 80);
    } else {
        logoViewportPushed = 0;
        glPopAttrib();
    }
}
