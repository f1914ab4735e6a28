/*
 * Puts a close function on the heap and hands it to two callbacks of the shell: one runs it on
 * every WM_DELETE_WINDOW message, the other deletes it when the shell is destroyed.
 */
#include "platform/WindowClose.h"

#include <Xm/Protocols.h>
#include <Xm/Xm.h>

namespace platform {

namespace {

// What a close runs, owned by its shell.
struct CloseAction {
    std::function<void()> run;
};

void closeCB(Widget, XtPointer clientData, XtPointer) { static_cast<CloseAction *>(clientData)->run(); }

void freeCloseActionCB(Widget, XtPointer clientData, XtPointer) { delete static_cast<CloseAction *>(clientData); }

} // namespace

void onWindowClose(Widget shell, std::function<void()> onClose) {
    // Otherwise Motif would still carry out its own delete response after the callback.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, NULL);
    Atom deleteWindow = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    CloseAction *close = new CloseAction{std::move(onClose)};
    XmAddWMProtocolCallback(shell, deleteWindow, closeCB, close);
    XtAddCallback(shell, XmNdestroyCallback, freeCloseActionCB, close);
}

} // namespace platform
