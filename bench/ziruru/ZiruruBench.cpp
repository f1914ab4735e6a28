// Rebuilding a ziruru's surface after one curve edit, for square grids in
// every surface style, against the toolkit's own cost of setting as many
// coordinates as the rebuild writes. A frame of a bare viewer is taken as
// 1/60 s; the rebuild should fit in one at 100 x 100 and grow linearly,
// in the grid and in the spine's length.

#include "ziruru/GeneralizedCylinder.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodekits/SoNodeKit.h>
#include <Inventor/nodes/SoCoordinate3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median seconds of one call, over at least five calls and a quarter second.
double timeOf(const std::function<void(int)> &call) {
    std::vector<double> samples;
    const Clock::time_point start = Clock::now();
    for (int i = 0; samples.size() < 5 || Clock::now() - start < std::chrono::milliseconds(250); i++) {
        const Clock::time_point before = Clock::now();
        call(i);
        samples.push_back(std::chrono::duration<double>(Clock::now() - before).count());
        if (samples.size() >= 2000)
            break;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// The baseline: the toolkit setting as many coordinates as a rebuild writes.
double timeOfSetting(int points) {
    std::vector<SbVec3f> values[2] = {std::vector<SbVec3f>(points, SbVec3f(1, 2, 3)),
                                      std::vector<SbVec3f>(points, SbVec3f(3, 2, 1))};
    SoCoordinate3 *baseline = new SoCoordinate3;
    baseline->ref();
    const double set = timeOf([&](int i) { baseline->point.setValues(0, points, values[i % 2].data()); });
    baseline->unref();
    return set;
}

// A kit whose surface has n rows and n columns: an n-point profile and a
// closed cross section of n points around a circle, so caps are built too.
GeneralizedCylinder *makeKit(int n, int style) {
    GeneralizedCylinder *kit = new GeneralizedCylinder;
    kit->ref();
    kit->crossSectionClosed = 1;
    kit->renderShapeType = style;
    std::vector<SbVec3f> profile(n), section(n);
    for (int i = 0; i < n; i++) {
        profile[i].setValue(1 + 0.2f * std::sin(i * 0.3f), -1 + 2.0f * i / (n - 1), 0);
        const float a = 2 * float(M_PI) * i / (n - 1);
        section[i].setValue(std::cos(a), 0, std::sin(a));
    }
    section[n - 1] = section[0];
    SoMFVec3f &s = static_cast<SoCoordinate3 *>(kit->getPart("crossSectionCoords", FALSE))->point;
    s.setValues(0, n, section.data());
    SoMFVec3f &p = static_cast<SoCoordinate3 *>(kit->getPart("profileCoords", FALSE))->point;
    p.setValues(0, n, profile.data());
    return kit;
}

// A kit with the default profile and cross section on a spine of n points
// along a helix: the spine's key points add a row each.
GeneralizedCylinder *makeLongSpineKit(int n) {
    GeneralizedCylinder *kit = new GeneralizedCylinder;
    kit->ref();
    std::vector<SbVec3f> spine(n);
    for (int i = 0; i < n; i++)
        spine[i].setValue(std::cos(i * 0.01f), 0.001f * i, std::sin(i * 0.01f));
    SoMFVec3f &s = static_cast<SoCoordinate3 *>(kit->getPart("spineCoords", FALSE))->point;
    s.setValues(0, n, spine.data());
    return kit;
}

const char *const STYLES[6] = {"FACE_SET",       "TRIANGLE_STRIP_SET",   "QUAD_MESH",
                               "BEZIER_SURFACE", "CUBIC_SPLINE_SURFACE", "CUBIC_TO_EDGE_SURFACE"};

} // namespace

int main() {
    SoDB::init();
    SoNodeKit::init();
    GeneralizedCylinder::initClass();

    const int grids[3] = {20, 100, 400};
    double perPoint[6][3];
    printf("%-22s %5s %9s %12s %12s %8s %10s\n", "style", "grid", "points", "rebuild ms", "set ms", "ratio",
           "frames");
    for (int style = 0; style < 6; style++) {
        for (int g = 0; g < 3; g++) {
            const int n = grids[g];
            GeneralizedCylinder *kit = makeKit(n, style);
            SoMFVec3f &profile = static_cast<SoCoordinate3 *>(kit->getPart("profileCoords", FALSE))->point;
            const SbVec3f middle = profile[n / 2];
            // One curve edit: a profile point dragged back and forth.
            const double rebuild = timeOf([&](int i) {
                profile.set1Value(n / 2, middle + SbVec3f(0.01f * (i % 2 + 1), 0, 0));
            });
            const int points = static_cast<SoCoordinate3 *>(kit->getPart("coords", FALSE))->point.getNum();
            kit->unref();

            const double set = timeOfSetting(points);

            perPoint[style][g] = rebuild / (double(n) * n);
            printf("%-22s %5d %9d %12.3f %12.3f %8.1f %10.2f\n", STYLES[style], n, points, rebuild * 1e3, set * 1e3,
                   rebuild / set, rebuild * 60);
        }
    }
    printf("\nGrowth of the rebuild time per grid point (1.0 is linear in the grid size):\n");
    printf("%-22s %12s %12s\n", "style", "100 / 20", "400 / 100");
    for (int style = 0; style < 6; style++)
        printf("%-22s %12.2f %12.2f\n", STYLES[style], perPoint[style][1] / perPoint[style][0],
               perPoint[style][2] / perPoint[style][1]);

    // A long spine: every key point is a row, so the rebuild should grow
    // with the spine's length and no faster.
    printf("\nLong spines, one spine point dragged (FACE_SET, 4 columns):\n");
    printf("%8s %8s %12s %12s %8s %16s\n", "spine", "rows", "rebuild ms", "set ms", "ratio", "ms per 1000 pts");
    const int spines[3] = {5000, 10000, 20000};
    double perSpinePoint[3];
    for (int g = 0; g < 3; g++) {
        const int n = spines[g];
        GeneralizedCylinder *kit = makeLongSpineKit(n);
        SoMFVec3f &spine = static_cast<SoCoordinate3 *>(kit->getPart("spineCoords", FALSE))->point;
        const SbVec3f middle = spine[n / 2];
        const double rebuild = timeOf([&](int i) {
            spine.set1Value(n / 2, middle + SbVec3f(0.001f * (i % 2 + 1), 0, 0));
        });
        const int rows = kit->fullProfile->point.getNum();
        const int points = static_cast<SoCoordinate3 *>(kit->getPart("coords", FALSE))->point.getNum();
        kit->unref();
        const double set = timeOfSetting(points);
        perSpinePoint[g] = rebuild / n;
        printf("%8d %8d %12.3f %12.3f %8.1f %16.3f\n", n, rows, rebuild * 1e3, set * 1e3, rebuild / set,
               perSpinePoint[g] * 1e6);
    }
    printf("Growth of the rebuild time per spine point (1.0 is linear): 10000 / 5000 %.2f, 20000 / 10000 %.2f\n",
           perSpinePoint[1] / perSpinePoint[0], perSpinePoint[2] / perSpinePoint[1]);
    return 0;
}
