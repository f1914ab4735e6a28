#ifndef LAPSTER_START_FINISH_H
#define LAPSTER_START_FINISH_H

// The straight with the start and finish line, drawn with "StartFinish.iv".

#include "game/Straight.h"

class StartFinish : public Straight {
    SO_NODE_HEADER(StartFinish);

  public:
    static void initClass();
    StartFinish();
    explicit StartFinish(float length);

    void constructSceneGraph() override;

    static SoSeparator *sharedStuff;

  protected:
    ~StartFinish() override;
};

#endif
