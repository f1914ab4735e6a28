/*
 * Turns menu choices into changes of the document, and keeps the menu marks, the gizmos and the
 * four curve views in step with the current ziruru. A choice enters through processTopbarEvent,
 * which finds its Interface in the item's record and passes the id to dispatch; File choices go on
 * to ZiruruCommands, others act on WorldInfo or on the ziruru's own fields. Changes come back
 * through the selection callback and onSceneChanged, which both end in setPrimarySelection.
 * setWorldInfo has to run before a File choice, since it creates the commands, and
 * setPrimarySelection does nothing until build has stored a parent.
 */
#include "ziruru/app/Interface.h"

#include "platform/Help.h"
#include "platform/SceneClipboard.h"
#include "ziruru/GeneralizedCylinder.h"
#include "ziruru/WorldInfo.h"
#include "ziruru/app/CurveViews.h"
#include "ziruru/app/ZiruruGizmos.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/actions/SoBoxHighlightRenderAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/manips/SoHandleBoxManip.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Xm/ToggleBG.h>

#include <cstdio>
#include <iterator>

namespace {

// The ids index menuItems, so NUM_MENU_IDS stays last to give the count. The six STYLE items after
// STYLE_MENU must stay consecutive and in the order of STYLE_OF_ITEM, because both directions of
// the mapping compute an offset from STYLE_FACE_SET.
enum MenuId {
    FILE_MENU, FILE_NEW, FILE_OPEN, FILE_SAVE, FILE_SAVE_AS, FILE_SAVE_VANILLA, FILE_QUIT,
    EDIT_MENU, EDIT_NEW, EDIT_SEPARATOR_1, EDIT_DELETE, EDIT_UNDELETE, EDIT_SEPARATOR_2, EDIT_COPY, EDIT_COPY_ALL,
    PARTS_MENU, PARTS_SIDES, PARTS_TOP_CAP, PARTS_BOTTOM_CAP,
    STYLE_MENU, STYLE_FACE_SET, STYLE_TRIANGLE_STRIP_SET, STYLE_QUAD_MESH, STYLE_CUBIC_SPLINE, STYLE_CUBIC_TO_EDGE,
    STYLE_BEZIER,
    MANIPS_MENU, MANIPS_HANDLE_BOX, MANIPS_TRACKBALL, MANIPS_NONE,
    GIZMOS_MENU, GIZMOS_TEXTURE, GIZMOS_SURFACE,
    ABOUT_MENU, ABOUT_ZIRURU,
    NUM_MENU_IDS
};

using platform::menu;
using platform::MenuDef;
using platform::MenuItemDef;
using platform::menuPush;
using platform::menuRadio;
using platform::menuSeparator;
using platform::menuToggle;

// The accelerator is in Xt translation syntax, and the text beside it shows Shift as a capital:
// Alt+N is New here, while Alt+n is New in the Edit menu. The three labels taken from
// ZiruruCommands also title the file dialogs, so sharing the constants keeps the two alike.
const MenuItemDef FILE_ITEMS[] = {
    menuPush("New...", FILE_NEW, "Alt Shift <Key> n", "Alt+N"),
    menuPush(ZiruruCommands::OPEN_LABEL, FILE_OPEN, "Alt <Key> o", "Alt+o"),
    menuPush("Save", FILE_SAVE, "Alt <Key> s", "Alt+s"),
    menuPush(ZiruruCommands::SAVE_AS_LABEL, FILE_SAVE_AS, "Alt Shift <Key> s", "Alt+S"),
    menuPush(ZiruruCommands::SAVE_STANDARD_LABEL, FILE_SAVE_VANILLA, "Alt <Key> v", "Alt+v"),
    menuPush("Quit", FILE_QUIT, "Alt <Key> q", "Alt+q"),
};
const MenuItemDef EDIT_ITEMS[] = {
    menuPush("New", EDIT_NEW, "Alt <Key> n", "Alt+n"),
    menuSeparator(EDIT_SEPARATOR_1),
    menuPush("Delete", EDIT_DELETE, "Alt <Key> d", "Alt+d"),
    menuPush("Undelete", EDIT_UNDELETE, "Alt <Key> u", "Alt+u"),
    menuSeparator(EDIT_SEPARATOR_2),
    menuPush("Copy", EDIT_COPY, "Alt <Key> c", "Alt+c"),
    menuPush("CopyAll", EDIT_COPY_ALL, "Alt Shift <Key> c", "Alt+C"),
};
const MenuItemDef PARTS_ITEMS[] = {
    menuToggle("Sides", PARTS_SIDES, 1),
    menuToggle("Top Cap", PARTS_TOP_CAP, 1),
    menuToggle("Bottom Cap", PARTS_BOTTOM_CAP, 1),
};
const MenuItemDef STYLE_ITEMS[] = {
    menuRadio("Face Set", STYLE_FACE_SET, 1),
    menuRadio("Triangle Strip Set", STYLE_TRIANGLE_STRIP_SET),
    menuRadio("Quad Mesh", STYLE_QUAD_MESH),
    menuRadio("Cubic Spline", STYLE_CUBIC_SPLINE),
    menuRadio("Cubic Spline To Edge", STYLE_CUBIC_TO_EDGE),
    menuRadio("Bezier", STYLE_BEZIER),
};
const MenuItemDef MANIPS_ITEMS[] = {
    menuRadio("HandleBox", MANIPS_HANDLE_BOX, 1),
    menuRadio("Trackball", MANIPS_TRACKBALL),
    menuRadio("None", MANIPS_NONE),
};
const MenuItemDef GIZMOS_ITEMS[] = {
    menuPush("Texture Gizmo", GIZMOS_TEXTURE),
    menuPush("Surface Gizmo", GIZMOS_SURFACE),
};
const MenuItemDef ABOUT_ITEMS[] = {
    menuPush("About Ziruru...", ABOUT_ZIRURU, "Alt <Key> h", "Alt+h"),
};

const MenuDef MENUS[] = {
    menu("File", FILE_MENU, FILE_ITEMS),
    menu("Edit", EDIT_MENU, EDIT_ITEMS),
    menu("Parts", PARTS_MENU, PARTS_ITEMS),
    menu("ShapeStyle", STYLE_MENU, STYLE_ITEMS),
    menu("Manips", MANIPS_MENU, MANIPS_ITEMS),
    menu("Gizmos", GIZMOS_MENU, GIZMOS_ITEMS),
    menu("About", ABOUT_MENU, ABOUT_ITEMS),
};

// The shape style of each ShapeStyle item, in the menu's order.
const int STYLE_OF_ITEM[6] = {GeneralizedCylinder::FACE_SET,
                              GeneralizedCylinder::TRIANGLE_STRIP_SET,
                              GeneralizedCylinder::QUAD_MESH,
                              GeneralizedCylinder::CUBIC_SPLINE_SURFACE,
                              GeneralizedCylinder::CUBIC_TO_EDGE_SURFACE,
                              GeneralizedCylinder::BEZIER_SURFACE};

// Reading xbutton.time also works when an accelerator key chose the item, since X key and button
// events have the same layout up to and including their time. Without an event the result is
// CurrentTime.
Time eventTime(XtPointer callData) {
    const XmAnyCallbackStruct *cb = static_cast<XmAnyCallbackStruct *>(callData);
    return cb && cb->event ? cb->event->xbutton.time : CurrentTime;
}

// A drag in a curve view holds the view's events until its button comes
// up, and a menu accelerator (Alt+n, Alt+d) can replace the view's editor
// meanwhile: the view's events would then go to the deleted editor. The
// drag ends before its editor goes.
void endDragIn(SoXtViewer *viewer) {
    SoHandleEventAction *events = viewer->getSceneManager()->getHandleEventAction();
    if (events && events->getGrabber())
        events->releaseGrabber();
}

} // namespace

