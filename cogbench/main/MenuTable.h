#ifndef COGBENCH_MENU_TABLE_H
#define COGBENCH_MENU_TABLE_H

// The main window's menus as data: the menu bar is built from this table
// and every entry is dispatched by its id.

enum MenuButtonType { SEPARATOR = 0, PUSH_BUTTON = 1, TOGGLE_BUTTON = 2, RADIO_BUTTON = 3 };

struct MenuItemDef {
    const char *label;
    int id;
    int buttonType;
    int initialState;
    const char *accelerator;     // the toolkit's translation syntax, or none
    const char *acceleratorText; // shown at the entry's right, or none
};

struct MenuDef {
    const char *label;
    int id;
    const MenuItemDef *items;
    int itemCount;
};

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
