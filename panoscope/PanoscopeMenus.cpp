/*
 * Lays out the menu bar as constant tables and works out sensitivity and labels from plain
 * arguments, without touching a widget or the scene. Each item table is joined to its heading in
 * panoscopeMenus. The order within a table differs in places from that of the enum, so an item is
 * known by its identifier and not by its position.
 */
#include "panoscope/PanoscopeMenus.h"

#include <cstring>
#include <iterator>

using platform::menu;
using platform::MenuDef;
using platform::MenuItemDef;
using platform::menuPush;
using platform::menuRadio;
using platform::menuSeparator;
using platform::menuToggle;

namespace {

// Save and Save As share the s key and differ by Shift in the binding and by the capital S in the
// text.
const MenuItemDef fileItems[] = {
    menuPush("About...", PS_ABOUT),
    menuSeparator(),
    menuPush("New", PS_NEW, "Alt <Key> n", "Alt+n"),
    menuPush("Open...", PS_OPEN, "Alt <Key> o", "Alt+o"),
    menuPush("Import...", PS_IMPORT, "Alt <Key> i", "Alt+i"),
    menuPush("Save", PS_SAVE, "Alt <Key> s", "Alt+s"),
    menuPush("Save As...", PS_SAVE_AS, "Alt Shift <Key> s", "Alt+S"),
    menuSeparator(),
    menuPush("Read Environment...", PS_READ_ENV),
    menuPush("Save Environment...", PS_SAVE_ENV),
    menuSeparator(),
    menuPush("Print...", PS_PRINT, "Alt <Key> p", "Alt+p"),
    menuPush("Quit", PS_QUIT, "Alt <Key> q", "Alt+q"),
};

const MenuItemDef editItems[] = {
    menuPush("Pick Parent", PS_PICK_PARENT),
    menuPush("Pick All", PS_PICK_ALL, "Alt <Key> a", "Alt+a"),
    menuSeparator(),
    menuPush("Cut", PS_CUT, "Alt <Key> x", "Alt+x"),
    menuPush("Copy", PS_COPY, "Alt <Key> c", "Alt+c"),
    menuPush("Paste", PS_PASTE, "Alt <Key> v", "Alt+v"),
    menuPush("Delete", PS_DELETE, "<Key> BackSpace"),
};

// The radio entries form two separate runs, the viewers and the transparency types, with other
// entries between them.
const MenuItemDef viewingItems[] = {
    menuToggle("Pick/Edit", PS_PICK_EDIT),
    menuSeparator(),
    menuRadio("Examiner", PS_EXAMINER_VIEWER),
    menuRadio("Fly", PS_FLY_VIEWER),
    menuRadio("Walk", PS_WALK_VIEWER),
    menuRadio("Plane", PS_PLANE_VIEWER),
    menuSeparator(),
    menuPush("View Selection", PS_VIEW_SELECTION),
    menuToggle("Fog", PS_FOG),
    menuToggle("Antialiasing", PS_ANTIALIASING),
    menuSeparator(),
    menuRadio("Screen Door Transparency", PS_SCREEN_DOOR),
    menuRadio("Blended Transparency", PS_BLEND),
    menuRadio("Delayed Blended Transparency", PS_DELAYED_BLEND),
    menuRadio("Sorted Blended Transparency", PS_SORTED_BLEND),
    menuSeparator(),
    menuPush("Edit Background Color...", PS_BACKGROUND_COLOR),
};

const MenuItemDef selectionItems[] = {
    menuRadio("Single Selection", PS_SINGLE_SELECTION),
    menuRadio("Toggle Selection", PS_TOGGLE_SELECTION),
    menuRadio("Shift Selection", PS_SHIFT_SELECTION),
};

const MenuItemDef editorItems[] = {
    menuPush("Material Editor...", PS_MATERIAL_EDITOR),
    menuPush("Color Editor...", PS_COLOR_EDITOR),
    menuPush("Transform Sliders...", PS_TRANSFORM_SLIDERS),
};

// "None" is a radio entry like the manipulators, so having no manipulator is one of the choices;
// Replace is a toggle apart from them.
const MenuItemDef manipItems[] = {
    menuRadio("Transformer", PS_TRANSFORMER),
    menuRadio("Trackball", PS_TRACKBALL),
    menuRadio("HandleBox", PS_HANDLE_BOX),
    menuRadio("Jack", PS_JACK),
    menuRadio("Centerball", PS_CENTERBALL),
    menuRadio("TransformBox", PS_TRANSFORM_BOX),
    menuRadio("TabBox", PS_TAB_BOX),
    menuRadio("None", PS_NO_MANIP),
    menuSeparator(),
    menuToggle("Replace", PS_REPLACE),
};

// The closing separator sets these fixed entries off from those of the single lights, whose labels
// come from psLightLabel and cannot stand in a constant table.
const MenuItemDef lightItems[] = {
    menuPush("Create Dir Light", PS_DIR_LIGHT),
    menuPush("Create Point Light", PS_POINT_LIGHT),
    menuPush("Create Spot Light", PS_SPOT_LIGHT),
    menuSeparator(),
    menuPush("Ambient Lighting...", PS_AMBIENT),
    menuSeparator(),
    menuPush("Turn all ON", PS_LIGHTS_ON),
    menuPush("Turn all OFF", PS_LIGHTS_OFF),
    menuPush("Show all Icons", PS_SHOW_ICONS),
    menuPush("Hide all Icons", PS_HIDE_ICONS),
    menuSeparator(),
};

} // namespace

