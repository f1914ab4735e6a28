#ifndef PANOSCOPE_SO_PANOSCOPE_H
#define PANOSCOPE_SO_PANOSCOPE_H

// The scene viewer's one component: the scene graph (environment and the
// user's scene under a selection), the menu bar over one toolkit viewer,
// and the operations behind every command.

#include "panoscope/SceneCameras.h"

#include <Inventor/SbString.h>
#include <Inventor/Xt/SoXtComponent.h>

#include <X11/Intrinsic.h>

class SoBoxHighlightRenderAction;
class SoCamera;
class SoEnvironment;
class SoGroup;
class SoLabel;
class SoNode;
class SoPanoscope;
class SoSelection;
class SoSeparator;
class SoXtClipboard;
class SoXtFullViewer;

// One menu item's callback record.
struct SoPanoscopeData {
    int id = 0;
    SoPanoscope *classPt = nullptr;
    Widget widget = nullptr;
};

enum PsEViewer { PS_EXAMINER = 0, PS_FLY = 1, PS_WALK = 2, PS_PLANE = 3 };

class SoPanoscope : public SoXtComponent {
  public:
    SoPanoscope(Widget parent, const char *name, SbBool buildInsideParent, SoSelection *selection,
                const char *envFileName);
    ~SoPanoscope();

    static const int numMenuItems = 59;

    SoSelection *getSelection() const { return selection; }
    SoSeparator *getSceneRoot() const { return sceneRoot; }
    SoXtFullViewer *getCurrentViewer() const { return currentViewer; }

    // Reads a scene file into the selection, after what it holds; shows an
    // error dialog and returns FALSE when the file cannot be read.
    SbBool readFile(const char *name);
    // Adds scene data dropped or pasted from another client.
    SbBool pasteData(const void *data, size_t numBytes);
    // Copies the view-defining fields of a camera of the same type.
    void setCameraFields(SoCamera *camera);
    void deleteScene();
    void newData();
    void showMenu(SbBool flag);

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
    SoBoxHighlightRenderAction *highlightAction = nullptr;
    Widget form = nullptr;
    Widget menuBar = nullptr;
    SbBool showMenuFlag = TRUE;
    SoPanoscopeData *menuItems = nullptr;
    int fileMode = 0;
    char *fileName = nullptr;
    SceneKitCameraNumbers *sceneKitCameraNumbers = nullptr;
    SoXtClipboard *clipboard = nullptr;
    SoXtFullViewer *viewers[4] = {nullptr, nullptr, nullptr, nullptr};
    PsEViewer currentViewerKind = PS_EXAMINER;
    SoXtFullViewer *currentViewer = nullptr;
    SbBool fogOn = FALSE;
    SbBool antialiasingOn = FALSE;

    void constructorCommon(SoSelection *selection, const char *envFileName, SbBool buildNow);
    void createLightsCameraEnvironment();
    void buildAndLayoutViewer(SoXtFullViewer *viewer);
    void showErrorDialog(const char *text);
    void addToScene(SoNode *node);

    static int iconDropCB(void *userData, const char *fileName);
    static int objDropCB(void *userData, Atom target, void *data, unsigned long numBytes);
};

#endif
