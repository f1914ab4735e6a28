#ifndef PLATFORM_MENU_BAR_H
#define PLATFORM_MENU_BAR_H

// Menu bars built from the static menu tables; every item calls one
// callback with its record, and the record's id says which item it was.

#include "platform/MenuTable.h"

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

namespace platform {

// The client data of every item's callback.
struct MenuItemRecord {
    int id = 0;
    Widget widget = nullptr; // for a menu entry its pulldown menu
    void *owner = nullptr;
};

struct MenuBarOptions {
    std::string programName; // in the message about a bad button type
    bool tearOff = false;    // pulldowns that can be torn off
};

// Builds the menu bar on a form, attached to its top, left and right, with
// push buttons calling back on activate and toggles on value change;
// `records` is indexed by id (numIds entries). Toggles get their initial
// states without notification.
Widget buildMenuBar(Widget parent, const MenuDef *menus, int numMenus, int numIds,
                    std::vector<MenuItemRecord> &records, XtCallbackProc callback, void *owner,
                    const MenuBarOptions &options);

} // namespace platform

#endif