// The dialogs exist from the start, so setWorldInfo can hand them to the commands before there is
// a window; build supplies their parent later.
Interface::Interface() : dialogs(new platform::MotifCommandDialogs(nullptr)) {}

Interface::~Interface() {
    worldInfo = nullptr;
    delete textureGizmo;
    delete surfaceGizmo;
}

// A null world is ignored and leaves the present one in place. The commands keep references to the
// world and the dialogs, so both must outlive them.
void Interface::setWorldInfo(WorldInfo *world) {
    if (!world)
        return;
    worldInfo = world;
    commands.reset(new ZiruruCommands(*world, *dialogs));
    // After the document's own callback, so the current ziruru is set first.
    world->getSelection()->addSelectionCallback(selectionCB, this);
    // The lambda reads worldInfo when it runs, and the current ziruru may be null by then, which
    // empties the views.
    world->onSceneChanged = [this] { setPrimarySelection(worldInfo->getCurrentZiruru()); };
}

// Any of the viewers may be null and is then skipped on refresh. Storing them draws nothing; the
// next setPrimarySelection fills them.
void Interface::setCurveViewers(SoXtViewer *profile, SoXtViewer *crossSection, SoXtViewer *spine, SoXtViewer *twist) {
    profileViewer = profile;
    crossSectionViewer = crossSection;
    spineViewer = spine;
    twistViewer = twist;
}

