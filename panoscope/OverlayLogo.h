#ifndef PANOSCOPE_OVERLAY_LOGO_H
#define PANOSCOPE_OVERLAY_LOGO_H

// The toolkit's logo in the overlay planes of a render area, drawn in an
// 80 by 80 pixel square at the window's lower left corner. Every program of
// the suite that shows the logo links this one copy.

#include <cstddef>

class SoAction;
class SoSeparator;
class SoXtRenderArea;

// The logo scene in the toolkit's binary form, compiled into the program
// (written at build time by the logo generator).
extern const unsigned char overlayLogoScene[];
extern const size_t overlayLogoSceneSize;

// The logo root, read from the compiled-in bytes on the first call, with
// the viewport callback as its first child; referenced for the rest of the
// process and shared by every render area. Null when the bytes do not read.
SoSeparator *overlayLogoRoot();

// Makes the logo the render area's overlay scene graph and sets its overlay
// colour map entry 1 to white (on every call: each render area has its own
// colour map).
void setupOverlayLogo(SoXtRenderArea *renderArea);

// Confines GL rendering to the lower-left 80 by 80 pixels; other actions
// pass untouched.
void overlayViewportCB(void *userData, SoAction *action);

#endif
