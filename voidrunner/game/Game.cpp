/*
 * Takes the program from the start screen through level after level to the score table. setUp
 * registers startGame with Setup; startGame builds the shared scene once and enters beginLevel.
 * From there levelAlarmCB steps through chamber and door to startFlying, and the frame timer
 * drives frame(), which begins the next level or calls endGame. The two sensors carry the state: a
 * scheduled alarm means between levels, a scheduled frame timer means flight, and neither during a
 * flight means paused. setUp must run first, since the rest reaches the window through view.
 */
#include "game/Game.h"

#include "game/Blaster.h"
#include "game/Chamber.h"
#include "game/HighScore.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Setup.h"
#include "game/Ship.h"
#include "game/Sound.h"
#include "game/Tunnel.h"

#include <Inventor/SoDB.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Options Game::options;
int Game::currentLevel = 1;
Tunnel *Game::currentTunnel = nullptr;
SoTimerSensor *Game::frameTimer = nullptr;
// Made by the first beginLevel, so it is still null during a first flight started with
// skipAnimation; pause() allows for that.
SoAlarmSensor *Game::levelAlarm = nullptr;
SbTime Game::lastFrame;
SoNode *Game::mainGraph = nullptr;
SoNode *Game::overlayGraph = nullptr;
int Game::firstGame = 1;
GameView *Game::view = nullptr;
bool Game::windowHidden = false;

GameView::~GameView() = default;

namespace {

// Null for a missing name and also for a node of another type, so callers need one check. Derived
// types pass: asking for an SoGroup accepts an SoSeparator.
template <typename T> T *named(const char *name) {
    SoNode *node = Scene::find(name);
    return node && node->isOfType(T::getClassTypeId()) ? static_cast<T *>(node) : nullptr;
}

// Names are looked up across every file read, so a part's own file may hold
// the group it is to go under (a tunnel naming a node VRTunnelSep): added
// there, the part would hold itself and never be drawn.
void addTo(const char *group, SoNode *child) {
    SoGroup *g = named<SoGroup>(group);
    // A group the scene file lacks, or a part that was not made, is left out without a message,
    // and the game goes on.
    if (g == nullptr || child == nullptr)
        return;
    if (Scene::holds(child, g)) {
        fprintf(stderr, "%s lies inside the part the game puts under it; the part is not drawn\n", group);
        return;
    }
    g->addChild(child);
}

// The window's centre, where steering is neutral; odd sizes round down, so 801 pixels give 400.
SbVec2s halfWindow() {
    const SbVec2s size = Game::view->windowSize();
    return SbVec2s(short(size[0] / 2), short(size[1] / 2));
}

void printSeed() { printf("Random seed is %ld\n", Game::options.gameSeed); }

} // namespace

void Game::setUp(const Options &o, GameView *v) {
    options = o;
    view = v;
    Setup::playerName = o.playerName.empty() ? defaultPlayerName() : o.playerName;
    Setup::soundOn = o.soundOn;
    Setup::airplaneMode = o.airplaneMode;
    Setup::darkMode = o.darkMode;
    Setup::startLevel = o.startLevel;
    Setup::startCB = startGame;
}

void Game::setSwitch(const char *name, int which) {
    if (SoSwitch *s = named<SoSwitch>(name))
        s->whichChild = which;
}

// The first redraw takes the one-time costs, and only the second is timed. More than 0.05 s for
// it, slower than 20 frames a second, turns textures off; without the test file the setting stays
// as it was.
void Game::textureTimeCB(void *, SoSensor *) {
    SoSeparator *test = Scene::readFile("TextureTime.iv");
    if (test) {
        // This reference keeps the test scene alive until the unref at the end, whatever the view
        // does when the start screen replaces it.
        test->ref();
        view->setSceneGraph(test);
        // Scales against the window height: 400 pixels give 0.5. A height of zero counts as 1 to
        // avoid dividing by it.
        const float s = 200.0f / float(view->windowSize()[1] > 0 ? view->windowSize()[1] : 1);
        if (SoScale *scale = named<SoScale>("TextureTimeScale"))
            scale->scaleFactor.setValue(s, s, s);
        view->redrawNow();
        const SbTime first = SbTime::getTimeOfDay();
        view->redrawNow();
        const SbTime second = SbTime::getTimeOfDay();
        if ((second - first).getValue() > 0.05)
            Setup::texEnabled = 0;
    }
    view->setAutoRedraw(true);
    view->setSceneGraph(Setup::getGraph());
    if (test)
        test->unref();
}