void Interface::setCloseToggles(Widget profile, Widget crossSection, Widget spine, Widget twist) {
    closeProfileToggle = profile;
    closeSectionToggle = crossSection;
    closeSpineToggle = spine;
    closeTwistToggle = twist;
}

Widget Interface::build(Widget parent) {
    if (!parent)
        fprintf(stderr, "Error. NULL passed to Interface::build\n");
    parentWidget = parent;
    dialogs->setParent(parent);
    platform::MenuBarOptions options;
    options.programName = "ziruru";
    options.tearOff = true;
    // buildMenuBar fills menuItems, which setToggle later indexes by id, and takes this as the
    // owner that processTopbarEvent casts back to an Interface.
    return platform::buildMenuBar(parent, MENUS, int(std::size(MENUS)), NUM_MENU_IDS, menuItems, processTopbarEvent,
                                  this, options);
}

// Passing False for notify changes the mark without calling the item's callback, so showing a
// state never comes back through dispatch as a user's choice. An id with no widget yet is ignored,
// as before build.
void Interface::setToggle(int id, bool on) {
    if (id >= 0 && id < int(menuItems.size()) && menuItems[id].widget)
        XmToggleButtonGadgetSetState(menuItems[id].widget, on, False);
}

// Marks the item whose style equals type and clears the other five. For QUAD_MESH the match is at
// i = 2, and STYLE_FACE_SET + 2 is STYLE_QUAD_MESH. A type not in the table clears all six.
void Interface::setRenderStyleRadioButtons(int type) {
    for (int i = 0; i < 6; i++)
        setToggle(STYLE_FACE_SET + i, STYLE_OF_ITEM[i] == type);
}

// Leaves exactly one of the three marked. A type derived from neither manipulator, such as plain
// SoTransform, counts as None.
void Interface::setManipTypeRadioButtons(const SoType &type) {
    const bool handleBox = type.isDerivedFrom(SoHandleBoxManip::getClassTypeId());
    const bool trackball = !handleBox && type.isDerivedFrom(SoTrackballManip::getClassTypeId());
    setToggle(MANIPS_HANDLE_BOX, handleBox);
    setToggle(MANIPS_TRACKBALL, trackball);
    setToggle(MANIPS_NONE, !handleBox && !trackball);
}

