#ifndef COGBENCH_OVERLAY_LOGO_H
#define COGBENCH_OVERLAY_LOGO_H

#include <cstddef>

class SoAction;
class SoXtViewer;
class SoSeparator;

// The logo scene compiled into the program (written by the logo generator).
extern const unsigned char cogbenchLogoScene[];
extern const size_t cogbenchLogoSceneSize;

// Reads the compiled-in logo scene, with the viewport callback as its first
// child; null when the bytes cannot be read.
SoSeparator *readOverlayLogo();
// Puts the logo into the viewer's overlay planes.
void setupOverlayLogo(SoXtViewer *viewer);
// Draws the logo in the lower-left 80 by 80 pixels of the viewer.
void overlayViewportCB(void *userData, SoAction *action);

#endif
