#ifndef LINEMANIP_EDITOR_VIEW_H
#define LINEMANIP_EDITOR_VIEW_H

// What a 2D curve view around the polyline editor needs, as ziruru's and
// turnery's views have it: the editor drawn flat in cyan, and its locate
// highlight hidden when the pointer leaves the view's widget.

#include <X11/Intrinsic.h>

class LineManip2;
class SoSeparator;

// A separator with a BASE_COLOR light model, a cyan material and the editor.
SoSeparator *makeEditorGroup(LineManip2 *editor);

// Hides the editor's highlight whenever the pointer leaves the widget, and
// ends a drag there whose button release will not come back to it.
void hideHilightsOnLeave(Widget widget, LineManip2 *editor);
// Undoes hideHilightsOnLeave, before the editor is replaced.
void stopHidingHilightsOnLeave(Widget widget, LineManip2 *editor);

#endif