// Shows the given ziruru everywhere at once. Null is a valid argument: it marks Face Set and None,
// clears the parts and close toggles, and leaves the curve editors without a curve.
void Interface::setPrimarySelection(GeneralizedCylinder *ziruru) {
    if (!parentWidget)
        return;
    setRenderStyleRadioButtons(ziruru ? ziruru->renderShapeType.getValue() : GeneralizedCylinder::FACE_SET);
    setToggle(PARTS_SIDES, ziruru && ziruru->withSides.getValue());
    setToggle(PARTS_TOP_CAP, ziruru && ziruru->withTopCap.getValue());
    setToggle(PARTS_BOTTOM_CAP, ziruru && ziruru->withBottomCap.getValue());
    // FALSE keeps getPart from creating a missing transform merely to look at it; a missing one is
    // shown as None.
    SoNode *transform = ziruru ? ziruru->getPart("transform", FALSE) : nullptr;
    setManipTypeRadioButtons(transform ? transform->getTypeId() : SoTransform::getClassTypeId());
    if (surfaceGizmo)
        surfaceGizmo->setZiruru(ziruru);
    if (textureGizmo)
        textureGizmo->setZiruru(ziruru);
    // Must come before the graphs are created, because their grid lookup searches this folder
    // first. A document named /tmp/a.iv makes it look for /tmp/ProfileGrid.iv before the other
    // places.
    setGridFolderOf(worldInfo ? worldInfo->getFileName() : std::string());
    if (profileViewer) {
        endDragIn(profileViewer);
        // The graph comes back with a reference count of zero, so the viewer that receives it
        // becomes its owner. The viewer's widget goes in too, so that the new editor's highlights
        // are hidden when the pointer leaves it.
        profileViewer->setSceneGraph(createProfileGraph(profileViewer->getWidget(), ziruru));
    }
    if (crossSectionViewer) {
        endDragIn(crossSectionViewer);
        crossSectionViewer->setSceneGraph(createCrossSectionGraph(crossSectionViewer->getWidget(), ziruru));
    }
    if (spineViewer) {
        endDragIn(spineViewer);
        spineViewer->setSceneGraph(createSpineGraph(spineViewer->getWidget(), ziruru));
    }
    if (twistViewer) {
        endDragIn(twistViewer);
        twistViewer->setSceneGraph(createTwistGraph(twistViewer->getWidget(), ziruru));
    }
    const Widget toggles[4] = {closeProfileToggle, closeSectionToggle, closeSpineToggle, closeTwistToggle};
    const int closed[4] = {ziruru ? ziruru->profileClosed.getValue() : 0,
                           ziruru ? ziruru->crossSectionClosed.getValue() : 0,
                           ziruru ? ziruru->spineClosed.getValue() : 0, ziruru ? ziruru->twistClosed.getValue() : 0};
    // As in setToggle, False keeps the toggles' callbacks from running, so displaying a ziruru
    // does not write to its closed fields.
    for (int i = 0; i < 4; i++)
        if (toggles[i])
            XmToggleButtonGadgetSetState(toggles[i], closed[i] != 0, False);
}

void Interface::selectionCB(void *data, SoPath *path) {
    if (!path || path->getLength() == 0)
        return;
    // SoFullPath also sees the hidden children of node kits, which a plain SoPath leaves out. The
    // views therefore change only when the path really ends at a ziruru, not at a part inside one.
    SoNode *tail = static_cast<SoFullPath *>(path)->getTail();
    if (tail->isOfType(GeneralizedCylinder::getClassTypeId()))
        static_cast<Interface *>(data)->setPrimarySelection(static_cast<GeneralizedCylinder *>(tail));
}

void Interface::processTopbarEvent(Widget w, XtPointer clientData, XtPointer callData) {
    const platform::MenuItemRecord *item = static_cast<platform::MenuItemRecord *>(clientData);
    if (item)
        static_cast<Interface *>(item->owner)->dispatch(item->id, w, callData);
}

