#ifndef PLATFORM_SCENE_PASTE_H
#define PLATFORM_SCENE_PASTE_H

// Pasting Inventor data from the X clipboard, the other side of
// SceneClipboard. The bytes another client hands over are read through the
// suite's scene reader, like any other scene data from outside, never by
// the toolkit's clipboard.

#include <X11/Intrinsic.h>

#include <cstddef>
#include <string>
#include <vector>

class SoPathList;

namespace platform {

// Receives a list holding one path to the pasted scene, or an empty list
// when the clipboard held nothing readable; the receiver deletes it.
typedef void ScenePasteCB(void *userData, SoPathList *pathList);

struct ScenePasteRequest;

// Asks the clipboard's owner for its contents in the Inventor targets, the
// newest first; `done` is called once, from the event loop (or at once when
// this program owns the clipboard). `*pending` holds the request until then
// and is cleared before `done` runs.
void pasteScene(Widget widget, Time eventTime, ScenePasteCB *done, void *userData, ScenePasteRequest **pending);

// For a receiver that goes away first: its `done` will not be called.
void cancelScenePaste(ScenePasteRequest **pending);

// What a paste or a drop of Inventor data hands its receiver: a new list
// holding one path to all the data holds, whether it came as paths (the
// toolkit's clipboard form, and ours) or as plain nodes (our copies before),
// or an empty list, with the reason printed under `label`, when it cannot be read.
SoPathList *readPastedScene(const void *data, size_t size, const std::string &label);

// The classes of the pasted nodes that this program does not know and so
// cannot draw, each once, in the order met: the reader keeps such nodes
// with their fields, but draws nothing for them (a modeler's own node kit,
// say) unless the data gives them something to draw in their place.
std::vector<std::string> unknownClasses(const SoPathList &paths);

} // namespace platform

#endif
