#ifndef PLATFORM_MENU_TABLE_H
#define PLATFORM_MENU_TABLE_H

// The programs' menus as data: static tables of menus (label, id, items)
// and items (label, id, button type, initial state, accelerator and its
// text). MenuBar.h builds the Motif menu bar from them.

namespace platform {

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

} // namespace platform

#endif
