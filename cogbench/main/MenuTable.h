#ifndef COGBENCH_MENU_TABLE_H
#define COGBENCH_MENU_TABLE_H

// The main window's menus as data: the menu bar is built from this table
// and every entry is dispatched by its id.

#include "platform/MenuTable.h"

using platform::MenuButtonType;
using platform::SEPARATOR;
using platform::PUSH_BUTTON;
using platform::TOGGLE_BUTTON;
using platform::RADIO_BUTTON;
using platform::MenuItemDef;
using platform::MenuDef;

enum MenuId {
    FILE_MENU = 0, FILE_NEW, FILE_OPEN, FILE_SAVE, FILE_SAVE_AS, FILE_QUIT,
    EDIT_MENU, EDIT_DELETE, EDIT_UNDELETE, EDIT_SEPARATOR,
    OPTIONS_MENU, OPTIONS_SHADOWS, OPTIONS_SOUND, OPTIONS_TABLE, OPTIONS_TRANSPARENCY,
    HELP_MENU, HELP_HELP,
    MENU_ID_COUNT
};

extern const MenuDef menuTable[];
extern const int menuTableCount;

#endif
