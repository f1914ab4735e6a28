#ifndef PANOSCOPE_PANOSCOPE_MENUS_H
#define PANOSCOPE_PANOSCOPE_MENUS_H

// Panoscope's menu bar as data, and the rules by which its items are
// sensitive and labelled; the component applies them to the widgets.

#include "platform/MenuTable.h"

#include <string>

// The menu identifiers, menus included; each is its index in the records.
enum PsMenuId {
    PS_FILE = 0, PS_ABOUT, PS_OPEN, PS_IMPORT, PS_NEW, PS_SAVE, PS_SAVE_AS, PS_SAVE_ENV, PS_READ_ENV, PS_PRINT, PS_QUIT,
    PS_EDIT, PS_PICK_PARENT, PS_PICK_ALL, PS_CUT, PS_COPY, PS_PASTE, PS_DELETE,
    PS_VIEWING, PS_PICK_EDIT, PS_EXAMINER_VIEWER, PS_FLY_VIEWER, PS_WALK_VIEWER, PS_PLANE_VIEWER, PS_VIEW_SELECTION,
    PS_FOG, PS_ANTIALIASING, PS_SCREEN_DOOR, PS_BLEND, PS_DELAYED_BLEND, PS_SORTED_BLEND, PS_BACKGROUND_COLOR,
    PS_EDITORS, PS_TRANSFORM_SLIDERS, PS_MATERIAL_EDITOR, PS_COLOR_EDITOR,
    PS_MANIPS, PS_TRANSFORMER, PS_HANDLE_BOX, PS_TRACKBALL, PS_JACK, PS_CENTERBALL, PS_TRANSFORM_BOX, PS_TAB_BOX,
    PS_NO_MANIP, PS_REPLACE,
    PS_LIGHTS, PS_DIR_LIGHT, PS_POINT_LIGHT, PS_SPOT_LIGHT, PS_AMBIENT, PS_LIGHTS_ON, PS_LIGHTS_OFF, PS_SHOW_ICONS,
    PS_HIDE_ICONS,
    PS_SELECTION, PS_SINGLE_SELECTION, PS_TOGGLE_SELECTION, PS_SHIFT_SELECTION,
    PS_MENU_ID_COUNT // 59
};

extern const platform::MenuDef panoscopeMenus[];
extern const int panoscopeMenuCount; // 7

// What the sensitivity of the items depends on.
struct PsMenuFacts {
    bool sceneHasChildren = false;
    bool pathSelected = false;
    int numLights = 0; // not counting the headlight
};

// Whether an item is sensitive; items without a rule always are.
bool psItemSensitive(int id, const PsMenuFacts &facts);

// The label of the Save item: "Save", or "Save -> " and the file's name
// without its folders.
std::string psSaveLabel(const char *fileName);

// The label of a light's entry in the Lights menu: "* " before the name of
// a light that is on, two blanks before one that is off.
std::string psLightLabel(const char *lightName, bool on);

// The Lights menu's last entry when it lists only some of the lights:
// "(N more lights not listed)".
std::string psMoreLightsLabel(int notListed);

#endif
