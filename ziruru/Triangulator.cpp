#include "ziruru/Triangulator.h"

#include <Inventor/SbLinear.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The tolerances are compared in double precision against values
// computed in single precision.
const double COLLINEAR_EPS = 1e-7;
const double INSIDE_EPS = 1e-7;
const double CROSS_MIN = 1e-5;
const double CROSS_MAX = 0.99999;

// Point and edge tests one triangulation may make. Ear clipping costs the
// square of the corner count when it goes well and the cube when it keeps
// failing; an outline of a few thousand tangled corners from a file would
// hold the window for minutes, at every rebuild. This allows a clean outline
// of a few thousand corners; a tangled one gives up within about a second.
const long long TEST_BUDGET = 50000000LL;

// y component of (a - o) x (b - p): positive when the second difference
// lies clockwise from the first seen from +y. Written out, as the toolkit's
// vector operators are not inlined and this is the triangulator's inner loop.
inline float crossY(const SbVec3f &a, const SbVec3f &o, const SbVec3f &b, const SbVec3f &p) {
    return (a[2] - o[2]) * (b[0] - p[0]) - (a[0] - o[0]) * (b[2] - p[2]);
}

int clockWise(const SbVec3f *pts, const int32_t *idx, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; i++) {
        const SbVec3f &cur = pts[idx[i]];
        SbVec3f d = pts[idx[(i + count - 1) % count]] - cur;
        SbVec3f e = pts[idx[(i + 1) % count]] - cur;
        d.normalize();
        e.normalize();
        // Rounding can push the dot product of unit vectors past 1.
        float dot = std::max(-1.0f, std::min(1.0f, d.dot(e)));
        float angle = std::acos(dot);
        if (d.cross(e)[1] > 0.0f)
            sum += angle;
        else
            sum += 2.0f * float(M_PI) - angle;
    }
    return double(sum) <= M_PI * count;
}

int edgeTest(const SbVec3f *pts, int ia, int ib, int ie, int iff) {
    const SbVec3f &a = pts[ia], &b = pts[ib], &e = pts[ie], &f = pts[iff];
    float bax = b[0] - a[0], baz = b[2] - a[2];
    float fex = f[0] - e[0], fez = f[2] - e[2];
    float eax = e[0] - a[0], eaz = e[2] - a[2];
    if (baz * -fex == bax * -fez)
        return 1;
    float den = bax * -fez - baz * -fex;
    float v = (-fez * eax + fex * eaz) / den;
    if (double(v) > CROSS_MAX || double(v) < CROSS_MIN)
        return 1;
    float w = (-baz * eax + bax * eaz) / den;
    if (double(w) > CROSS_MAX || double(w) < CROSS_MIN)
        return 1;
    return 0;
}

int insideTest(const SbVec3f *pts, int iq, int i0, int i1, int i2) {
    const SbVec3f &q = pts[iq], &p0 = pts[i0], &p1 = pts[i1], &p2 = pts[i2];
    return double(crossY(q, p0, p1, p0)) > INSIDE_EPS && double(crossY(q, p1, p2, p1)) > INSIDE_EPS &&
           double(crossY(q, p2, p0, p2)) > INSIDE_EPS;
}

inline bool nearlyZero(float v) { return double(v) > -COLLINEAR_EPS && double(v) < COLLINEAR_EPS; }

// Whether the corner at cur, between prev and next, is straight: every
// component of (prev - cur) x (next - cur) within the tolerance.
bool straightCorner(const SbVec3f &prev, const SbVec3f &cur, const SbVec3f &next) {
    const float ux = prev[0] - cur[0], uy = prev[1] - cur[1], uz = prev[2] - cur[2];
    const float vx = next[0] - cur[0], vy = next[1] - cur[1], vz = next[2] - cur[2];
    return nearlyZero(uy * vz - uz * vy) && nearlyZero(uz * vx - ux * vz) && nearlyZero(ux * vy - uy * vx);
}

// The working list of the triangulation: polygons are cut in place and the
// pieces cut off are appended at the end, to be reached later by the same walk.
class Work {
  public:
    Work(const SbVec3f *pts, std::vector<int32_t> &list) : pts(pts), list(list) {}

    bool overBudget() const { return tests > TEST_BUDGET; }

    int polygonLength(size_t pos) const {
        size_t end = pos;
        while (end < list.size() && list[end] >= 0)
            end++;
        return int(end - pos);
    }

    void dropCollinear(size_t pos, int &n) {
        for (int i = 0; i < n;) {
            if (straightCorner(at(pos, (i + n - 1) % n), at(pos, i), at(pos, (i + 1) % n))) {
                list.erase(list.begin() + pos + i);
                n--;
            } else {
                i++;
            }
        }
    }

    // Index into the polygon's run of the position of the accepted ear
    // corners, or false when none of the candidates is an ear.
    bool findEar(size_t pos, int n, int &k1, int &k2) const {
        for (int k = 1; k <= n - 2 && !overBudget(); k++)
            if (acceptable(pos, n, k, k + 1)) {
                k1 = k;
                k2 = k + 1;
                return true;
            }
        if (acceptable(pos, n, 1, n - 1)) {
            k1 = 1;
            k2 = n - 1;
            return true;
        }
        return false;
    }

