#include "panoscope/PanoscopeMenus.h"

#include <cstring>

using platform::MenuDef;
using platform::MenuItemDef;
using platform::PUSH_BUTTON;
using platform::RADIO_BUTTON;
using platform::SEPARATOR;
using platform::TOGGLE_BUTTON;

namespace {

const MenuItemDef fileItems[] = {
    {"About...", PS_ABOUT, PUSH_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"New", PS_NEW, PUSH_BUTTON, 0, "Alt <Key> n", "Alt+n"},
    {"Open...", PS_OPEN, PUSH_BUTTON, 0, "Alt <Key> o", "Alt+o"},
    {"Import...", PS_IMPORT, PUSH_BUTTON, 0, "Alt <Key> i", "Alt+i"},
    {"Save", PS_SAVE, PUSH_BUTTON, 0, "Alt <Key> s", "Alt+s"},
    {"Save As...", PS_SAVE_AS, PUSH_BUTTON, 0, "Alt Shift <Key> s", "Alt+S"},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Read Environment...", PS_READ_ENV, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Save Environment...", PS_SAVE_ENV, PUSH_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Print...", PS_PRINT, PUSH_BUTTON, 0, "Alt <Key> p", "Alt+p"},
    {"Quit", PS_QUIT, PUSH_BUTTON, 0, "Alt <Key> q", "Alt+q"},
};

const MenuItemDef editItems[] = {
    {"Pick Parent", PS_PICK_PARENT, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Pick All", PS_PICK_ALL, PUSH_BUTTON, 0, "Alt <Key> a", "Alt+a"},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Cut", PS_CUT, PUSH_BUTTON, 0, "Alt <Key> x", "Alt+x"},
    {"Copy", PS_COPY, PUSH_BUTTON, 0, "Alt <Key> c", "Alt+c"},
    {"Paste", PS_PASTE, PUSH_BUTTON, 0, "Alt <Key> v", "Alt+v"},
    {"Delete", PS_DELETE, PUSH_BUTTON, 0, "<Key> BackSpace", nullptr},
};

const MenuItemDef viewingItems[] = {
    {"Pick/Edit", PS_PICK_EDIT, TOGGLE_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Examiner", PS_EXAMINER_VIEWER, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Fly", PS_FLY_VIEWER, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Walk", PS_WALK_VIEWER, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Plane", PS_PLANE_VIEWER, RADIO_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"View Selection", PS_VIEW_SELECTION, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Fog", PS_FOG, TOGGLE_BUTTON, 0, nullptr, nullptr},
    {"Antialiasing", PS_ANTIALIASING, TOGGLE_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Screen Door Transparency", PS_SCREEN_DOOR, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Blended Transparency", PS_BLEND, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Delayed Blended Transparency", PS_DELAYED_BLEND, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Sorted Blended Transparency", PS_SORTED_BLEND, RADIO_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Edit Background Color...", PS_BACKGROUND_COLOR, PUSH_BUTTON, 0, nullptr, nullptr},
};

const MenuItemDef selectionItems[] = {
    {"Single Selection", PS_SINGLE_SELECTION, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Toggle Selection", PS_TOGGLE_SELECTION, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Shift Selection", PS_SHIFT_SELECTION, RADIO_BUTTON, 0, nullptr, nullptr},
};

const MenuItemDef editorItems[] = {
    {"Material Editor...", PS_MATERIAL_EDITOR, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Color Editor...", PS_COLOR_EDITOR, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Transform Sliders...", PS_TRANSFORM_SLIDERS, PUSH_BUTTON, 0, nullptr, nullptr},
};

const MenuItemDef manipItems[] = {
    {"Transformer", PS_TRANSFORMER, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Trackball", PS_TRACKBALL, RADIO_BUTTON, 0, nullptr, nullptr},
    {"HandleBox", PS_HANDLE_BOX, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Jack", PS_JACK, RADIO_BUTTON, 0, nullptr, nullptr},
    {"Centerball", PS_CENTERBALL, RADIO_BUTTON, 0, nullptr, nullptr},
    {"TransformBox", PS_TRANSFORM_BOX, RADIO_BUTTON, 0, nullptr, nullptr},
    {"TabBox", PS_TAB_BOX, RADIO_BUTTON, 0, nullptr, nullptr},
    {"None", PS_NO_MANIP, RADIO_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Replace", PS_REPLACE, TOGGLE_BUTTON, 0, nullptr, nullptr},
};

const MenuItemDef lightItems[] = {
    {"Create Dir Light", PS_DIR_LIGHT, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Create Point Light", PS_POINT_LIGHT, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Create Spot Light", PS_SPOT_LIGHT, PUSH_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Ambient Lighting...", PS_AMBIENT, PUSH_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
    {"Turn all ON", PS_LIGHTS_ON, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Turn all OFF", PS_LIGHTS_OFF, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Show all Icons", PS_SHOW_ICONS, PUSH_BUTTON, 0, nullptr, nullptr},
    {"Hide all Icons", PS_HIDE_ICONS, PUSH_BUTTON, 0, nullptr, nullptr},
    {"", -1, SEPARATOR, 0, nullptr, nullptr},
};

template <size_t N> constexpr int count(const MenuItemDef (&)[N]) { return int(N); }

} // namespace

const MenuDef panoscopeMenus[] = {
    {"File", PS_FILE, fileItems, count(fileItems)},
    {"Edit", PS_EDIT, editItems, count(editItems)},
    {"Viewing", PS_VIEWING, viewingItems, count(viewingItems)},
    {"Selection", PS_SELECTION, selectionItems, count(selectionItems)},
    {"Editors", PS_EDITORS, editorItems, count(editorItems)},
    {"Manips", PS_MANIPS, manipItems, count(manipItems)},
    {"Lights", PS_LIGHTS, lightItems, count(lightItems)},
};
const int panoscopeMenuCount = 7;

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
        return facts.numLights <= 7; // eight lights at the most
    default:
        return true;
    }
}

std::string psSaveLabel(const char *fileName) {
    if (!fileName)
        return "Save";
    const char *slash = strrchr(fileName, '/');
    return std::string("Save -> ") + (slash ? slash + 1 : fileName);
}
