#include "main/MenuTable.h"

static const MenuItemDef fileItems[] = {
    {"New...", FILE_NEW, PUSH_BUTTON, 0, "Alt <Key> n", "Alt+n"},
    {"Open...", FILE_OPEN, PUSH_BUTTON, 0, "Alt <Key> o", "Alt+o"},
    {"Save", FILE_SAVE, PUSH_BUTTON, 0, "Alt <Key> s", "Alt+s"},
    {"Save As...", FILE_SAVE_AS, PUSH_BUTTON, 0, "Alt <Key> a", "Alt+a"},
    {"Quit", FILE_QUIT, PUSH_BUTTON, 0, "Alt <Key> q", "Alt+q"},
};

static const MenuItemDef editItems[] = {
    {"Delete", EDIT_DELETE, PUSH_BUTTON, 0, "Alt <Key> d", "Alt+d"},
    {"Undelete", EDIT_UNDELETE, PUSH_BUTTON, 0, "Alt <Key> u", "Alt+u"},
    {"", EDIT_SEPARATOR, SEPARATOR, 0, nullptr, nullptr},
};

static const MenuItemDef optionsItems[] = {
    {"Shadows", OPTIONS_SHADOWS, TOGGLE_BUTTON, 0, nullptr, nullptr},
    {"Sound", OPTIONS_SOUND, TOGGLE_BUTTON, 1, nullptr, nullptr},
    {"Table", OPTIONS_TABLE, TOGGLE_BUTTON, 1, nullptr, nullptr},
    {"High quality transparency", OPTIONS_TRANSPARENCY, TOGGLE_BUTTON, 0, nullptr, nullptr},
};

static const MenuItemDef helpItems[] = {
    {"Help...", HELP_HELP, PUSH_BUTTON, 0, "Alt <Key> h", "Alt+h"},
};

#define COUNT(a) int(sizeof(a) / sizeof((a)[0]))

const MenuDef menuTable[] = {
    {"File", FILE_MENU, fileItems, COUNT(fileItems)},
    {"Edit", EDIT_MENU, editItems, COUNT(editItems)},
    {"Options", OPTIONS_MENU, optionsItems, COUNT(optionsItems)},
    {"Help", HELP_MENU, helpItems, COUNT(helpItems)},
};

const int menuTableCount = COUNT(menuTable);
