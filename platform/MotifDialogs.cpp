#include "platform/MotifDialogs.h"

#include "platform/StartFolder.h"

#include <Inventor/Xt/SoXt.h>
#include <Xm/FileSB.h>
#include <Xm/MessageB.h>

#include <cstdlib>

namespace platform {

namespace {

void destroyDialogCB(Widget dialog, XtPointer, XtPointer) { XtDestroyWidget(dialog); }

// A confirmation's continuation, owned by its dialog.
struct Continuation {
    std::function<void()> run;
};

void continuationCB(Widget, XtPointer clientData, XtPointer) { static_cast<Continuation *>(clientData)->run(); }

void freeContinuationCB(Widget, XtPointer clientData, XtPointer) { delete static_cast<Continuation *>(clientData); }

Widget fileDialog = nullptr;
std::function<void(const std::string &)> fileChosen;

void fileSelectedCB(Widget, XtPointer, XtPointer callData) {
    auto *cbs = static_cast<XmFileSelectionBoxCallbackStruct *>(callData);
    char *name = nullptr;
    if (!XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &name) || !name)
        return;
    const std::string chosen = fromStartFolder(name);
    XtFree(name);
    if (fileChosen)
        fileChosen(chosen);
}

} // namespace

void showConfirmDialog(Widget parent, std::function<void()> onOk, const std::string &title, const std::string &line1,
                       const std::string &line2) {
    Widget shell = parent ? SoXt::getShellWidget(parent) : nullptr;
    if (!shell)
        return;
    XmString first = XmStringCreateLocalized(const_cast<char *>(line1.c_str()));
    XmString separator = XmStringSeparatorCreate();
    XmString second = XmStringCreateLocalized(const_cast<char *>(line2.c_str()));
    XmString upper = XmStringConcat(first, separator);
    XmString message = XmStringConcat(upper, second);
    XmStringFree(first);
    XmStringFree(separator);
    XmStringFree(second);
    XmStringFree(upper);
    Arg args[3];
    int n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False), n++;
    XtSetArg(args[n], XmNtitle, title.c_str()), n++;
    XtSetArg(args[n], XmNmessageString, message), n++;
    Widget dialog = XmCreateErrorDialog(shell, const_cast<char *>("Error Dialog"), args, n);
    XmStringFree(message);
    // Closed by the window manager, the dialog goes as Cancel does, and its
    // continuation with it.
    XtVaSetValues(XtParent(dialog), XmNdeleteResponse, XmDESTROY, NULL);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    Continuation *next = new Continuation{std::move(onOk)};
    XtAddCallback(dialog, XmNokCallback, destroyDialogCB, nullptr);
    XtAddCallback(dialog, XmNokCallback, continuationCB, next);
    XtAddCallback(dialog, XmNcancelCallback, destroyDialogCB, nullptr);
    XtAddCallback(dialog, XmNdestroyCallback, freeContinuationCB, next);
    XtManageChild(dialog);
}

