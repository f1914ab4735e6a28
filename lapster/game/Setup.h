#ifndef LAPSTER_SETUP_H
#define LAPSTER_SETUP_H

// The game around the race: choosing the track's detail from the speed
// test, building the game scene from its data files, the player's start,
// mouse and key input, the depth callbacks and the corner logo.

#include "game/Options.h"

#include <functional>

class GameState;
class SoAction;
class SoEventCallback;
class SoSeparator;

// Registers the game's node classes with the toolkit (again does nothing):
// the program, its tests and its helper programs all read the same files.
void initGameClasses();

// The detail level from the speed test's timings (three renders each):
// 0 when even the plain scene is slow (texturedSeconds is then not
// measured), else 2 or 1 by the options and the textured scene's time.
// `message` is what the program tells the user, or null.
int chooseTrackType(double plainSeconds, double texturedSeconds, bool forceTexture, bool noTexture,
                    const char *&message);
constexpr double slowPlainSeconds = 0.07;
constexpr double slowTexturedSeconds = 0.1;

// The player's car number: the requested one, or a random one that at
// most (cars / 8) cars carry already; `random` gives numbers in [0, 1).
int chooseCarNumber(const GameState &game, int requested, const std::function<double()> &random);

// Builds the game scene from "Startup.iv", "HeadsUp.iv" and the track
// file into `game` (track, network, robots, camera, sensor): its root,
// referenced, and the heads-up scene (referenced) in `headsUp`. Null after
// a message when a data file fails; the network's failure exits.
SoSeparator *buildGame(GameState *game, const Options &options, SoSeparator *&headsUp);

// The window the start screen and the heads-up layout are drawn for: the
// game's window as it opens.
constexpr float layoutWindow[2] = {650, 400};
// Puts a callback before a flat layout's orthographic camera (the start
// screen's, the heads-up display's) that widens its view in a window of
// another shape, so that the whole layout stays in view rather than losing
// its sides.
void keepLayoutInView(SoSeparator *scene);

// Creates this host's player car and starts the frames (the Start button).
void startPlayerCar(GameState *game);

void mouseInputCB(void *gameState, SoEventCallback *eventCallback);
void zEnableCB(void *, SoAction *action);
void zDisableCB(void *, SoAction *action);
// Clears the depth buffer, so a heads-up scene drawn in the normal planes
// after the game lies on top of it.
void clearDepthCB(void *, SoAction *action);

// Tells the other copies that every car of the game leaves.
void sendExits(GameState *game);

// Appends the corner logo to the heads-up scene, built on the first call
// from the suite's embedded logo, drawn in the lower-left 80 by 80 pixels.
void addLogo(SoSeparator *headsUp);
void logoViewportCB(void *, SoAction *action);

#endif
