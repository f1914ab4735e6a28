// maze: tilt the board with the mouse and roll the ball from the start to
// the finish past the holes. maze [maze file]; keys R, 1, 2, 3.

#include "BallPhysics.h"
#include "MazeScene.h"
#include "PlayClass.h"
#include "panoscope/OverlayLogo.h"
#include "platform/StartFolder.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoSeparator.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

namespace {

// The viewer's Escape would hand the mouse to its camera, with nothing on
// the screen to say how to get the board back, and a drag with Alt held
// turns the camera for good; these keys go nowhere.
SbBool keepTheMouseOnTheBoard(void *, XAnyEvent *event) {
    if (event->type != KeyPress && event->type != KeyRelease)
        return FALSE;
    const KeySym key = XLookupKeysym(reinterpret_cast<XKeyEvent *>(event), 0);
    return key == XK_Escape || key == XK_Alt_L || key == XK_Alt_R;
}

} // namespace

int main(int argc, char **argv) {
    Widget toplevel = SoXt::init("Inventor Maze", "Inventor");
    if (!toplevel)
        return 1;
    SoDB::setDelaySensorTimeout(SbTime(0.0));

    victory = new PlayClass("Victory");
    victory->setFilename("sounds/tag3.aiff");
    ballSound = new PlayClass("BallSound");
    ballSound->setFilename("sounds/glass_break.aiff");

    // The program runs in its data folder; the user's file name is relative
    // to where the user started it.
    const std::string mazeFile = argc > 1 ? platform::fromStartFolder(argv[1]) : std::string();
    SoSeparator *root = buildMazeScene(argc > 1 ? mazeFile.c_str() : nullptr);
    root->ref();

    SoXtExaminerViewer *viewer =
        new SoXtExaminerViewer(toplevel, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
    viewer->setSize(SbVec2s(900, 700));
    viewer->setSceneGraph(root);
    viewer->setTitle("Inventor Maze");
    // The mouse belongs to the board, not to the viewer: no viewer menu on
    // the right button, whose Viewing item would hand the mouse to the camera.
    viewer->setViewing(FALSE);
    viewer->setPopupMenuEnabled(FALSE);
    viewer->setEventCallback(keepTheMouseOnTheBoard);
    viewer->setDecoration(FALSE);
    viewer->show();
    setupOverlayLogo(viewer);
    SoXt::show(toplevel);
    SoXt::mainLoop();
    return 0;
}
