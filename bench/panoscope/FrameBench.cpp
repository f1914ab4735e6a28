// The frame cost of Panoscope's viewer against a bare examiner viewer of
// the toolkit showing the same scene in the same process: the time to the
// first frame and the time of a frame while the camera spins, for
// generated scenes of 10k, 100k and 1M triangles (goal: within 1.2 for
// both). What Panoscope adds (the environment group, the box highlight
// action, the selection node) must not make a frame cost more than the
// scene itself.
//
//   panoscope_frame_bench [triangles ...]

#include "panoscope/SoPanoscope.h"

#include <GL/gl.h>
#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>

#include <X11/Intrinsic.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A wavy grid of about `triangles` triangles.
SoSeparator *grid(long triangles) {
    int cells = int(std::ceil(std::sqrt(triangles / 2.0)));
    SoSeparator *root = new SoSeparator;
    SoCoordinate3 *coords = new SoCoordinate3;
    coords->point.setNum((cells + 1) * (cells + 1));
    SbVec3f *p = coords->point.startEditing();
    for (int j = 0; j <= cells; j++)
        for (int i = 0; i <= cells; i++)
            p[j * (cells + 1) + i].setValue(i / float(cells), j / float(cells), 0.05f * std::sin(i * 0.05f));
    coords->point.finishEditing();
    root->addChild(coords);
    SoIndexedFaceSet *faces = new SoIndexedFaceSet;
    faces->coordIndex.setNum(cells * cells * 8);
    int32_t *index = faces->coordIndex.startEditing();
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            int32_t quad[8] = {a, b, d, -1, a, d, c, -1};
            for (int k = 0; k < 8; k++)
                *index++ = quad[k];
        }
    faces->coordIndex.finishEditing();
    root->addChild(faces);
    return root;
}

void processEvents() {
    XtAppContext app = SoXt::getAppContext();
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
}

// Runs the event loop until the viewer's window is on the screen.
void waitUntilShown(SoXtViewer *viewer) {
    auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end &&
           !(viewer->isVisible() && viewer->getNormalWidget() && XtIsRealized(viewer->getNormalWidget()) &&
             XtWindow(viewer->getNormalWidget())))
        processEvents();
    // The first expose reaches the window a moment after it maps.
    XSync(XtDisplay(viewer->getNormalWidget()), False);
    processEvents();
}

struct Frames {
    double first = 0, spin = 0;
};

// The time from `start` (before the viewer was made) to a finished frame,
// then the mean of frames with the camera turning about the scene.
Frames measure(SoXtViewer *viewer, Clock::time_point start) {
    Frames f;
    viewer->render();
    glFinish();
    f.first = std::chrono::duration<double>(Clock::now() - start).count();
    const int frames = 20;
    SoCamera *camera = viewer->getCamera();
    start = Clock::now();
    for (int i = 0; i < frames; i++) {
        camera->orientation = SbRotation(SbVec3f(0, 1, 0), 0.05f * i) * SbRotation(SbVec3f(1, 0, 0), -0.5f);
        viewer->render();
        glFinish();
    }
    f.spin = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    return f;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; i++)
        sizes.push_back(atol(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    Widget top = SoXt::init(argv[0], "Inventor");
    if (!top)
        return 2;

    printf("%10s  %12s %12s %6s  %12s %12s %6s\n", "triangles", "first bare", "Panoscope", "ratio", "spin bare",
           "Panoscope", "ratio");
    for (long n : sizes) {
        SoSeparator *scene = grid(n);
        scene->ref();

        auto start = Clock::now();
        SoXtExaminerViewer *bare = new SoXtExaminerViewer(nullptr, nullptr, FALSE);
        bare->setSize(SbVec2s(520, 510));
        SoSeparator *bareRoot = new SoSeparator;
        bareRoot->addChild(new SoPerspectiveCamera);
        bareRoot->addChild(scene);
        bare->setSceneGraph(bareRoot);
        bare->viewAll();
        bare->show();
        waitUntilShown(bare);
        Frames b = measure(bare, start);
        bare->hide();
        delete static_cast<SoXtComponent *>(bare);

        start = Clock::now();
        SoSelection *selection = new SoSelection;
        selection->ref();
        selection->addChild(scene);
        SoPanoscope *panoscope = new SoPanoscope(nullptr, nullptr, FALSE, selection, nullptr);
        selection->unref();
        panoscope->show();
        waitUntilShown(panoscope->getCurrentViewer());
        Frames p = measure(panoscope->getCurrentViewer(), start);
        panoscope->hide();
        delete panoscope;

        printf("%10ld  %10.4f s %10.4f s %6.2f  %10.4f s %10.4f s %6.2f\n", n, b.first, p.first, p.first / b.first, b.spin,
               p.spin, p.spin / b.spin);
        scene->unref();
    }
    printf("goal: both ratios within 1.2\n");
    return 0;
}
