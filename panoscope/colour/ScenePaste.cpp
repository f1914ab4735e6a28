/*
 * Fetches a scene from the clipboard through the asynchronous X selection mechanism. pasteScene
 * starts a request for the first target name; selectionCB either asks for the next name after a
 * refusal or reads the data and hands a path list to the caller's function. The heap-allocated
 * request travels through these calls and is deleted after that function has run.
 */
#include "colour/ScenePaste.h"

#include <Inventor/SoLists.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoSeparator.h>
#include <X11/Xatom.h>

#include "platform/SceneReader.h"

#include <cstdio>
#include <string>

namespace {

// The Inventor targets, preferred first; plain text last, since it may be
// any text at all.
const char *const targetNames[] = {"INVENTOR_2_1", "INVENTOR_2_0", "INVENTOR", "VRML_1_0", "STRING"};
const int numTargets = int(sizeof targetNames / sizeof targetNames[0]);

// Carries the event time and the caller's function from one attempt to the next; target is an
// index into targetNames.
struct PasteRequest {
    Time time;
    ScenePasteCB *done;
    void *userData;
    int target;
};

void requestTarget(Widget widget, PasteRequest *request);

void selectionCB(Widget widget, XtPointer clientData, Atom *, Atom *type, XtPointer value,
                 unsigned long *length, int *format) {
    PasteRequest *request = static_cast<PasteRequest *>(clientData);
    const bool received = value != NULL && *type != XT_CONVERT_FAIL && *type != None && *length > 0;
    if (!received) {
        // An empty answer may still come with a buffer; XtFree ignores NULL.
        XtFree(static_cast<char *>(value));
        request->target++;
        if (request->target < numTargets) {
            requestTarget(widget, request);
            return;
        }
        // With every target refused, the caller still gets its call, with an empty list.
        request->done(request->userData, new SoPathList);
        delete request;
        return;
    }
    // The length counts units of format bits: 10 units of format 8 make 10 bytes.
    size_t bytes = size_t(*length) * size_t(*format / 8);
    std::string error;
    SoSeparator *root = platform::readSceneBuffer(value, bytes, "the pasted data", error);
    XtFree(static_cast<char *>(value));
    // Data that can't be read also yields an empty list; no further target is tried.
    SoPathList *paths = new SoPathList;
    if (root != NULL)
        paths->append(new SoPath(root));
    else
        fprintf(stderr, "%s\n", error.c_str());
    request->done(request->userData, paths);
    delete request;
}

void requestTarget(Widget widget, PasteRequest *request) {
    Display *display = XtDisplay(widget);
    // The last table entry uses the predefined STRING atom, so that entry has to stay last.
    Atom target = request->target == numTargets - 1 ? XA_STRING
                                                    : XInternAtom(display, targetNames[request->target], False);
    XtGetSelectionValue(widget, XInternAtom(display, "CLIPBOARD", False), target, selectionCB, request,
                        request->time);
}

} // namespace

void pasteScene(Widget widget, Time eventTime, ScenePasteCB *done, void *userData) {
    requestTarget(widget, new PasteRequest{eventTime, done, userData, 0});
}
