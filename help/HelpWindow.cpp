/*
 * Runs a Motif window holding either a long scrolling text or a short message, with one button to
 * dismiss it. Call openHelpWindow first, then add the content, then runHelpWindow, which shows the
 * window and handles events until it is dismissed. The button, the window manager's close request
 * and the end of the starting process all set one shared flag that stops the loop. To tie the
 * window to its starter, followStarter obtains a descriptor that endWithStarter then watches.
 */
#include "HelpWindow.h"

#include "platform/WindowClose.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <X11/Xatom.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One flag for the whole process, and nothing sets it back to false, so a process can run a single
// window.
bool done = false;

void buttonCB(Widget, XtPointer, XtPointer) { done = true; }

void starterEndedCB(XtPointer, int *, XtInputId *id) {
    // The descriptor stays readable once the process has ended, so a source left in place would
    // fire again and again.
    XtRemoveInput(*id);
    done = true;
}

Widget addForm(HelpWindow &window) {
    return XtVaCreateManagedWidget("form", xmFormWidgetClass, window.shell, XmNhorizontalSpacing, 8,
                                   XmNverticalSpacing, 8, NULL);
}

Widget addButton(Widget form, const char *label) {
    XmString s = XmStringCreateLocalized(const_cast<char *>(label));
    Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, form, XmNlabelString, s,
                                            XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                                            XmATTACH_FORM, XmNwidth, 90, NULL);
    // The button keeps its own copy of the label, so this one can be freed.
    XmStringFree(s);
    XtAddCallback(button, XmNactivateCallback, buttonCB, nullptr);
    return button;
}

} // namespace

bool openHelpWindow(HelpWindow &window, const char *className, int &argc, char **argv, const std::string &title) {
    // Installs Xt's default locale setup, which takes effect when the display is opened and so
    // must be asked for beforehand.
    XtSetLanguageProc(nullptr, nullptr, nullptr);
    Display *display = nullptr;
    XtToolkitInitialize();
    window.app = XtCreateApplicationContext();
    // Returns null when there is no display, leaving the decision to the caller. Options that Xt
    // recognises are removed from argc and argv.
    display = XtOpenDisplay(window.app, nullptr, argv[0], className, nullptr, 0, &argc, argv);
    if (!display)
        return false;
    window.shell = XtVaAppCreateShell(argv[0], className, applicationShellWidgetClass, display, XmNtitle,
                                      title.c_str(), NULL);
    platform::onWindowClose(window.shell, [] { done = true; });
    return true;
}

void addDocument(HelpWindow &window, const std::string &text, const char *button) {
    Widget form = addForm(window);
    // The button comes first because the text area's lower edge is attached to it.
    Widget close = addButton(form, button);
    Arg args[8];
    int n = 0;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), n++;
    XtSetArg(args[n], XmNeditable, False), n++;
    XtSetArg(args[n], XmNcursorPositionVisible, False), n++;
    XtSetArg(args[n], XmNrows, 30), n++;
    XtSetArg(args[n], XmNcolumns, 80), n++;
    XtSetArg(args[n], XmNwordWrap, True), n++;
    // Motif wraps words only when horizontal scrolling is off.
    XtSetArg(args[n], XmNscrollHorizontal, False), n++;
    Widget textArea = XmCreateScrolledText(form, const_cast<char *>("text"), args, n);
    XmTextSetString(textArea, const_cast<char *>(text.c_str()));
    // XmCreateScrolledText puts a scrolled window around the text, and that parent is the form's
    // child, so the attachments belong on it.
    XtVaSetValues(XtParent(textArea), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  close, NULL);
    XtManageChild(textArea);
}

void addMessage(HelpWindow &window, const std::string &message, const char *button) {
    Widget form = addForm(window);
    Widget ok = addButton(form, button);
    // This variant turns newlines into line breaks in the label.
    XmString s = XmStringCreateLtoR(const_cast<char *>(message.c_str()), const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtVaCreateManagedWidget("message", xmLabelWidgetClass, form, XmNlabelString, s, XmNtopAttachment,
                            XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                            XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, ok, XmNmarginWidth, 16,
                            XmNmarginHeight, 16, NULL);
    XmStringFree(s);
    // Replaces the corner placement from addButton with the middle of the form, from 35 to 65
    // percent of its width; the bottom attachment stays.
    XtVaSetValues(ok, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 65, XmNleftAttachment,
                  XmATTACH_POSITION, XmNleftPosition, 35, NULL);
}

void showHelpWindow(HelpWindow &window) {
    // The window has no X id until it is realized, and the property below needs one.
    XtRealizeWidget(window.shell);
    // The process behind the window, for window managers that end a
    // client which no longer answers, and for the tests.
    Display *display = XtDisplay(window.shell);
    // Xlib expects format-32 data as an array of long, even where long has 64 bits.
    long pid = long(getpid());
    XChangeProperty(display, XtWindow(window.shell), XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(&pid), 1);
    XFlush(display);
}

// False means that the starter has already gone. True with starter at -1 means that the system
// gave no descriptor, and the window then simply does not follow its starter.
bool followStarter(int &starter) {
    const pid_t parent = getppid();
    starter = int(syscall(SYS_pidfd_open, parent, 0)); // the C library's wrapper is newer than some systems
    // A starter that ended before it was opened has handed this process on
    // to another parent, and its number may name another process by now.
    if (getppid() != parent) {
        if (starter >= 0)
            close(starter);
        starter = -1;
        return false;
    }
    return true;
}

void endWithStarter(HelpWindow &window, int starter) {
    // The descriptor becomes readable when the process ends.
    if (starter >= 0)
        XtAppAddInput(window.app, starter, reinterpret_cast<XtPointer>(XtInputReadMask), starterEndedCB, nullptr);
}

int runHelpWindow(HelpWindow &window) {
    showHelpWindow(window);
    while (!done)
        XtAppProcessEvent(window.app, XtIMAll);
    return 0;
}
