#ifndef PANOSCOPE_SO_PANOSCOPE_H
#define PANOSCOPE_SO_PANOSCOPE_H

// The scene viewer's one component: the scene graph (environment and the
// user's scene under a selection), the menu bar over one toolkit viewer,
// and the operations behind every command.

#include "panoscope/SceneCameras.h"
#include "platform/MenuBar.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbPList.h>
#include <Inventor/SbString.h>
#include <Inventor/Xt/SoXtComponent.h>

#include <X11/Intrinsic.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class CommandDialogs;
class SceneClipboard;
class XErrorTrap;
struct ScenePasteRequest;
}

class SoBoxHighlightRenderAction;
class SoCamera;
class SoEnvironment;
class SoGroup;
class SoLabel;
class SoNode;
class SoPanoscope;
class SoSelection;
class SoSeparator;
class SoPathList;
class SoMaterial;
class SoXtViewer;
class SoPickedPoint;
class SoXtPrintDialog;
class SoXtMaterialEditor;
class SoXtTransformSliderSet;
class SoPath;
class PsManipList;
class MyColorEditor;
class SoXtFullViewer;
class SoLight;
class SoSwitch;
class SoXtDirectionalLightEditor;
struct PsLightData;

// One menu item's callback record: its identifier, this component, its widget.
typedef platform::MenuItemRecord SoPanoscopeData;

enum PsEViewer { PS_EXAMINER = 0, PS_FLY = 1, PS_WALK = 2, PS_PLANE = 3 };

