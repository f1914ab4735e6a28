#ifndef COGBENCH_AXLE_DRAGGING_H
#define COGBENCH_AXLE_DRAGGING_H

// What the axle's shaft, leg and pin draggers share: being made inert through
// their pick style, and the looks and connection they switch during a drag.
// The draggers hand in their own parts, since parts are theirs to fetch.

#include <Inventor/SbBasic.h>

#include <Inventor/draggers/SoDragger.h>

class EncloseEngine;
class SoInteractionKit;
class SoNode;
class SoSFVec3f;

namespace AxleDragging {

// Translator and scaled-geometry switch children.
enum { NORMAL_CHILD = 0, ACTIVE_CHILD = 1, INERT_CHILD = 2 };

// A missing pick style leaves the dragger pickable.
SbBool styleAllowsDragging(SoNode *pickStyle);

// Sets the pick style and shows the normal or the inert looks; scaledSwitch
// may be null (the pin has no scaled geometry).
void applyDraggable(SoNode *pickStyle, SoNode *translatorSwitch, SoNode *scaledSwitch,
                    SbBool draggable);

// While a drag runs the scaled geometry shows its active look and the
// connection that places the dragger is held off, so the piece does not
// overwrite the drag.
void dragStarted(SoNode *scaledSwitch, SoSFVec3f &translation);
void dragFinished(SoNode *scaledSwitch, SoSFVec3f &translation);

// The start and finish callbacks, registered once however often the
// connections are made.
void addDragCallbacks(SoDragger *dragger, SoDraggerCB *start, SoDraggerCB *finish);
void removeDragCallbacks(SoDragger *dragger, SoDraggerCB *start, SoDraggerCB *finish);

// The range display: its transform and its switch driven by the engine.
void connectRangeDisplay(EncloseEngine *engine, SoNode *transform, SoNode *okSwitch);
void disconnectRangeDisplay(SoNode *transform, SoNode *okSwitch);

// Draggers are moved all the time: caching and culling would only cost.
void switchOffCaching(SoNode *topSeparator);

// The motion matrix a translate dragger's sensor makes from its translation
// field: the current matrix with its translation replaced. Only for a
// current matrix that is a pure translation, as a translate dragger's is;
// FALSE otherwise, and the toolkit's own (slower) way must do it.
SbBool motionForTranslation(const SbMatrix &current, const SbVec3f &translation, SbMatrix &motion);

// A translate dragger's sensor, the fast way: sets the motion matrix made by
// motionForTranslation without a notification of its own (the translation's
// change has told the dragger and everything above it already). `matrixNode`
// is the dragger's motion matrix part, read and set in place: the dragger's
// own matrix calls look the part up by name. `changed` tells whether the
// matrix changed, and with it the dragger's value, whose callbacks the
// dragger then calls, as the toolkit does. FALSE, with nothing done, where
// the toolkit's own sensor must do it.
SbBool followTranslation(SoNode *matrixNode, const SbVec3f &translation, SbBool &changed);

// Gives a part its resource node as default (see ResourceLooks: while a
// scene is read, once it is in); a missing name leaves the part. A kit that
// calls it calls ResourceLooks::forget as it goes.
void setPartFromResource(SoInteractionKit *kit, const char *part, const char *resourceName);

} // namespace AxleDragging

#endif
