#ifndef VOIDRUNNER_PANEL_H
#define VOIDRUNNER_PANEL_H

// Panel: the in-flight display (level, score, time, four meters, three
// flashes) and the texts between levels and at the end of a game. It also
// keeps the game's score, level and energy for the other game objects.

#include <Inventor/SbTime.h>

class Meter;
class SoNode;
class SoSwitch;
class SoText2;
class SoMFString;

class Panel {
  public:
    struct Effect {
        int active = 0;
        float duration = 0.5f;
        float elapsed = 0;
        SoSwitch *effectSwitch = nullptr;
    };

    static int level;
    static SbTime elapsedTime;
    static int score;
    static float scoreMult;
    static Effect crash, ring, explode;
    static Meter *energyMeter, *distanceMeter, *speedMeter, *centerMeter;
    static SoNode *root;

    static void init();
    static void cleanUp();
    static void reset();

    static void setLevel(int n);
    static void setElapsedTime(const SbTime &t);
    static void addElapsedTime(const SbTime &dt);
    static const SbTime &getElapsedTime() { return elapsedTime; }
    static void setScore(int n);
    static void addScore(int points);

    static void setEnergy(float v);
    static void setDistance(float v);
    static void setSpeed(float v);
    static void setCentering(float v);
    static float getEnergy();
    static float getDistance();
    static float getSpeed();
    static float getCentering();

    static void display(int on);
    static void displayEndLevel(int on);
    static void displayEnd();
    static void displayNothing();

    static void startEffect(Effect *e);
    static void updateEffect(Effect *e, float dt);

    // The two bonuses of a completed level, before the score multiplier.
    static int levelBonus(int level);
    static int timeBonus(int level, double seconds);

  private:
    static void buildGraph();
    static SoMFString *strings(const char *name);
    static void setWhich(const char *name, int which);

    static SoNode *levelText, *scoreText, *timeText;
};

#endif