class SoPanoscope : public SoXtComponent {
  public:
    SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                const char *envFileName);
    ~SoPanoscope();

    static const int numMenuItems = 59;

    // The dialogs the file commands open (error, file selection); tests
    // put a recorder in place of the Motif ones.
    void setDialogs(platform::CommandDialogs *dialogs);
    // Runs a menu command as its item would.
    void runCommand(int id, Time eventTime = CurrentTime);
    // Sets a menu's items as when it is mapped.
    void updateMenu(int menuId);
    // The item widget of a menu identifier (null before the menus exist).
    Widget menuWidget(int id) const;
    const char *getFileName() const { return fileName; }
    int getFileMode() const { return fileMode; }
    void setFileMode(int mode) { fileMode = mode; }
    // The pending file operation on a chosen name.
    SbBool doFileIO(const char *name);
    SbBool writeFile(const char *name);
    void save();
    void updateCommandAvailability();

    SoSelection *getSelection() const { return selection; }
    SoSeparator *getSceneRoot() const { return sceneRoot; }
    SoXtFullViewer *getCurrentViewer() const { return currentViewer; }

    // Reads a scene file named at start-up once the window is mapped, in
    // place of the empty scene, as Open does: a converter runs with the
    // window answering and Escape cancels it. The environment file, when
    // named, is read after the scene, as it is after a scene read before the
    // window. Call before the window is mapped.
    void openWhenMapped(const std::string &sceneName, const std::string &envFileName);
    // Reads a scene file into the selection, after what it holds; shows an
    // error dialog and returns FALSE when the file cannot be read.
    SbBool readFile(const char *name);
    // Adds scene data dropped or pasted from another client.
    SbBool pasteData(const void *data, size_t numBytes);
    // Adds the pasted objects (the children of a copied selection) and
    // selects them; deletes the list.
    void pasteDone(SoPathList *pathList);
    // Whether a Paste waits for the clipboard's owner to hand its data over.
    SbBool isPasting() const { return pendingPaste != nullptr; }
    // The clipboard's contents after the last Copy or Cut (for tests).
    const std::string &clipboardContents() const;
    // Copies the view-defining fields of a camera of the same type.
    void setCameraFields(SoCamera *camera);
    void deleteScene();
    void newData();
    void showMenu(SbBool flag);

    // The viewers and the rendering options.
    void switchToViewer(PsEViewer kind);
    PsEViewer getCurrentViewerKind() const { return currentViewerKind; }
    void viewSelection();
    void setFog(SbBool on);
    void setAntialiasing(SbBool on);
    SbBool isFogOn() const { return fogOn; }
    SbBool isAntialiasingOn() const { return antialiasingOn; }
    SoEnvironment *getEnvironment() const { return environment; }
    void editBackgroundColor();
    MyColorEditor *getBackgroundEditor() const { return backgroundEditor; }
    void print();
    SoXtPrintDialog *getPrintDialog() const { return printDialog; }
    void showAboutDialog();

    // Editors and transform manipulators of the selected objects.
    void createTransformSliderSet();
    void createMaterialEditor();
    void createColorEditor();
    void attachManip(int mode, SoPath *path);
    void attachManipToAll(int mode);
    void detachManip(SoPath *path);
    void detachManipFromAll();
    void replaceAllManips(int mode);
    // Plain transforms in place of the manipulators while the scene is
    // copied, saved or printed, and the manipulators back afterwards.
    void removeManips();
    void restoreManips();
    const PsManipList *getManipList() const { return manipList; }
    // The path a pick selects: a pick on an attached manipulator keeps its
    // object selected.
    SoPath *filterPick(const SoPickedPoint *pick);
    int getManipMode() const { return manipMode; }
    MyColorEditor *getColorEditor() const { return colorEditor; }
    SoXtMaterialEditor *getMaterialEditor() const { return materialEditor; }

    // The viewer's own lights, each in a switch of the light group with a
    // Lights menu entry, and the headlight's entry.
    void addLight(SoLight *light);
    PsLightData *addLightEntry(SoLight *light, SoSwitch *lightSwitch);
    void removeLight(PsLightData *data);
    void turnLightOnOff(PsLightData *data, SbBool on);
    void editLight(PsLightData *data, SbBool on);
    void editLightColor(PsLightData *data);
    void transferDirectionalLightLocation(PsLightData *data);
    void calculateLightManipSize();
    void removeAttachedLightManipGeometry();
    void addAttachedLightManipGeometry();
    void editAmbientColor();
    int getNumLights() const { return lightList.getLength(); }
    // The Lights menu's last entry counting the lights it does not list (null
    // while it lists them all).
    Widget getMoreLightsEntry() const { return moreLightsLabel; }
    PsLightData *getLight(int i) const { return static_cast<PsLightData *>(lightList[i]); }
    PsLightData *getHeadlightData() const { return headlightData; }
    float getLightManipSize() const { return lightManipSize; }
    SoGroup *getLightGroup() const { return lightGroup; }
    MyColorEditor *getAmbientEditor() const { return ambientEditor; }

    // The environment file: camera, environment, lights and headlight.
    SbBool writeEnvFile(const char *name);
    SbBool readEnvFile(const char *name);

  protected:
    SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                const char *envFileName, SbBool buildNow);
    Widget buildWidget(Widget parent);
    const char *getDefaultWidgetName() const override;
    const char *getDefaultTitle() const override;
    const char *getDefaultIconTitle() const override;

  private:
    SoSelection *selection = nullptr;
    SoSeparator *sceneRoot = nullptr;
    SoGroup *envGroup = nullptr;
    SoLabel *envLabel = nullptr;
    SoEnvironment *environment = nullptr;
    SoGroup *lightGroup = nullptr;
    // A render action for each viewer: an action keeps the GL state it last
    // sent and the viewport of the scene manager that took it, so one shared
    // by viewers with their own GL contexts draws in the wrong viewport.
    SoBoxHighlightRenderAction *highlightActions[4] = {nullptr, nullptr, nullptr, nullptr};
    SbBool highlightVisible = TRUE;
    Widget form = nullptr;
    Widget menuBar = nullptr;
    SbBool showMenuFlag = TRUE;
    std::vector<SoPanoscopeData> menuItems;
    int fileMode = 0;
    char *fileName = nullptr;
    // The last foreign file read into the scene through a converter.
    std::string foreignFileName;
    SceneKitCameraNumbers *sceneKitCameraNumbers = nullptr;
    platform::SceneClipboard *clipboard = nullptr;
    platform::ScenePasteRequest *pendingPaste = nullptr;
    SoXtFullViewer *viewers[4] = {nullptr, nullptr, nullptr, nullptr};
    PsEViewer currentViewerKind = PS_EXAMINER;
    SoXtFullViewer *currentViewer = nullptr;
    SbBool fogOn = FALSE;
    SbBool antialiasingOn = FALSE;
    MyColorEditor *backgroundEditor = nullptr;
    SbBool ignoreColorCallback = FALSE;
    SoXtPrintDialog *printDialog = nullptr;
    // Catches X errors from a print's start to its end (see afterPrintCallback).
    std::unique_ptr<platform::XErrorTrap> printErrors;
    SbBool savedFeedback = FALSE;
    int manipMode = 0;
    PsManipList *manipList = nullptr;
    SoXtMaterialEditor *materialEditor = nullptr;
    MyColorEditor *colorEditor = nullptr;
    SoXtTransformSliderSet *transformSliders = nullptr;
    SbBool replaceFlag = TRUE;
    platform::CommandDialogs *dialogs = nullptr;
    platform::CommandDialogs *ownDialogs = nullptr;
    SbPList lightList;
    PsLightData *headlightData = nullptr;
    SoXtDirectionalLightEditor *headlightEditor = nullptr;
    float lightManipSize = 0;
    SbBool lightManipSizeKnown = FALSE;
    MyColorEditor *ambientEditor = nullptr;
    bool busy = false;            // a converter runs, the busy cursor is shown
    bool cancelRequested = false; // Escape was pressed while it ran
    bool viewerCursorWasOn = false;
    Cursor busyCursor = 0;
    std::string startSceneName, startEnvFileName; // for openWhenMapped
    Widget moreLightsLabel = nullptr; // counts the lights the menu has no room for
    int lightRowsShown = 0;           // how many lights the menu lists; 0 until measured

    void constructorCommon(SoSelection *selection, const char *envFileName, SbBool buildNow);
    void createLightsCameraEnvironment();
    void buildAndLayoutViewer(SoXtFullViewer *viewer);
    // Gives a new viewer its own box highlight render action and its redraws
    // on selection changes.
    void setUpViewerRendering(PsEViewer kind, SoXtFullViewer *viewer);
    void setHighlightVisible(SbBool visible);
    void showErrorDialog(const std::vector<std::string> &lines, const char *title = "File Error Dialog");
    // Adds the pasted objects; false, having said why, when it adds none.
    bool addPasted(SoPathList *pathList);
    // Adds a scene and frames it when the scene was empty; the environment
    // file, when named, is read after the framing.
    void addToScene(SoNode *node, const char *envFileName = nullptr);
    // Makes a scene that comes in (read, pasted, dropped) the program's to
    // edit: File nodes give way to what they read, so that a save keeps the
    // changes below them; cameras go, so that the environment's camera
    // drives the view, and scene kits show none, their choice noted. Returns
    // the last scene kit's chosen camera, referenced, or null.
    SoCamera *takeInScene(SoGroup *group);
    // Reads a scene file in place of the scene; false with the error text,
    // the scene as it was.
    bool openSceneFile(const char *name, SbString &error, const char *envFileName = nullptr);
    static void openOnMapCB(Widget shell, XtPointer data, XEvent *event, Boolean *);
    // MyFileRead with the window answering while a converter runs.
    SoSeparator *readSceneFile(const char *name, SbString &error, bool &converted);
    // Handles redraws, drops input and notes Escape (a cancel) while a
    // converter runs; false once cancelled.
    bool answerWhileConverting();
    // The busy cursor on the whole window, or the usual cursors back.
    void showBusy(bool on);
    void buildAndLayoutMenu(Widget parent);
    void showFileDialog();
    // The name Save As proposes: the current file, else the last foreign
    // file read under the Inventor extension, else none.
    std::string saveAsOffer() const;
    // The file dialog's OK: a save over an existing file asks first.
    void fileChosen(const std::string &name);
    void chooseManip(int mode);
    void setSensitive(int id, bool sensitive);
    void setToggle(int id, bool on);

    static void processTopbarEvent(Widget w, XtPointer itemRecord, XtPointer callData);
    static void menuDisplay(Widget w, XtPointer menuRecord, XtPointer callData);

    void copySelection(Time eventTime);
    static void pasteDoneCB(void *userData, SoPathList *pathList);
    SoMaterial *lastSelectedMaterial();
    static SoPath *pickFilterCB(void *userData, const SoPickedPoint *pick);
    static void selectionCallback(void *userData, SoPath *path);
    static void deselectionCallback(void *userData, SoPath *path);
    static void adjustScaleTabSizeCB(void *dragger, SoXtViewer *viewer);
    static void backgroundColorCallback(void *userData, const SbColor *color);
    static void beforePrintCallback(void *userData, SoXtPrintDialog *dialog);
    static void afterPrintCallback(void *userData, SoXtPrintDialog *dialog);
    void reportPrintErrors();
    void addLightMenuEntry(PsLightData *data);
    // Gives the lights that the Lights menu lists their entries, and counts
    // the others in its last entry.
    void updateLightEntries();
    int lightEntriesShown();
    void createHeadlightEntry();
    void deleteLightData(PsLightData *data);
    void runLightCommand(int id);
    void takeHeadlightNode(PsLightData *data);
    // Points the headlight editor at the current viewer's headlight.
    void attachHeadlightEditor();
    // The headlight's editors, where open, go on with the headlight of the
    // viewer in use.
    void followHeadlight();
    void replaceCamera(SoCamera *camera);
    static void lightToggleCB(Widget w, XtPointer data, XtPointer callData);
    static void editLightToggleCB(Widget w, XtPointer data, XtPointer callData);
    static void editLightColorCB(Widget w, XtPointer data, XtPointer callData);
    static void removeLightCB(Widget w, XtPointer data, XtPointer callData);
    static void lightSubmenuDisplay(Widget w, XtPointer data, XtPointer callData);
    static void ambientColorCallback(void *userData, const SbColor *color);
    static int iconDropCB(void *userData, const char *fileName);
    static int objDropCB(void *userData, Atom target, void *data, unsigned long numBytes);
};

#endif
