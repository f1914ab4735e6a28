#ifndef ZIRURU_TRIANGULATOR_H
#define ZIRURU_TRIANGULATOR_H

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

// Cuts closed outlines lying in the y = 0 plane into triangles by ear
// clipping, for the end caps of a generalized cylinder. Index lists are in
// face-set form: runs of point indices, each ended by a negative entry.
// Every triangle produced runs clockwise seen from +y.
class Triangulator {
  public:
    // Triangulates every polygon of the list into the output list; FALSE
    // when a point is off the plane (output untouched) or a polygon cannot
    // be cut, or its cutting takes more tests than a bound that keeps a
    // tangled outline of thousands of corners from holding the window
    // (output holds the work done so far).
    static int triangulate(const SoMFVec3f &points, const SoMFInt32 &polygons, SoMFInt32 &result);

    // TRUE when the count entries of the list from first run clockwise.
    static int clockWiseTest(const SoMFVec3f &points, const SoMFInt32 &indices, int first, int count);

    // 1 when segment a-b does not properly cross segment e-f, 0 when it does.
    static int triangEdgeTest(const SoMFVec3f &points, int a, int b, int e, int f);

    // 1 when point q lies strictly inside the clockwise triangle p0, p1, p2.
    static int triangInsideTest(const SoMFVec3f &points, int q, int p0, int p1, int p2);
};

#endif
