#include "platform/SceneClipboard.h"

#include <Inventor/SoOutput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoNode.h>
#include <X11/Xatom.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace platform {

namespace {

// Xt's conversion procedures carry no data of their own: the clipboard
// that owns the selection is found by its widget.
std::map<Widget, SceneClipboard *> &owners() {
    static std::map<Widget, SceneClipboard *> table;
    return table;
}

Atom atom(Widget widget, const char *name) { return XInternAtom(XtDisplay(widget), name, False); }

void *realloc2(void *pointer, size_t size) { return std::realloc(pointer, size); }

std::string sceneText(SoNode *node) {
    SoOutput out;
    out.setBuffer(std::malloc(4096), 4096, realloc2);
    SoWriteAction write(&out);
    // The path must not take an unreferenced node with it when it goes.
    node->ref();
    SoPath *path = new SoPath(node);
    path->ref();
    write.apply(path);
    path->unref();
    node->unrefNoDelete();
    void *buffer = nullptr;
    size_t size = 0;
    out.getBuffer(buffer, size);
    std::string text(static_cast<const char *>(buffer), size);
    std::free(buffer);
    return text;
}

// Every node written here is known to the 2.0 reader too.
std::string asInventor20(std::string text) {
    const char *header21 = "#Inventor V2.1 ascii";
    if (text.compare(0, std::strlen(header21), header21) == 0)
        text.replace(0, std::strlen(header21), "#Inventor V2.0 ascii");
    return text;
}

} // namespace

std::string SceneClipboard::dataOf(SoNode *node, bool inventor20) {
    std::string text = sceneText(node);
    return inventor20 ? asInventor20(text) : text;
}

SceneClipboard::SceneClipboard(Widget w) : widget(w) {}

SceneClipboard::~SceneClipboard() {
    auto found = owners().find(widget);
    if (found != owners().end() && found->second == this) {
        // Out of the table first: disowning calls lose, which erases too.
        owners().erase(found);
        XtDisownSelection(widget, atom(widget, "CLIPBOARD"), CurrentTime);
    }
}

bool SceneClipboard::copy(SoNode *node, Time eventTime) {
    if (!node)
        return false;
    text = sceneText(node);
    owners()[widget] = this;
    return XtOwnSelection(widget, atom(widget, "CLIPBOARD"), eventTime, convert, lose, nullptr);
}

Boolean SceneClipboard::convert(Widget widget, Atom *, Atom *target, Atom *type, XtPointer *value,
                                unsigned long *length, int *format) {
    auto found = owners().find(widget);
    if (found == owners().end())
        return False;
    const std::string &text = found->second->text;
    const Atom inventor21 = atom(widget, "INVENTOR_2_1"), inventor20 = atom(widget, "INVENTOR_2_0");
    if (*target == atom(widget, "TARGETS")) {
        // Format 32 data is an array of longs to Xlib, whatever their width.
        Atom *targets = reinterpret_cast<Atom *>(XtMalloc(3 * sizeof(Atom)));
        targets[0] = atom(widget, "TARGETS");
        targets[1] = inventor21;
        targets[2] = inventor20;
        *value = reinterpret_cast<XtPointer>(targets);
        *type = XA_ATOM;
        *length = 3;
        *format = 32;
        return True;
    }
    if (*target != inventor21 && *target != inventor20)
        return False;
    const std::string data = *target == inventor20 ? asInventor20(text) : text;
    char *bytes = XtMalloc(data.size() + 1);
    std::memcpy(bytes, data.data(), data.size());
    bytes[data.size()] = '\0';
    *value = bytes;
    *type = *target;
    *length = data.size();
    *format = 8;
    return True;
}

void SceneClipboard::lose(Widget widget, Atom *) { owners().erase(widget); }

} // namespace platform
