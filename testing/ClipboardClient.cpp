// A second client of the toolkit's clipboard: pastes what is on it and
// writes the pasted scene to the file named on the command line, then
// exits (status 2 when nothing arrives in time).

#include <Inventor/SoLists.h>
#include <Inventor/SoOutput.h>
#include <Inventor/SoPath.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtClipboard.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Xm/Form.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char *outputName = nullptr;

void pasted(void *, SoPathList *paths) {
    SoOutput out;
    if (!out.openFile(outputName))
        exit(3);
    SoWriteAction write(&out);
    for (int i = 0; paths && i < paths->getLength(); i++)
        write.apply((*paths)[i]->getHead());
    out.closeFile();
    exit(paths && paths->getLength() > 0 ? 0 : 4);
}

void giveUp(XtPointer, XtIntervalId *) { exit(2); }

void startPaste(XtPointer data, XtIntervalId *) {
    static_cast<SoXtClipboard *>(data)->paste(CurrentTime, pasted, nullptr);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s output.iv\n", argv[0]);
        return 1;
    }
    outputName = argv[1];
    Widget topLevel = SoXt::init(argv[0], "Inventor");
    if (!topLevel)
        return 1;
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, topLevel, XmNwidth, 50, XmNheight, 50, NULL);
    SoXtClipboard *clipboard = new SoXtClipboard(form);
    // Realized but never mapped (a top-level shell maps itself on realizing
    // unless told not to): a paste needs a window, not a mapped one.
    // A window mapped by a client that ends a moment later races the window
    // manager adopting it, and leaves twm a stale record of it that a later
    // client's colormap, given the same id, corrupts twm's heap through.
    XtSetMappedWhenManaged(topLevel, False);
    XtRealizeWidget(topLevel);
    XtAppContext context = SoXt::getAppContext();
    XtAppAddTimeOut(context, 0, startPaste, clipboard);
    XtAppAddTimeOut(context, 10000, giveUp, nullptr);
    SoXt::mainLoop();
    return 0;
}
