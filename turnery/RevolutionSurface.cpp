#include "turnery/RevolutionSurface.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>

#include <algorithm>
#include <cmath>

namespace {

// The last written profile (bottom to top, creases doubled), shared by all
// surfaces and grown only.
SbVec3f *profileBuffer = nullptr;
int bufferCapacity = 0;
double creaseLimit = 0;

bool isCrease(const SbVec3f &previous, const SbVec3f &current, const SbVec3f &next, double limit) {
    SbVec3f a = previous - current, b = current - next;
    double d = 0;
    // A neighbour this close gives no direction: its dot product counts as 0.
    if (double(a.length()) >= 0.001 && double(b.length()) >= 0.001) {
        a.normalize();
        b.normalize();
        d = a.dot(b);
    }
    return d < limit;
}

} // namespace

RevolutionSurface::RevolutionSurface() : numSides(21) {
    root = new SoSeparator;
    root->ref();
    SoShapeHints *hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->faceType = SoShapeHints::CONVEX;
    root->addChild(hints);
    coordinates = new SoCoordinate3;
    coordinates->point.deleteValues(0);
    root->addChild(coordinates);
    normals = new SoNormal;
    normals->vector.deleteValues(0);
    root->addChild(normals);
    SoNormalBinding *binding = new SoNormalBinding;
    binding->value = SoNormalBinding::PER_VERTEX_INDEXED;
    root->addChild(binding);
    mesh = new SoQuadMesh;
    mesh->verticesPerRow = numSides;
    mesh->verticesPerColumn = 0;
    root->addChild(mesh);
}

RevolutionSurface::~RevolutionSurface() {
    root->unref();
}

void RevolutionSurface::changeNumSides(int n) {
    numSides = std::max(n, 2);
    createSurface(nullptr);
}

void RevolutionSurface::createSurface(const SoMFVec3f *profile) {
    if (bufferCapacity == 0) {
        bufferCapacity = 2;
        profileBuffer = new SbVec3f[4];
        creaseLimit = std::cos(M_PI / 6);
    }
    int rows;
    if (profile) {
        const int n = profile->getNum();
        if (bufferCapacity < 2 * n) {
            bufferCapacity = 4 * n;
            delete[] profileBuffer;
            profileBuffer = new SbVec3f[bufferCapacity];
        }
        // Written from the lower end up; equal end heights read backwards.
        const bool forward = n > 0 && (*profile)[0][1] < (*profile)[n - 1][1];
        auto at = [&](int k) -> const SbVec3f & { return (*profile)[forward ? k : n - 1 - k]; };
        rows = 0;
        for (int k = 0; k < n; k++) {
            profileBuffer[rows++] = at(k);
            if (k > 0 && k + 1 < n && isCrease(at(k - 1), at(k), at(k + 1), creaseLimit))
                profileBuffer[rows++] = at(k);
        }
        // One point makes no surface: it would have no normals.
        if (rows < 2)
            rows = 0;
        mesh->verticesPerRow = numSides;
        mesh->verticesPerColumn = rows;
    } else {
        mesh->verticesPerRow = numSides;
        rows = mesh->verticesPerColumn.getValue();
    }

    const int sides = numSides;
    const int total = rows * sides;
    // Sized quietly: each field announces itself once, when written.
    coordinates->point.enableNotify(FALSE);
    coordinates->point.setNum(total);
    coordinates->point.enableNotify(TRUE);
    normals->vector.enableNotify(FALSE);
    normals->vector.setNum(total);
    normals->vector.enableNotify(TRUE);
    SbVec3f *vertex = coordinates->point.startEditing();
    SbVec3f *normal = normals->vector.startEditing();

    // Profile normals in the x-y plane, to the right of the upward path:
    // at a doubled crease the copies take the incoming and outgoing sides.
    const SbVec3f *p = profileBuffer;
    for (int i = 0; i < rows; i++) {
        const int before = std::max(i - 1, 0), after = std::min(i + 1, rows - 1);
        SbVec3f n(p[after][1] - p[before][1], p[before][0] - p[after][0], 0);
        n.normalize();
        normal[i * sides] = n;
        normal[i * sides + sides - 1] = n;
    }
    for (int j = 0; j < sides; j++) {
        const double t = 2 * M_PI * j / (sides - 1);
        const double c = std::cos(t), s = std::sin(t);
        for (int i = 0; i < rows; i++) {
            const double x = p[i][0];
            vertex[i * sides + j].setValue(float(x * c), p[i][1], float(x * s));
            if (j > 0 && j < sides - 1) {
                const SbVec3f &n = normal[i * sides];
                normal[i * sides + j].setValue(float(n[0] * c), n[1], float(n[0] * s));
            }
        }
    }
    coordinates->point.finishEditing();
    normals->vector.finishEditing();
}