// Hangs the parts into the scene read from file, so Ship, Panel and Chamber must have been
// initialised before. Without the file an empty root still takes the panel.
SoNode *Game::buildMainGraph() {
    SoSeparator *root = Scene::readFile("Voidrunner.iv");
    if (root == nullptr)
        root = new SoSeparator;
    // Never released here: mainGraph keeps the scene for every later game.
    root->ref();
    if (SoEventCallback *ecb = named<SoEventCallback>("VRECB")) {
        ecb->addEventCallback(SoKeyboardEvent::getClassTypeId(), flightKeyCB, nullptr);
        ecb->addEventCallback(SoLocation2Event::getClassTypeId(), flightMotionCB, nullptr);
        ecb->addEventCallback(SoMouseButtonEvent::getClassTypeId(), flightButtonCB, nullptr);
    }
    addTo("VRShip", Ship::root);
    if (Panel::root)
        root->addChild(Panel::root);
    addTo("VRChamberSwitch", Chamber::root);
    addTo("VRBlasterSep", Ship::blaster ? Ship::blaster->getGraph() : nullptr);
    return root;
}

SoNode *Game::buildOverlayGraph() {
    SoSeparator *root = Scene::readFile("Overlay.iv");
    if (root == nullptr)
        root = new SoSeparator;
    root->ref();
    return root;
}

// Runs for every game. The first-game block makes what later games reuse; everything after it is
// set again each time, as the start screen's settings may have changed.
void Game::startGame() {
    currentLevel = Setup::startLevel;
    if (firstGame) {
        firstGame = 0;
        Sound::init();
        Chamber::init(currentLevel);
        HighScore::init(HighScore::defaultFileName().c_str());
        Panel::init();
        Ship::init();
        mainGraph = buildMainGraph();
        overlayGraph = buildOverlayGraph();
        if (SoNode *colors = Scene::find("OverlayColors")) {
            SoFieldList fields;
            // Takes the node's first field whatever its name, and only if it holds at least the
            // three colors the overlay is given.
            if (colors->getFields(fields) > 0 && fields[0]->isOfType(SoMFColor::getClassTypeId())) {
                const SoMFColor &c = *static_cast<SoMFColor *>(fields[0]);
                if (c.getNum() >= 3)
                    view->setOverlayColors(c.getValues(0), 3);
            }
        }
        frameTimer = new SoTimerSensor(frameCB, nullptr);
        frameTimer->setInterval(SbTime(1.0 / 30));
        currentTunnel = nullptr;
    }
    view->setSceneGraph(mainGraph);
    view->setOverlaySceneGraph(overlayGraph);
    Panel::setScore(0);
    Sound::doAudio = Setup::soundOn;
    Ship::airplaneMode = Setup::airplaneMode;
    Ship::setDarkMode(Setup::darkMode);
    Ship::start();
    Panel::scoreMult = Setup::darkMode ? 2.0f : 1.0f;
    // Skips the chamber for the first level only; later levels come through beginLevel in frame()
    // and show it.
    if (options.skipAnimation) {
        newTunnel();
        Panel::reset();
        Panel::setLevel(currentLevel);
        Panel::display(1);
        startFlying();
    } else {
        beginLevel(currentLevel, 0);
    }
}

// Stops the flight and arms the alarm with step 0. A completed level leaves its message up for 3
// s; a new game waits 1 s.
void Game::beginLevel(int level, int completed) {
    currentLevel = level;
    frameTimer->unschedule();
    SoDB::setRealTimeInterval(SbTime(1.0 / 30)); // the chamber's engines run on real time
    setSwitch("VRMainSwitch", SO_SWITCH_NONE);
    Panel::display(0);
    if (levelAlarm == nullptr)
        levelAlarm = new SoAlarmSensor(levelAlarmCB, (void *)0);
    // Unscheduled first, so that a step still pending from before cannot fire with the new data.
    levelAlarm->unschedule();
    levelAlarm->setData((void *)0);
    if (completed) {
        Panel::displayEndLevel(1);
        levelAlarm->setTimeFromNow(SbTime(3.0));
    } else {
        levelAlarm->setTimeFromNow(SbTime(1.0));
    }
    levelAlarm->schedule();
}