namespace {

// True when the dialog was made now, and so lists its folder as it is.
bool makeFileDialog(Widget parent) {
    if (fileDialog)
        return false;
    // Names are chosen where the user started, not in the data folder.
    XmString directory = XmStringCreateLocalized(const_cast<char *>(startFolder().c_str()));
    Arg args[2];
    XtSetArg(args[0], XmNautoUnmanage, True);
    XtSetArg(args[1], XmNdirectory, directory);
    fileDialog = XmCreateFileSelectionDialog(XtParent(parent), const_cast<char *>("File Dialog"), args, 2);
    XmStringFree(directory);
    XtAddCallback(fileDialog, XmNokCallback, fileSelectedCB, nullptr);
    // Nothing answers its Help button.
    XtUnmanageChild(XmFileSelectionBoxGetChild(fileDialog, XmDIALOG_HELP_BUTTON));
    return true;
}

// The dialog's listed folder, ending in "/".
std::string fileDialogFolder() {
    XmString directory = nullptr;
    XtVaGetValues(fileDialog, XmNdirectory, &directory, NULL);
    char *text = nullptr;
    std::string folder;
    if (directory && XmStringGetLtoR(directory, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) && text)
        folder = text;
    XtFree(text);
    XmStringFree(directory);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The dialog lists its folder only when it searches: without a search a
// file saved since it last showed would be missing from the list. The
// search puts the folder in the text; the name typed last comes back.
void listFolderAgain() {
    XmString typed = nullptr;
    XtVaGetValues(fileDialog, XmNdirSpec, &typed, NULL);
    XmFileSelectionDoSearch(fileDialog, nullptr);
    if (typed) {
        XtVaSetValues(fileDialog, XmNdirSpec, typed, NULL);
        XmStringFree(typed);
    }
}

// The one dialog opens and saves: its title says which.
void showTitled(const std::string &title) {
    XmString text = XmStringCreateLocalized(const_cast<char *>(title.c_str()));
    XtVaSetValues(fileDialog, XmNdialogTitle, text, NULL);
    XmStringFree(text);
    XtManageChild(fileDialog);
}

} // namespace

void showFileDialog(Widget parent, const std::string &title, std::function<void(const std::string &)> onChosen) {
    if (!makeFileDialog(parent))
        listFolderAgain();
    fileChosen = std::move(onChosen);
    showTitled(title);
}

void showFileDialog(Widget parent, const std::string &title, const std::string &offered,
                    std::function<void(const std::string &)> onChosen) {
    makeFileDialog(parent);
    const std::string path = offered.empty() ? std::string() : fromStartFolder(offered);
    if (!path.empty()) {
        // Listing the offered name's folder searches it anew, which sets the
        // text to the folder; the name goes in afterwards.
        XmString directory = XmStringCreateLocalized(const_cast<char *>(path.substr(0, path.rfind('/') + 1).c_str()));
        XtVaSetValues(fileDialog, XmNdirectory, directory, NULL);
        XmStringFree(directory);
    }
    const std::string text = path.empty() ? fileDialogFolder() : path;
    XmString spec = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    XtVaSetValues(fileDialog, XmNdirSpec, spec, NULL);
    XmStringFree(spec);
    fileChosen = std::move(onChosen);
    showTitled(title);
}

namespace {

void createErrorDialog(Widget parent, const std::string &title, const std::vector<std::string> &lines) {
    std::string first = lines.empty() ? std::string() : lines[0];
    std::string second = lines.size() > 1 ? lines[1] : std::string();
    SoXt::createSimpleErrorDialog(parent, const_cast<char *>(title.c_str()), const_cast<char *>(first.c_str()),
                                  lines.size() > 1 ? const_cast<char *>(second.c_str()) : nullptr);
}

// An error dialog waiting for its main window to be mapped.
struct PendingError {
    Widget parent, shell;
    std::string title;
    std::vector<std::string> lines;
};

void showPendingErrorEH(Widget, XtPointer, XEvent *, Boolean *);

void dropPendingErrorCB(Widget, XtPointer data, XtPointer) {
    auto *pending = static_cast<PendingError *>(data);
    XtRemoveEventHandler(pending->shell, StructureNotifyMask, False, showPendingErrorEH, pending);
    delete pending;
}

void showPendingErrorEH(Widget, XtPointer data, XEvent *event, Boolean *) {
    if (event->type != MapNotify)
        return;
    auto *pending = static_cast<PendingError *>(data);
    XtRemoveEventHandler(pending->shell, StructureNotifyMask, False, showPendingErrorEH, pending);
    XtRemoveCallback(pending->parent, XmNdestroyCallback, dropPendingErrorCB, pending);
    createErrorDialog(pending->parent, pending->title, pending->lines);
    delete pending;
}

bool isMapped(Widget shell) {
    XWindowAttributes attributes;
    return XtIsRealized(shell) && XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attributes) &&
           attributes.map_state != IsUnmapped;
}

} // namespace

void showErrorDialog(Widget parent, const std::string &title, const std::vector<std::string> &lines) {
    Widget shell = parent ? SoXt::getShellWidget(parent) : nullptr;
    if (shell && !isMapped(shell)) {
        // A dialog mapped before its main window (an error found while
        // starting) would end up under it: it waits for the window to map.
        auto *pending = new PendingError{parent, shell, title, lines};
        XtAddEventHandler(shell, StructureNotifyMask, False, showPendingErrorEH, pending);
        XtAddCallback(parent, XmNdestroyCallback, dropPendingErrorCB, pending);
        return;
    }
    createErrorDialog(parent, title, lines);
}

void MotifCommandDialogs::showError(const std::string &title, const std::vector<std::string> &lines) {
    showErrorDialog(parent, title, lines);
}

void MotifCommandDialogs::showConfirm(const std::string &title, const std::string &line1, const std::string &line2,
                                      std::function<void()> onOk) {
    showConfirmDialog(parent, std::move(onOk), title, line1, line2);
}

void MotifCommandDialogs::chooseFile(const std::string &title, std::function<void(const std::string &)> onChosen) {
    showFileDialog(parent, title, std::move(onChosen));
}

void MotifCommandDialogs::chooseFileToSave(const std::string &title, const std::string &offered,
                                           std::function<void(const std::string &)> onChosen) {
    showFileDialog(parent, title, offered, std::move(onChosen));
}

void MotifCommandDialogs::quit() { exit(0); }

} // namespace platform
