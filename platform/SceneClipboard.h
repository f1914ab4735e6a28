#ifndef PLATFORM_SCENE_CLIPBOARD_H
#define PLATFORM_SCENE_CLIPBOARD_H

// Copying a scene to the X clipboard in the toolkit's clipboard formats,
// so that any program pasting with the toolkit's SoXtClipboard receives it.
// The toolkit's own copy cannot serve here: on a 64-bit system its answer
// to a paste hands Xt a length of the wrong width, and the copying program
// crashes when another one pastes.

#include <X11/Intrinsic.h>

#include <string>

class SoNode;

namespace platform {

class SceneClipboard {
  public:
    explicit SceneClipboard(Widget widget);
    ~SceneClipboard();

    // Takes the CLIPBOARD selection with the scene under node, as Inventor
    // text; false when the X server gives the selection to someone else.
    bool copy(SoNode *node, Time eventTime);

    // The Inventor text a copy of node hands over: as the toolkit's own
    // clipboard writes it, a path whose head is node, since its paste reads
    // the data as paths first. For the INVENTOR_2_0 target with a 2.0 header.
    static std::string dataOf(SoNode *node, bool inventor20 = false);

    // The text a paste receives (empty before the first copy).
    const std::string &contents() const { return text; }

  private:
    SceneClipboard(const SceneClipboard &) = delete;
    SceneClipboard &operator=(const SceneClipboard &) = delete;

    static Boolean convert(Widget widget, Atom *selection, Atom *target, Atom *type, XtPointer *value,
                           unsigned long *length, int *format);
    static void lose(Widget widget, Atom *selection);

    Widget widget;
    std::string text;
};

} // namespace platform

#endif
