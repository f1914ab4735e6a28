#ifndef PANOSCOPE_COLOR_EDITOR_CORE_H
#define PANOSCOPE_COLOR_EDITOR_CORE_H

// What the colour editor knows and decides without its widgets: the colour
// in RGB and HSV, the slider set and update mode, the attached colour field
// that it writes and watches, the colour-changed callbacks, how a change in
// one control reaches the others, and the layout figures of its slider
// sets. MyColorEditor adds the Motif and GL widgets by filling in the
// show... hooks, which the core calls with its ignore-callbacks flag raised.

#include <Inventor/SbColor.h>
#include <Inventor/SbBasic.h>

class SoBase;
class SoCallbackList;
class SoMFColor;
class SoNodeSensor;
class SoPathList;
class SoSensor;
class SoSFColor;

typedef void MyColorEditorCB(void *userData, const SbColor *color);

class ColorEditorCore {
  public:
    enum Sliders { NONE = 0, INTENSITY = 1, RGB = 2, HSV = 3, RGB_V = 4, RGB_HSV = 5 };
    enum UpdateFrequency { CONTINUOUS = 0, MANUAL = 1 };

    // The controls, by the id each one's callback carries.
    enum Control {
        R_SLIDER = 0, G_SLIDER = 1, B_SLIDER = 2, H_SLIDER = 3, S_SLIDER = 4, V_SLIDER = 5,
        RIGHT_BUTTON = 7, SWITCH_BUTTON = 8, LEFT_BUTTON = 9, ACCEPT_BUTTON = 10,
        CONTINUOUS_ITEM = 11, MANUAL_ITEM = 12, FIRST_SLIDERS_ITEM = 13, // 13-18: sets NONE to RGB_HSV
        WYSIWYG_ITEM = 19, COPY_ITEM = 20, PASTE_ITEM = 21, HELP_ITEM = 22,
        NUM_CONTROLS = 23
    };

    virtual ~ColorEditorCore();
    ColorEditorCore(const ColorEditorCore &) = delete;
    ColorEditorCore &operator=(const ColorEditorCore &) = delete;

    // Attaching loads the field's value (when there is one) and watches the
    // node; a NULL field or node, or a negative index, leaves the editor
    // detached.
    void attach(SoSFColor *field, SoBase *node);
    void attach(SoMFColor *field, int index, SoBase *node);
    void detach();
    SbBool isAttached() const { return attached; }

    void setColor(const SbColor &color);
    const SbColor &getColor() const { return color; }
    const float *getHSV() const { return hsv; }
    const SbColor &getPreviousColor() const { return previousColor; }

    void setWYSIWYG(SbBool flag);
    SbBool isWYSIWYG() const { return wysiwyg; }
    void setCurrentSliders(Sliders set);
    Sliders getCurrentSliders() const { return currentSliders; }
    void setUpdateFrequency(UpdateFrequency frequency);
    UpdateFrequency getUpdateFrequency() const { return updateFrequency; }

    void addColorChangedCallback(MyColorEditorCB *f, void *userData = NULL);
    void removeColorChangedCallback(MyColorEditorCB *f, void *userData = NULL);

    // A control reports a change (ignored while the editor loads its own
    // controls): a channel slider's new value, the wheel's hsv, a button.
    void sliderChanged(int id, float value);
    void wheelChanged(const float wheelHSV[3]);
    void buttonPressed(int id);
    // Takes the first base colour of the pasted paths, else the first
    // material's diffuse colour; deletes the list.
    void pasteDone(SoPathList *pathList);
    // The node is watched only while the editor can be seen.
    void visibilityChanged(SbBool visible);

    // Layout figures of the slider sets.
    struct SliderPlace {
        int id;     // R_SLIDER .. V_SLIDER
        int top;    // position out of 1000 in the sliders form; -1: the form's top
        int bottom;
    };
    static int numberOfSliders(Sliders set);
    // Fills places (room for 6) with the sliders of a set; returns their count.
    static int sliderLayout(Sliders set, SliderPlace places[6]);
    // Position (out of 100) of the sliders form's top in the editor.
    static int slidersFormTop(int numSliders);
    // The height that keeps the part above the sliders as it is.
    static short resizedHeight(short height, int oldCount, int newCount);
    // X resource values, without regard to case; FALSE for other text.
    static SbBool parseSliders(const char *text, Sliders &set);
    static SbBool parseUpdateFrequency(const char *text, UpdateFrequency &frequency);

  protected:
    ColorEditorCore();

    // Writes the colour into the attached field and tells the callbacks.
    void doUpdates();

    // The widgets' part, called with ignore-callbacks raised.
    virtual void showSliderColor(int id, const float base[3]);
    virtual void showWheelColor(const float wheelHSV[3]);
    virtual void showCurrentColor(const SbColor &c);
    virtual void showPreviousColor(const SbColor &c);
    virtual void showUpdateFrequency(UpdateFrequency frequency);
    virtual void showWYSIWYG(SbBool flag);
    // The set has changed from oldSet to the current one.
    virtual void showSliderSet(Sliders oldSet);
    virtual SbBool isEditorVisible();

    int ignoreCallbacks;

  private:
    void showSlider(int id);
    static void fieldChangedCB(void *data, SoSensor *sensor);
    void attachSensor();

    SbBool wysiwyg;
    Sliders currentSliders;
    SbColor color;
    float hsv[3];
    SbColor previousColor;
    UpdateFrequency updateFrequency;
    SbBool attached;
    SoBase *attachedNode;
    SoSFColor *colorSF;
    SoMFColor *colorMF;
    int index;
    SoNodeSensor *colorSensor;
    SoCallbackList *callbackList;
};

#endif
