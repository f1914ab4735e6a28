// A drag source for the drop tests: a small window that, when button 1 is
// pressed in it, starts a Motif drag offering one target with the given
// bytes, and prints how the drop finished ("drop success" or "drop
// failure") before it exits.
//
// Usage: panoscope_drag_source X Y TARGET DATA   (DATA may hold \0 as "\\0")

#include <X11/Intrinsic.h>
#include <Xm/DragDrop.h>
#include <Xm/DrawingA.h>
#include <Xm/Display.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Atom offered;
std::string bytes;

Boolean convert(Widget, Atom *, Atom *target, Atom *type, XtPointer *value, unsigned long *length, int *format) {
    if (*target != offered)
        return False;
    char *copy = XtMalloc(bytes.size() + 1);
    memcpy(copy, bytes.data(), bytes.size());
    *value = copy;
    *length = bytes.size();
    *type = offered;
    *format = 8;
    return True;
}

void dropFinished(Widget, XtPointer, XtPointer callData) {
    XmDropFinishCallbackStruct *finish = static_cast<XmDropFinishCallbackStruct *>(callData);
    printf("drop %s\n", finish->completionStatus == XmDROP_SUCCESS ? "success" : "failure");
    fflush(stdout);
}

void dragFinished(Widget, XtPointer, XtPointer) { exit(0); }

void pressed(Widget w, XtPointer, XEvent *event, Boolean *) {
    if (event->type != ButtonPress || event->xbutton.button != Button1)
        return;
    Arg args[6];
    int n = 0;
    XtSetArg(args[n], XmNexportTargets, &offered); n++;
    XtSetArg(args[n], XmNnumExportTargets, 1); n++;
    XtSetArg(args[n], XmNdragOperations, XmDROP_COPY); n++;
    XtSetArg(args[n], XmNconvertProc, convert); n++;
    Widget context = XmDragStart(w, event, args, n);
    XtAddCallback(context, XmNdropFinishCallback, dropFinished, nullptr);
    XtAddCallback(context, XmNdragDropFinishCallback, dragFinished, nullptr);
}

std::string unescape(const char *s) {
    std::string out;
    for (; *s; s++) {
        if (s[0] == '\\' && s[1] == '0') {
            out += '\0';
            s++;
        } else {
            out += *s;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        fprintf(stderr, "Usage: %s X Y TARGET DATA\n", argv[0]);
        return 2;
    }
    XtAppContext app;
    int one = 1;
    char name[] = "dragsource";
    char *fakeArgv[] = {name, nullptr};
    Widget top = XtVaAppInitialize(&app, "DragSource", nullptr, 0, &one, fakeArgv, nullptr, XmNx, atoi(argv[1]), XmNy,
                                   atoi(argv[2]), XmNwidth, 100, XmNheight, 100, XmNtitle, "drag source", NULL);
    offered = XInternAtom(XtDisplay(top), argv[3], False);
    // The preregister protocol grabs the server during the drag, which would
    // shut out the tool that moves the pointer.
    XtVaSetValues(XmGetXmDisplay(XtDisplay(top)), XmNdragInitiatorProtocolStyle, XmDRAG_DYNAMIC, NULL);
    bytes = unescape(argv[4]);
    Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, top, NULL);
    XtAddEventHandler(area, ButtonPressMask, False, pressed, nullptr);
    XtRealizeWidget(top);
    XtAppMainLoop(app);
}