// The alarm's data picks the step: 0 turns the chamber, 1 opens the door, 2 starts the flight. An
// alarm fires once, so each step but the last sets the next number and delay and schedules it
// again.
void Game::levelAlarmCB(void *state, SoSensor *) {
    switch ((long)state) {
    case 0:
        Panel::displayEndLevel(0);
        setSwitch("VRChamberSwitch", SO_SWITCH_ALL);
        Chamber::animateMain(currentLevel);
        levelAlarm->setData((void *)1);
        levelAlarm->setTimeFromNow(SbTime(double(Chamber::getMainAnimationTime())));
        levelAlarm->schedule();
        break;
    case 1:
        // Built and switched on before the door moves, so the tunnel is there to be seen through
        // the opening.
        newTunnel();
        Chamber::animateDoor();
        levelAlarm->setData((void *)2);
        levelAlarm->setTimeFromNow(SbTime(double(Chamber::getDoorAnimationTime())));
        levelAlarm->schedule();
        break;
    default:
        setSwitch("VRChamberSwitch", SO_SWITCH_NONE);
        Panel::reset();
        Panel::setLevel(currentLevel);
        Panel::display(1);
        startFlying();
        break;
    }
}

void Game::newTunnel() {
    // The old graph leaves the scene before its tunnel is deleted.
    if (currentTunnel) {
        SoGroup *sep = named<SoGroup>("VRTunnelSep");
        if (sep && sep->getNumChildren() > 0)
            sep->removeChild(sep->getNumChildren() - 1);
        delete currentTunnel;
    }
    currentTunnel = new Tunnel(currentLevel);
    addTo("VRTunnelSep", currentTunnel->getGraph());
    Ship::setTunnel(currentTunnel);
    setSwitch("VRMainSwitch", SO_SWITCH_ALL);
}

void Game::startFlying() {
    // Starts the clock here, or the first frame's step would include the time spent in the
    // chamber.
    lastFrame = SbTime::getTimeOfDay();
    // Zero stops the real-time updates that beginLevel turned on.
    SoDB::setRealTimeInterval(SbTime::zero());
    frameTimer->schedule();
    view->setCursor(CursorCode::crosshair);
    const SbVec2s m = halfWindow();
    // The pointer of a player busy elsewhere is left where it is.
    if (!windowHidden)
        view->movePointer(m);
    Ship::setBaseCursor(m);
    Ship::setCursor(m);
    Sound::playOnce("goSignal", 0);
    // The window was put away between levels, when pausing is not taken.
    if (windowHidden)
        holdFlight();
}

void Game::frameCB(void *, SoSensor *) { frame(SbTime::getTimeOfDay()); }

void Game::frame(const SbTime &now) {
    const SbTime dt = now - lastFrame;
    lastFrame = now;
    // Set every frame, so the neutral point follows a resized window.
    Ship::setBaseCursor(halfWindow());
    // A result of 1 ends the level: finishing level 3 begins level 4 with the message. The return
    // skips the energy check, so that frame cannot also end the game.
    if (Ship::update(float(dt.getValue())) == 1) {
        beginLevel(currentLevel + 1, 1);
        return;
    }
    Panel::addElapsedTime(dt);
    if (Panel::getEnergy() <= 0)
        endGame();
}

void Game::endGame() {
    Ship::stop();
    frameTimer->unschedule();
    // The end screen and the score table are no flight.
    view->setCursor(CursorCode::normal);
    Sound::playOnce("runDown", 0);
    view->sleepFor(1);
    setSwitch("VRMainSwitch", SO_SWITCH_NONE);
    view->setOverlaySceneGraph(nullptr);
    Panel::displayEnd();
    // The main loop stands still during sleepFor, so the end screen must be drawn explicitly
    // before it.
    view->redrawNow();
    view->sleepFor(2);
    // Shots fired on to the end must not press the score table's buttons.
    view->dropQueuedInput();
    Panel::displayNothing();
    Setup::displayHighScores();
    view->setSceneGraph(Setup::getGraph());
}

void Game::stopShipSound() { Ship::stop(); }