void Interface::dispatch(int id, Widget w, XtPointer callData) {
    GeneralizedCylinder *current = worldInfo ? worldInfo->getCurrentZiruru() : nullptr;
    switch (id) {
    case FILE_NEW: commands->fileNew(); break;
    case FILE_OPEN: commands->fileOpen(); break;
    case FILE_SAVE: commands->fileSave(); break;
    case FILE_SAVE_AS: commands->fileSaveAs(); break;
    case FILE_SAVE_VANILLA: commands->fileSaveVanilla(); break;
    case FILE_QUIT: commands->fileQuit(); break;
    case EDIT_NEW: worldInfo->addNewZiruru(); break;
    case EDIT_DELETE:
        worldInfo->deleteCurrentZiruru();
        // Rebuilding the views with null unbinds their editors from the deleted ziruru, whose
        // curves could otherwise still be edited there.
        setPrimarySelection(nullptr);
        break;
    case EDIT_UNDELETE: worldInfo->undeleteZiruru(); break;
    case EDIT_COPY:
    case EDIT_COPY_ALL: {
        // Copy without a current ziruru gives null and ends here, while CopyAll takes the whole
        // scene.
        SoNode *what = id == EDIT_COPY ? static_cast<SoNode *>(current) : worldInfo->getScene();
        if (!what || !mainViewer)
            break;
        // Made at the first copy and then kept, since it needs the main viewer's widget.
        if (!clipboard)
            clipboard = new platform::SceneClipboard(mainViewer->getWidget());
        // As in a file: another program pasting it gets a plain transform.
        worldInfo->withoutManipulators([&] { clipboard->copy(what, eventTime(callData)); });
        break;
    }
    case PARTS_SIDES:
        // Flips the field from its own value rather than from the button's state: 1 becomes 0, and
        // 0 becomes 1.
        if (current)
            current->withSides = current->withSides.getValue() ? 0 : 1;
        break;
    case PARTS_TOP_CAP:
        if (current)
            current->withTopCap = current->withTopCap.getValue() ? 0 : 1;
        break;
    case PARTS_BOTTOM_CAP:
        if (current)
            current->withBottomCap = current->withBottomCap.getValue() ? 0 : 1;
        break;
    case STYLE_FACE_SET:
    case STYLE_TRIANGLE_STRIP_SET:
    case STYLE_QUAD_MESH:
    case STYLE_CUBIC_SPLINE:
    case STYLE_CUBIC_TO_EDGE:
    case STYLE_BEZIER:
        if (!current)
            break;
        // An item that is now off writes nothing. For STYLE_CUBIC_SPLINE the offset is 3, which
        // picks CUBIC_SPLINE_SURFACE.
        if (XmToggleButtonGadgetGetState(w))
            current->renderShapeType = STYLE_OF_ITEM[id - STYLE_FACE_SET];
        // The marked item chosen again has just cleared its own mark.
        setRenderStyleRadioButtons(current->renderShapeType.getValue());
        break;
    case MANIPS_HANDLE_BOX:
    case MANIPS_TRACKBALL:
    case MANIPS_NONE: {
        // Plain SoTransform stands for no manipulator, which matches how setManipTypeRadioButtons
        // decides on None.
        const SoType type = id == MANIPS_HANDLE_BOX  ? SoHandleBoxManip::getClassTypeId()
                            : id == MANIPS_TRACKBALL ? SoTrackballManip::getClassTypeId()
                                                     : SoTransform::getClassTypeId();
        // Choosing the type already in use changes neither the document nor the highlight boxes;
        // just the marks are set again below.
        if (XmToggleButtonGadgetGetState(w) && type != worldInfo->getManipType()) {
            // A manipulator shows the selection itself; the boxes would only
            // clutter it.
            if (mainViewer && mainViewer->getGLRenderAction()->isOfType(SoBoxHighlightRenderAction::getClassTypeId()))
                static_cast<SoBoxHighlightRenderAction *>(mainViewer->getGLRenderAction())
                    ->setVisible(id == MANIPS_NONE);
            worldInfo->setManipType(type);
        }
        // The marked item chosen again has just cleared its own mark.
        setManipTypeRadioButtons(worldInfo->getManipType());
        break;
    }
    case GIZMOS_TEXTURE:
        // Created on first use and kept until the destructor. From then on setPrimarySelection
        // keeps it current, but a new gizmo has missed the earlier selections, so it is given the
        // ziruru here before it is shown.
        if (!textureGizmo) {
            textureGizmo = new ZiruruTextureGizmo(nullptr, nullptr, FALSE);
            textureGizmo->setTitle("Texture Gizmo");
        }
        textureGizmo->setZiruru(current);
        textureGizmo->show();
        break;
    case GIZMOS_SURFACE:
        if (!surfaceGizmo) {
            surfaceGizmo = new ZiruruSurfaceGizmo(nullptr, nullptr, FALSE);
            surfaceGizmo->setTitle("Surface Gizmo");
        }
        surfaceGizmo->setZiruru(current);
        surfaceGizmo->show();
        break;
    case ABOUT_ZIRURU: showAboutDialog(); break;
    default: break;
    }
}

void Interface::showAboutDialog() { platform::showHelpDocument("ziruru.about"); }
