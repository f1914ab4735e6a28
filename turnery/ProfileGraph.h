#ifndef TURNERY_PROFILE_GRAPH_H
#define TURNERY_PROFILE_GRAPH_H

#include <X11/Intrinsic.h>

class RevolutionSurface;
class SoSeparator;

// The profile editor's scene: an orthographic camera over a grid, and the
// polyline editor whose every change rebuilds the surface. Leaving the
// editor's widget hides the editor's locate highlight.
SoSeparator *createProfileGraph(Widget widget, RevolutionSurface *surface);

// Deletes every profile point; the surface then empties.
void clearPoints();

#endif
