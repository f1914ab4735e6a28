#ifndef COGBENCH_BELL_H
#define COGBENCH_BELL_H

// Bell: a double arrow that rings once each time its two arrows begin to
// overlap, pitched by the length of its second arrow (longer plays slower
// and lower). Only the two origin axles are shown.

#include "pieces/DoubleArrow.h"

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFString.h>

class BellEngine;
class SoFieldSensor;
class SoSensor;

class Bell : public DoubleArrow {
    SO_KIT_HEADER(Bell);

  public:
    SoSFString soundFileName;
    SoSFBool overlapping;

    static void initClass();
    Bell();

    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    SbBool undoConnections(int) override;
    bool hasSensorOn(const SoField *field) const override {
        return field == &overlapping || DoubleArrow::hasSensorOn(field);
    }

    static void overlappingSensorCB(void *bell, SoSensor *);

    // The speed a ring plays at for a second arrow of the given length:
    // 1 / length, held to the player's range; 0 (normal speed) for a length
    // that is zero, negative or not a number.
    static float ringSpeed(float length);

    BellEngine *getBellEngine() const { return bellEngine; }

  protected:
    ~Bell() override;

  private:
    BellEngine *bellEngine;
    SoFieldSensor *overlappingSensor;
    SbBool lastOverlapping;
};

#endif
