/*
 * Fetches Inventor data from the X clipboard without blocking and turns it into a path list. A
 * request travels through Xt as client data: asking for a target leads to the selection callback,
 * which either asks for the next target or reads the bytes and ends the request in one place. That
 * last step clears the caller's handle, delivers the list and frees the request. Cancelling only
 * marks the request, as Xt still holds its address. A separate search over a finished list names
 * the node classes that draw nothing.
 */
#include "platform/ScenePaste.h"

#include <Inventor/SoLists.h>
#include <Inventor/SoPath.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <X11/Xatom.h>

#include <algorithm>

#include "platform/KitSearch.h"
#include "platform/SceneReader.h"

namespace platform {

struct ScenePasteRequest {
    Time time;
    ScenePasteCB *done; // NULL once cancelled
    void *userData;
    // Index into targetNames of the target now being asked for.
    int target;
    ScenePasteRequest **pending; // the caller's handle, or NULL once cancelled
};

namespace {

// The Inventor targets, preferred first; plain text last, since it may be
// any text at all.
const char *const targetNames[] = {"INVENTOR_2_1", "INVENTOR_2_0", "INVENTOR", "VRML_1_0", "STRING"};
const int numTargets = int(sizeof targetNames / sizeof targetNames[0]);

void requestTarget(Widget widget, ScenePasteRequest *request);

// The single end of a request. The handle is cleared before the callback, so a callback that
// starts another paste through the same handle keeps its new request.
void finish(ScenePasteRequest *request, SoPathList *paths) {
    if (request->pending != NULL)
        *request->pending = NULL;
    if (request->done != NULL)
        request->done(request->userData, paths);
    else
        delete paths;
    delete request;
}

void selectionCB(Widget widget, XtPointer clientData, Atom *, Atom *type, XtPointer value,
                 unsigned long *length, int *format) {
    ScenePasteRequest *request = static_cast<ScenePasteRequest *>(clientData);
    const bool received = value != NULL && *type != XT_CONVERT_FAIL && *type != None && *length > 0;
    if (!received) {
        // A refusal may bring a null value, which XtFree accepts.
        XtFree(static_cast<char *>(value));
        request->target++;
        // An owner offering only VRML_1_0 is asked four times, target going from 0 to 3; a
        // cancelled request asks no further.
        if (request->target < numTargets && request->done != NULL) {
            requestTarget(widget, request);
            return;
        }
        finish(request, new SoPathList);
        return;
    }
    const size_t bytes = size_t(*length) * size_t(*format / 8);
    // Data that arrives but cannot be read ends the paste with an empty list; later targets are
    // not tried.
    SoPathList *paths = readPastedScene(value, bytes, "the pasted data");
    XtFree(static_cast<char *>(value));
    finish(request, paths);
}

void requestTarget(Widget widget, ScenePasteRequest *request) {
    Display *display = XtDisplay(widget);
    Atom target = request->target == numTargets - 1 ? XA_STRING
                                                    : XInternAtom(display, targetNames[request->target], False);
    XtGetSelectionValue(widget, XInternAtom(display, "CLIPBOARD", False), target, selectionCB, request,
                        request->time);
}

} // namespace

void pasteScene(Widget widget, Time eventTime, ScenePasteCB *done, void *userData, ScenePasteRequest **pending) {
    // The handle must be set before asking: the callback may run inside the call, and finish then
    // clears the handle and deletes the request.
    ScenePasteRequest *request = new ScenePasteRequest{eventTime, done, userData, 0, pending};
    *pending = request;
    requestTarget(widget, request);
}

SoPathList *readPastedScene(const void *data, size_t size, const std::string &label) {
    std::string error;
    SoSeparator *root = readSceneBuffer(data, size, label, error);
    SoPathList *paths = new SoPathList;
    if (root != NULL)
        paths->append(new SoPath(root));
    else
        printReadReason(error); // unless the toolkit has said it as it read
    return paths;
}

namespace {

// The name a node is written under: for a node of an unknown class, the
// class named in the data rather than the reader's stand-in type.
struct FileFormatName : SoNode {
    // The member is protected, so its address is taken through a derived class; the call still
    // dispatches virtually.
    static const char *of(const SoNode *node) { return (node->*(&FileFormatName::getFileFormatName))(); }
};

} // namespace

std::vector<std::string> unknownClasses(const SoPathList &paths) {
    std::vector<std::string> names;
    const SoType unknown = SoType::fromName("UnknownNode");
    if (unknown.isBad())
        return names;
    for (int p = 0; p < paths.getLength(); p++) {
        SoSearchAction search;
        search.setType(unknown);
        search.setInterest(SoSearchAction::ALL);
        // Also searches children that traversal would skip, such as a switch's hidden ones.
        search.setSearchingAll(TRUE);
        searchIntoKits(search, paths[p]->getHead());
        const SoPathList &found = search.getPaths();
        for (int i = 0; i < found.getLength(); i++) {
            // One that takes up room draws something: the alternate the data
            // gives for it, say.
            SoNode *node = found[i]->getTail();
            SoGetBoundingBoxAction box{SbViewportRegion()};
            box.apply(node);
            if (!box.getBoundingBox().isEmpty())
                continue;
            const std::string name = FileFormatName::of(node);
            // Classes met as A, B, A give A, B.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

// The request itself is freed later by finish, when Xt answers. A handle already cleared is left
// alone.
void cancelScenePaste(ScenePasteRequest **pending) {
    if (*pending == NULL)
        return;
    (*pending)->done = NULL;
    (*pending)->pending = NULL;
    *pending = NULL;
}

} // namespace platform
