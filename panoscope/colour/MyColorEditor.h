#ifndef PANOSCOPE_MY_COLOR_EDITOR_H
#define PANOSCOPE_MY_COLOR_EDITOR_H

// The viewer's colour editor: a hue and saturation wheel, up to six channel
// sliders, a "Current" and a "Previous" colour patch with arrow buttons
// between them, "Edit" and "Sliders" menus and an Accept button. It edits
// one colour, optionally attached to a colour field of a node, which it
// then writes and watches (see ColorEditorCore).

#include "colour/ColorEditorCore.h"

#include <Inventor/SbPList.h>
#include <Inventor/Xt/SoXtComponent.h>

class MyColorEditor;
class MyColorPatch;
class MyColorSlider;
class MyColorWheel;
namespace platform {
class SceneClipboard;
struct ScenePasteRequest;
} // namespace platform

struct _ColorEditorCBData {
    short id;
    MyColorEditor *editor;
};

class MyColorEditor : public SoXtComponent, public ColorEditorCore {
  public:
    MyColorEditor(Widget parent = NULL, const char *name = NULL, SbBool buildInsideParent = TRUE);
    ~MyColorEditor();

    // Clipboard operations, with the time of the triggering X event.
    void copy(Time eventTime);
    void paste(Time eventTime);
    // A paste waits for the clipboard's owner.
    SbBool isPasting() const { return pendingPaste != NULL; }

    // The controls, for the program's tests.
    MyColorSlider *getSlider(int id) const { return sliders[id]; }
    MyColorWheel *getWheel() const { return wheel; }
    MyColorPatch *getCurrentPatch() const { return current; }
    MyColorPatch *getPreviousPatch() const { return previous; }
    Widget getAcceptButton() const { return acceptButton; }

  protected:
    MyColorEditor(Widget parent, const char *name, SbBool buildInsideParent, SbBool buildNow);

    Widget buildWidget(Widget parent);

    virtual const char *getDefaultWidgetName() const;
    virtual const char *getDefaultTitle() const;
    virtual const char *getDefaultIconTitle() const;

    virtual void showSliderColor(int id, const float base[3]);
    virtual void showWheelColor(const float wheelHSV[3]);
    virtual void showCurrentColor(const SbColor &c);
    virtual void showPreviousColor(const SbColor &c);
    virtual void showUpdateFrequency(UpdateFrequency frequency);
    virtual void showWYSIWYG(SbBool flag);
    virtual void showSliderSet(Sliders oldSet);
    virtual SbBool isEditorVisible();

  private:
    void constructorCommon(SbBool buildNow);
    Widget buildPulldownMenu(Widget parent);
    Widget buildControls(Widget parent);
    Widget buildSlidersForm(Widget parent);
    void doSliderLayout();
    void doDynamicTopLevelLayout();
    void readResources();
    Widget addToggle(Widget menu, const char *name, int id, SbBool oneOfMany);
    Widget addPushButton(Widget menu, const char *name, int id);

    static void sliderCallback(void *userData, float value);
    static void wheelCallback(void *userData, const float *hsv);
    static void buttonsCallback(Widget, XtPointer clientData, XtPointer);
    static void editMenuCallback(Widget, XtPointer clientData, XtPointer callData);
    static void sliderMenuCallback(Widget, XtPointer clientData, XtPointer callData);
    static void menuDisplay(Widget, XtPointer clientData, XtPointer);
    static void visibilityChangeCB(void *userData, SbBool visible);
    static void pasteDoneCB(void *userData, SoPathList *pathList);
    static void freePixmapsCB(Widget, XtPointer clientData, XtPointer);

    Widget editorForm;
    MyColorSlider *sliders[6];
    MyColorWheel *wheel;
    MyColorPatch *current, *previous;
    _ColorEditorCBData *dataList;
    SbPList toggleList;
    platform::SceneClipboard *clipboard;
    platform::ScenePasteRequest *pendingPaste;
    Widget acceptButton;
    Widget menuBar, slidersForm, buttonsForm, wheelWidget;
};

#endif