// The timer is null until the first game, and callers such as setWindowHidden may ask before then.
bool Game::flying() { return frameTimer && frameTimer->isScheduled(); }

// Toggles between holding and resuming, judged by the frame timer alone.
void Game::pause() {
    if (levelAlarm && levelAlarm->isScheduled())
        return; // between levels
    if (frameTimer == nullptr)
        return;
    if (frameTimer->isScheduled())
        holdFlight();
    else
        resumeFlight();
}

void Game::holdFlight() {
    frameTimer->unschedule();
    view->setCursor(CursorCode::letterP);
    Ship::stop();
}

void Game::resumeFlight() {
    frameTimer->schedule();
    // Leaves the pause out of the next step; otherwise a pause of 60 s would reach the ship as one
    // 60 s frame.
    lastFrame = SbTime::getTimeOfDay();
    // Motion during the pause was not taken: steer from where the pointer
    // is now, not from where it was when the pause began. A pointer outside
    // the window steers as from the window's edge, as its last motion would.
    SbVec2s pointer;
    if (view->pointerPosition(pointer)) {
        const SbVec2s size = view->windowSize();
        // Pixels run from 0 to size - 1: in a width of 800, 900 becomes 799 and -20 becomes 0. The
        // outer max gives 0 even for an empty window.
        for (int i = 0; i < 2; i++)
            pointer[i] = short(std::max(0, std::min(int(pointer[i]), size[i] - 1)));
        Ship::setCursor(pointer);
    }
    view->setCursor(CursorCode::crosshair);
    Ship::start();
}

// The flag is kept even when no flight is running, because startFlying reads it to begin a level
// paused.
void Game::setWindowHidden(bool hidden) {
    windowHidden = hidden;
    if (hidden && flying())
        holdFlight();
}

void Game::flightKeyCB(void *, SoEventCallback *cb) {
    const SoKeyboardEvent *key = static_cast<const SoKeyboardEvent *>(cb->getEvent());
    // Marked before the state is checked, so key releases are consumed too.
    cb->setHandled();
    if (key->getState() != SoButtonEvent::DOWN)
        return;
    switch (key->getKey()) {
    case SoKeyboardEvent::P:
        pause();
        break;
    case SoKeyboardEvent::Q:
    case SoKeyboardEvent::ESCAPE:
        stopShipSound();
        view->quit();
        break;
    case SoKeyboardEvent::R:
        printSeed();
        fflush(stdout);
        break;
    case SoKeyboardEvent::S:
        // Toggles sound only if the game was started with it on.
        if (Setup::soundOn)
            Sound::doAudio = !Sound::doAudio;
        break;
    default:
        break;
    }
}

void Game::flightMotionCB(void *, SoEventCallback *cb) {
    if (flying())
        Ship::setCursor(cb->getEvent()->getPosition());
    cb->setHandled();
}

// Ship::state is 0 while button 1 rules, 1 for button 2, and 2 for neither. A release resets it
// only if its own button set it last: press 1, press 2, release 1 leaves 1, and releasing 2 then
// gives 2.
void Game::flightButtonCB(void *, SoEventCallback *cb) {
    const SoMouseButtonEvent *event = static_cast<const SoMouseButtonEvent *>(cb->getEvent());
    const bool down = event->getState() == SoButtonEvent::DOWN;
    // A release while paused still ends what its press began, or the ship
    // would speed up, brake or fire on its own after the pause.
    const bool inFlight = flying();
    if (!inFlight && down)
        return;
    switch (event->getButton()) {
    case SoMouseButtonEvent::BUTTON1:
        if (down)
            Ship::state = 0;
        else if (Ship::state == 0)
            Ship::state = 2;
        break;
    case SoMouseButtonEvent::BUTTON2:
        if (down)
            Ship::state = 1;
        else if (Ship::state == 1)
            Ship::state = 2;
        break;
    case SoMouseButtonEvent::BUTTON3:
        if (down) {
            view->setCursor(CursorCode::reticle);
            Ship::setFiring(1);
        } else {
            Ship::setFiring(0);
            // During a pause the pointer keeps the pause shape; resumeFlight brings the crosshair
            // back.
            if (inFlight)
                view->setCursor(CursorCode::crosshair);
        }
        break;
    default:
        break;
    }
    if (inFlight)
        cb->setHandled();
}