const MenuDef panoscopeMenus[] = {
    menu("File", PS_FILE, fileItems),
    menu("Edit", PS_EDIT, editItems),
    menu("Viewing", PS_VIEWING, viewingItems),
    menu("Selection", PS_SELECTION, selectionItems),
    menu("Editors", PS_EDITORS, editorItems),
    menu("Manips", PS_MANIPS, manipItems),
    menu("Lights", PS_LIGHTS, lightItems),
};
// Taken from the array itself, so it follows when a menu is added. It has to be computed here: the
// header declares the array without its length.
const int panoscopeMenuCount = int(std::size(panoscopeMenus));

// An identifier with no case, such as Paste, New or a menu heading, comes out sensitive, so a new
// item that depends on the scene needs a case here.
bool psItemSensitive(int id, const PsMenuFacts &facts) {
    switch (id) {
    case PS_SAVE:
    case PS_SAVE_AS:
    case PS_PICK_ALL:
        return facts.sceneHasChildren;
    case PS_PICK_PARENT:
    case PS_CUT:
    case PS_COPY:
    case PS_DELETE:
    case PS_VIEW_SELECTION:
    case PS_TRANSFORM_SLIDERS:
    case PS_MATERIAL_EDITOR:
    case PS_COLOR_EDITOR:
        return facts.pathSelected;
    case PS_DIR_LIGHT:
    case PS_POINT_LIGHT:
    case PS_SPOT_LIGHT:
        // With 7 lights an eighth can still be made; with 8 the three entries go insensitive.
        return facts.numLights <= 7; // eight lights at the most
    default:
        return true;
    }
}

// Null gives the plain label. "models/car.iv" becomes "Save -> car.iv", and a name without a slash
// is used whole.
std::string psSaveLabel(const char *fileName) {
    if (!fileName)
        return "Save";
    const char *slash = strrchr(fileName, '/');
    return std::string("Save -> ") + (slash ? slash + 1 : fileName);
}

// Both prefixes are two characters long, so switching a light leaves the label's length alone. A
// null name gives the prefix by itself.
std::string psLightLabel(const char *lightName, bool on) { return std::string(on ? "* " : "  ") + (lightName ? lightName : ""); }

// 1 gives "(1 more light not listed)" and 3 gives "(3 more lights not listed)". Zero is not
// treated apart, so the caller decides whether the entry is wanted.
std::string psMoreLightsLabel(int notListed) {
    return "(" + std::to_string(notListed) + (notListed == 1 ? " more light" : " more lights") + " not listed)";
}
