/*
 * Tears down the game's static state, nulling the pointers it frees so that a second call cannot
 * free them twice.
 */
#include "tests/HeadlessGame.h"

#include "game/Chamber.h"
#include "game/Panel.h"
#include "game/Setup.h"
#include "game/Ship.h"
#include "game/Tunnel.h"

#include <Inventor/nodes/SoNode.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

void dropGameObjects() {
    delete Game::currentTunnel;
    Game::currentTunnel = nullptr;
    // Nodes are reference counted, so each graph is released with unref, not delete.
    for (SoNode **graph : {&Game::mainGraph, &Game::overlayGraph}) {
        if (*graph)
            (*graph)->unref();
        *graph = nullptr;
    }
    Ship::cleanUp();
    Panel::cleanUp();
    Chamber::cleanUp();
    Setup::cleanUp();
    // Deleting a sensor also unschedules it, so a pending one cannot fire afterwards.
    delete Game::frameTimer;
    Game::frameTimer = nullptr;
    delete Game::levelAlarm;
    Game::levelAlarm = nullptr;
    Game::firstGame = 1;
}
