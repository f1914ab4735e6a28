#ifndef VOIDRUNNER_METER_H
#define VOIDRUNNER_METER_H

// Meter: one bar of the panel, drawn from its own copy of "Meter.iv"; the
// bar's length is the value (0 to 1) and an alarm shows outside [low, high].

class SoNode;
class SoSwitch;
class SoTransform;

class Meter {
  public:
    Meter(float initial, float low, float high);
    ~Meter();
    Meter(const Meter &) = delete;
    Meter &operator=(const Meter &) = delete;

    SoNode *getGraph() const { return root; }
    void reset() { setValue(initialValue); }
    void setValue(float v);

    float initialValue;
    float currentValue;
    float lowValue;
    float highValue;
    int alarmOn = 0;

  private:
    void buildGraph();

    SoNode *root = nullptr;
    SoSwitch *alarmSwitch = nullptr;
    SoTransform *barScale = nullptr;
};

#endif
