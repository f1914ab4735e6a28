#ifndef VOIDRUNNER_SETUP_H
#define VOIDRUNNER_SETUP_H

// Setup: the start screen of "Setup.iv", picked with the mouse in the 3D
// scene: the player's name, the sound, airplane and dark toggles, the
// start level (1 to 50), Help, Start, Quit and Restart, and after a game
// the ten best scores.

#include <string>

class SoEventCallback;
class SoNode;
class SoPath;
class SoPickedPoint;

class Setup {
  public:
    enum Hit {
        noHit = 0,
        soundHit,
        airplaneModeHit,
        darkModeHit,
        levelUp1Hit,
        levelUp5Hit,
        levelDown1Hit,
        levelDown5Hit,
        helpHit,
        startHit,
        quitHit,
        restartHit,
        numHits
    };
    static const char *const hitNames[numHits];

    static std::string playerName;
    static int soundOn;
    static int airplaneMode;
    static int darkMode;
    static int startLevel;
    static void (*startCB)();
    static int texEnabled;
    static SoNode *root;
    static Hit saveHit;
    // How Quit ends the program; tests replace it.
    static void (*quitCB)();

    static void init();
    static void cleanUp();
    static SoNode *getGraph();
    static void updateGraph();
    static void displayHighScores();
    static void restart();
    static void displayHelp();

    static Hit getHit(const SoPath *picked);
    static void processHit(Hit hit);

    static void buttonCB(void *, SoEventCallback *cb);
    static void keyboardCB(void *, SoEventCallback *cb);

  private:
    static void buildGraph();
};

#endif