    void cut(size_t pos, int n, int k1, int k2) {
        int32_t w0 = list[pos], p1 = list[pos + k1], p2 = list[pos + k2];
        list.insert(list.end(), {w0, p1, p2, -1});
        if (k1 == 1 && k2 == n - 1) {
            list.erase(list.begin() + pos);
        } else if (k1 == 1) {
            list.erase(list.begin() + pos + 1);
        } else if (k2 == n - 1) {
            list.erase(list.begin() + pos + k2);
        } else {
            std::vector<int32_t> piece(list.begin() + pos + k2, list.begin() + pos + n);
            piece.push_back(w0);
            piece.push_back(-1);
            list.insert(list.end(), piece.begin(), piece.end());
            list.erase(list.begin() + pos + k2, list.begin() + pos + n);
        }
    }

  private:
    const SbVec3f &at(size_t pos, int i) const { return pts[list[pos + i]]; }

    bool acceptable(size_t pos, int n, int k1, int k2) const {
        int32_t w0 = list[pos], p1 = list[pos + k1], p2 = list[pos + k2];
        if (!(crossY(pts[p2], pts[w0], pts[p1], pts[w0]) > 0.0f))
            return false;
        for (int i = 0; i < n; i++) {
            if (i == 0 || i == k1 || i == k2)
                continue;
            tests++;
            if (insideTest(pts, list[pos + i], w0, p1, p2))
                return false;
        }
        if (k1 != 1 && crossesPolygon(pos, n, w0, p1))
            return false;
        if (k2 != k1 + 1 && crossesPolygon(pos, n, p1, p2))
            return false;
        if (k2 != n - 1 && crossesPolygon(pos, n, p2, w0))
            return false;
        return true;
    }

    bool crossesPolygon(size_t pos, int n, int32_t a, int32_t b) const {
        for (int i = 0; i < n; i++) {
            tests++;
            if (!edgeTest(pts, a, b, list[pos + i], list[pos + (i + 1) % n]))
                return true;
        }
        return false;
    }

    const SbVec3f *pts;
    std::vector<int32_t> &list;
    mutable long long tests = 0;
};

} // namespace

int Triangulator::triangulate(const SoMFVec3f &points, const SoMFInt32 &polygons, SoMFInt32 &result) {
    const SbVec3f *pts = points.getValues(0);
    const int numPoints = points.getNum();
    for (int i = 0; i < numPoints; i++)
        if (pts[i][1] != 0.0f) {
            fprintf(stderr, "Error in triangulation: not all points \n");
            fprintf(stderr, "  lie in the y = 0 plane\n");
            return FALSE;
        }
    std::vector<int32_t> list(polygons.getValues(0), polygons.getValues(0) + polygons.getNum());
    for (int32_t index : list)
        if (index >= numPoints) {
            fprintf(stderr, "Error in triangulation: index %d names no point\n", int(index));
            return FALSE;
        }
    // Pieces are appended at the end, so the last polygon needs its end mark.
    if (!list.empty() && list.back() >= 0)
        list.push_back(-1);

    Work work(pts, list);
    size_t pos = 0;
    int failures = 0;
    int ok = TRUE;
    while (pos < list.size()) {
        int n = work.polygonLength(pos);
        work.dropCollinear(pos, n);
        if (n == 0) {
            list.erase(list.begin() + pos);
            continue;
        }
        if (n < 4) {
            // A triangle left by the input is oriented like the cut ones.
            if (n == 3 && !clockWise(pts, &list[pos], n))
                std::reverse(list.begin() + pos, list.begin() + pos + n);
            pos += n + 1;
            failures = 0;
            continue;
        }
        if (!clockWise(pts, &list[pos], n))
            std::reverse(list.begin() + pos, list.begin() + pos + n);
        int k1, k2;
        if (!work.findEar(pos, n, k1, k2)) {
            failures++;
            std::rotate(list.begin() + pos, list.begin() + pos + 1, list.begin() + pos + n);
            if (failures >= n || work.overBudget()) {
                printf("Error: could not triangulate this polygon\n");
                printf("It may look funny!\n");
                fflush(stdout);
                ok = FALSE;
                break;
            }
            continue;
        }
        failures = 0;
        work.cut(pos, n, k1, k2);
    }
    result.setValues(0, int(list.size()), list.data());
    result.setNum(int(list.size()));
    return ok;
}

int Triangulator::clockWiseTest(const SoMFVec3f &points, const SoMFInt32 &indices, int first, int count) {
    if (count <= 0 || first < 0 || first + count > indices.getNum())
        return FALSE;
    return clockWise(points.getValues(0), indices.getValues(first), count);
}

int Triangulator::triangEdgeTest(const SoMFVec3f &points, int a, int b, int e, int f) {
    return edgeTest(points.getValues(0), a, b, e, f);
}

int Triangulator::triangInsideTest(const SoMFVec3f &points, int q, int p0, int p1, int p2) {
    return insideTest(points.getValues(0), q, p0, p1, p2);
}
