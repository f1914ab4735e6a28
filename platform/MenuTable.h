#ifndef PLATFORM_MENU_TABLE_H
#define PLATFORM_MENU_TABLE_H

// The programs' menus as data: static tables of menus (label, id, items)
// and items (label, id, button type, initial state, accelerator and its
// text). MenuBar.h builds the Motif menu bar from them. The functions
// below write one row each, so a table reads as its menu does.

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

constexpr MenuItemDef menuPush(const char *label, int id, const char *accelerator = nullptr,
                               const char *acceleratorText = nullptr) {
    return {label, id, PUSH_BUTTON, 0, accelerator, acceleratorText};
}

constexpr MenuItemDef menuToggle(const char *label, int id, int on = 0) {
    return {label, id, TOGGLE_BUTTON, on, nullptr, nullptr};
}

constexpr MenuItemDef menuRadio(const char *label, int id, int on = 0) {
    return {label, id, RADIO_BUTTON, on, nullptr, nullptr};
}

constexpr MenuItemDef menuSeparator(int id = -1) { return {"", id, SEPARATOR, 0, nullptr, nullptr}; }

// A menu of a whole table of items.
template <int N> constexpr MenuDef menu(const char *label, int id, const MenuItemDef (&items)[N]) {
    return {label, id, items, N};
}

// The label of the item with the id, "" when no menu has one.
inline const char *menuItemLabel(const MenuDef *menus, int menuCount, int id) {
    for (int m = 0; m < menuCount; m++)
        for (int i = 0; i < menus[m].itemCount; i++)
            if (menus[m].items[i].id == id)
                return menus[m].items[i].label;
    return "";
}

} // namespace platform

#endif
