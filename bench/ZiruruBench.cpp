// Rebuilding a ziruru's surface after one curve edit, for square grids in
// every surface style, against the toolkit's own cost of setting as many
// coordinates as the rebuild writes. A frame of a bare viewer is taken as
// 1/60 s; the rebuild should fit in one at 100 x 100 and grow linearly.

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

            std::vector<SbVec3f> values[2] = {std::vector<SbVec3f>(points, SbVec3f(1, 2, 3)),
                                              std::vector<SbVec3f>(points, SbVec3f(3, 2, 1))};
            SoCoordinate3 *baseline = new SoCoordinate3;
            baseline->ref();
            const double set = timeOf([&](int i) {
                baseline->point.setValues(0, points, values[i % 2].data());
            });
            baseline->unref();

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
    return 0;
}
