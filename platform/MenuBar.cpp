#include "platform/MenuBar.h"

#include "platform/MenuAccelerator.h"

#include <Inventor/Xt/SoXt.h>
#include <Xm/CascadeBG.h>
#include <Xm/Form.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include <cstdio>

namespace platform {

Widget buildMenuBar(Widget parent, const MenuDef *menus, int numMenus, int numIds,
                    std::vector<MenuItemRecord> &records, XtCallbackProc callback, void *owner,
                    const MenuBarOptions &options) {
    records.assign(size_t(numIds), MenuItemRecord());
    for (int i = 0; i < numIds; i++) {
        records[i].id = i;
        records[i].owner = owner;
    }

    Widget menuBar = XmCreateMenuBar(parent, const_cast<char *>("menuBar"), nullptr, 0);
    Arg popupArgs[10];
    int popupCount = 0;
    SoXt::getPopupArgs(XtDisplay(menuBar), 0, popupArgs, &popupCount);
    if (options.tearOff)
        XtSetArg(popupArgs[popupCount], XmNtearOffModel, XmTEAR_OFF_ENABLED), popupCount++;
    Widget shell = SoXt::getShellWidget(menuBar);

    std::vector<Widget> cascades;
    for (int m = 0; m < numMenus; m++) {
        const MenuDef &menu = menus[m];
        Widget pulldown = XmCreatePulldownMenu(menuBar, const_cast<char *>(""), popupArgs, popupCount);
        if (shell)
            SoXt::registerColormapLoad(pulldown, shell);
        if (menu.id >= 0 && menu.id < numIds)
            records[menu.id].widget = pulldown;
        Arg cascadeArgs[1];
        XtSetArg(cascadeArgs[0], XmNsubMenuId, pulldown);
        cascades.push_back(XtCreateWidget(menu.label, xmCascadeButtonGadgetClass, menuBar, cascadeArgs, 1));

        std::vector<Widget> entries;
        for (int i = 0; i < menu.itemCount; i++) {
            const MenuItemDef &item = menu.items[i];
            if (item.buttonType == SEPARATOR) {
                entries.push_back(XtCreateWidget(item.label, xmSeparatorGadgetClass, pulldown, nullptr, 0));
                continue;
            }
            WidgetClass widgetClass = xmPushButtonGadgetClass;
            const char *reason = XmNactivateCallback;
            if (item.buttonType == TOGGLE_BUTTON || item.buttonType == RADIO_BUTTON) {
                widgetClass = xmToggleButtonGadgetClass;
                reason = XmNvalueChangedCallback;
            } else if (item.buttonType != PUSH_BUTTON) {
                fprintf(stderr, "%s INTERNAL ERROR: bad buttonType\n", options.programName.c_str());
            }
            Arg args[3];
            int n = 0;
            XmString acceleratorText = nullptr;
            std::string accelerator; // the widget keeps a copy
            if (item.accelerator) {
                accelerator = motifAccelerator(item.accelerator);
                XtSetArg(args[n], XmNaccelerator, const_cast<char *>(accelerator.c_str())), n++;
                if (item.acceleratorText) {
                    acceleratorText = XmStringCreateLocalized(const_cast<char *>(item.acceleratorText));
                    XtSetArg(args[n], XmNacceleratorText, acceleratorText), n++;
                }
            }
            if (item.buttonType == RADIO_BUTTON)
                XtSetArg(args[n], XmNindicatorType, XmONE_OF_MANY), n++;
            Widget entry = XtCreateWidget(item.label, widgetClass, pulldown, args, n);
            if (acceleratorText)
                XmStringFree(acceleratorText);
            MenuItemRecord *record = nullptr;
            if (item.id >= 0 && item.id < numIds) {
                records[item.id].widget = entry;
                record = &records[item.id];
            }
            XtAddCallback(entry, reason, callback, record);
            if (widgetClass == xmToggleButtonGadgetClass)
                XmToggleButtonGadgetSetState(entry, item.initialState, False);
            entries.push_back(entry);
        }
        XtManageChildren(entries.data(), Cardinal(entries.size()));
    }
    XtManageChildren(cascades.data(), Cardinal(cascades.size()));
    XtVaSetValues(menuBar, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, NULL);
    XtManageChild(menuBar);
    return menuBar;
}

} // namespace platform
