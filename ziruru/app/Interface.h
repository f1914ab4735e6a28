/*
 * Declares the object that joins the menu bar, the file commands, the panels and the viewers over
 * one world. main hands in the world before it calls build, passes the viewers and toggles as it
 * makes them, and calls setPrimarySelection last, when all of them are known.
 */
#ifndef ZIRURU_APP_INTERFACE_H
#define ZIRURU_APP_INTERFACE_H

#include "platform/MenuBar.h"
#include "platform/MotifDialogs.h"
#include "ziruru/ZiruruCommands.h"

#include <Inventor/SbColor.h>
#include <Inventor/SoType.h>

#include <memory>
#include <vector>

class GeneralizedCylinder;
class SoPath;
class SoXtExaminerViewer;
class SoXtViewer;
class WorldInfo;
class ZiruruSurfaceGizmo;
class ZiruruTextureGizmo;
namespace platform {
class SceneClipboard;
}

// The command layer of ziruru: the menu bar and its dispatch, the file
// commands with their dialogs, the about box, the two panels, and
// setPrimarySelection, which makes the whole window show one ziruru.
class Interface {
  public:
    Interface();
    ~Interface();

    Widget build(Widget parent);
    void setWorldInfo(WorldInfo *world);
    WorldInfo *getWorldInfo() const { return worldInfo; }
    // Lends the object; the unique_ptr below keeps owning it, so a caller must not delete it.
    ZiruruCommands *getCommands() const { return commands.get(); }

    void setPrimarySelection(GeneralizedCylinder *ziruru);

    // Only stores the colour; main sets the same colour on the examiner viewer itself.
    void setBackgroundColor(const SbColor &colour) { backgroundColor = colour; }
    const SbColor &getBackgroundColor() const { return backgroundColor; }
    void setMainViewer(SoXtExaminerViewer *viewer) { mainViewer = viewer; }
    // Takes the base class because the spine has an examiner viewer and the other three curves
    // have plane viewers.
    void setCurveViewers(SoXtViewer *profile, SoXtViewer *crossSection, SoXtViewer *spine, SoXtViewer *twist);
    void setCloseToggles(Widget profile, Widget crossSection, Widget spine, Widget twist);

    // Uses commands without a check, so it must exist before the window can be closed.
    void fileQuitEvent() { commands->fileQuit(); }
    static void showAboutDialog();

  private:
    Interface(const Interface &) = delete;
    Interface &operator=(const Interface &) = delete;

    // Static, since Motif and Inventor call plain functions; the object has to come in through the
    // data pointer.
    static void processTopbarEvent(Widget w, XtPointer clientData, XtPointer callData);
    static void selectionCB(void *data, SoPath *path);
    void dispatch(int id, Widget w, XtPointer callData);
    void setToggle(int id, bool on);
    void setRenderStyleRadioButtons(int type);
    void setManipTypeRadioButtons(const SoType &type);

    WorldInfo *worldInfo = nullptr;
    SbColor backgroundColor = SbColor(0, 0, 0);
    SoXtExaminerViewer *mainViewer = nullptr;
    Widget parentWidget = nullptr;
    std::vector<platform::MenuItemRecord> menuItems;
    ZiruruTextureGizmo *textureGizmo = nullptr;
    ZiruruSurfaceGizmo *surfaceGizmo = nullptr;
    SoXtViewer *profileViewer = nullptr, *crossSectionViewer = nullptr, *spineViewer = nullptr,
               *twistViewer = nullptr;
    Widget closeProfileToggle = nullptr, closeSectionToggle = nullptr, closeSpineToggle = nullptr,
           closeTwistToggle = nullptr;
    std::unique_ptr<platform::MotifCommandDialogs> dialogs;
    std::unique_ptr<ZiruruCommands> commands;
    platform::SceneClipboard *clipboard = nullptr;
};

#endif
