/*
 * Holds the menus as constant data: each menu's items stand in their own array, and the table at
 * the end joins that array to the menu's title and id.
 */
#include "main/MenuTable.h"

#include <iterator>

using platform::menu;
using platform::menuPush;
using platform::menuSeparator;
using platform::menuToggle;

// Each shortcut is written twice, as the Xt accelerator and as the text shown beside the item;
// change both together.
static const MenuItemDef fileItems[] = {
    menuPush("New...", FILE_NEW, "Alt <Key> n", "Alt+n"),
    menuPush("Open...", FILE_OPEN, "Alt <Key> o", "Alt+o"),
    menuPush("Save", FILE_SAVE, "Alt <Key> s", "Alt+s"),
    menuPush("Save As...", FILE_SAVE_AS, "Alt <Key> a", "Alt+a"),
    menuPush("Quit", FILE_QUIT, "Alt <Key> q", "Alt+q"),
};

static const MenuItemDef editItems[] = {
    menuPush("Delete", EDIT_DELETE, "Alt <Key> d", "Alt+d"),
    menuPush("Undelete", EDIT_UNDELETE, "Alt <Key> u", "Alt+u"),
    menuSeparator(EDIT_SEPARATOR),
};

static const MenuItemDef optionsItems[] = {
    menuToggle("Shadows", OPTIONS_SHADOWS),
    menuToggle("Sound", OPTIONS_SOUND, 1),
    menuToggle("Table", OPTIONS_TABLE, 1),
    menuToggle("High quality transparency", OPTIONS_TRANSPARENCY),
};

static const MenuItemDef helpItems[] = {
    menuPush("Help...", HELP_HELP, "Alt <Key> h", "Alt+h"),
};

const MenuDef menuTable[] = {
    menu("File", FILE_MENU, fileItems),
    menu("Edit", EDIT_MENU, editItems),
    menu("Options", OPTIONS_MENU, optionsItems),
    menu("Help", HELP_MENU, helpItems),
};

// Counted here, where the array's size is known; the header declares it without one.
const int menuTableCount = int(std::size(menuTable));
