#include "pieces/DoubleStrutMoveEndEngine.h"

#include <Inventor/SoLists.h>
#include <Inventor/fields/SoSFBool.h>

#include <cmath>

SO_ENGINE_SOURCE(DoubleStrutMoveEndEngine);

void DoubleStrutMoveEndEngine::initClass() {
    SO_ENGINE_INIT_CLASS(DoubleStrutMoveEndEngine, CheckingEngine, "CheckingEngine");
}

DoubleStrutMoveEndEngine::DoubleStrutMoveEndEngine() {
    SO_ENGINE_CONSTRUCTOR(DoubleStrutMoveEndEngine);
    SO_ENGINE_ADD_INPUT(origin, (0, 0, 0));
    SO_ENGINE_ADD_INPUT(endPoint, (1, 0, 0));
    SO_ENGINE_ADD_INPUT(size1, (1));
    SO_ENGINE_ADD_INPUT(size2, (1));
    SO_ENGINE_ADD_INPUT(sharedPoint, (0, 0.5f, 0));
    SO_ENGINE_ADD_OUTPUT(outSharedPoint, SoSFVec3f);
    SO_ENGINE_ADD_OUTPUT(outError, SoSFBool);
    isBuiltIn = TRUE;
    lastSharedPoint.setValue(0, 0.5f, 0);
}

DoubleStrutMoveEndEngine::~DoubleStrutMoveEndEngine() {}

namespace {

float planarDistanceSquared(const SbVec3f &a, const SbVec3f &b) {
    float dx = a[0] - b[0];
    float dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// The candidate nearer to the reference point; a tie goes to the second.
const SbVec3f &nearer(const SbVec3f &first, const SbVec3f &second, const SbVec3f &reference) {
    return planarDistanceSquared(first, reference) < planarDistanceSquared(second, reference) ? first
                                                                                              : second;
}

float rootOf(float value) {
    return float(std::sqrt(double(value)));
}

} // namespace

void DoubleStrutMoveEndEngine::evaluate() {
    const SbVec3f start = origin.getValue();
    const SbVec3f end = endPoint.getValue();
    const SbVec3f shared = sharedPoint.getValue();
    const float s1 = size1.getValue();
    const float s2 = size2.getValue();

    SbVec3f u = end - start;
    const float b = u.length();
    u.normalize();
    const float m = (b * b - s2 * s2) + s1 * s1;
    const float q = (4 * b) * b;

    SbBool error = FALSE;
    SbVec3f knee;
    if (q == 0) {
        // Coincident ends: the knee keeps its direction from the start.
        error = s1 != s2;
        SbVec3f v = shared - start;
        if (v == SbVec3f(0, 0, 0)) {
            knee = shared;
        } else {
            v.normalize();
            knee = start + s1 * v;
        }
    } else {
        // The knee field holds the previous result; pushing it on by the
        // step from the last good knee keeps the knee on its side of the line.
        SbVec3f reference = shared;
        SoFieldList fields;
        if (outSharedPoint.getForwardConnections(fields) > 0 &&
            fields[0]->isOfType(SoSFVec3f::getClassTypeId())) {
            SbVec3f held = static_cast<SoSFVec3f *>(fields[0])->getValue();
            reference = held + (held - lastSharedPoint);
        }

        const float g = s1 * s1 - (m * m) / q;
        if (g >= 0) {
            const float h = rootOf(g);
            float a = rootOf(s1 * s1 - g);
            const SbVec3f n(-u[1], u[0], 0);
            // The foot of the knee lies on the side of the start where the
            // knee is size2 from the end.
            SbVec3f c1 = start + a * u + h * n;
            SbVec3f c2 = start - a * u + h * n;
            float e1 = (c1 - end).dot(c1 - end);
            float e2 = (c2 - end).dot(c2 - end);
            if (std::fabs(e2 - s2 * s2) < std::fabs(e1 - s2 * s2))
                a = -a;
            SbVec3f k1 = start + a * u + h * n;
            SbVec3f k2 = start + a * u - h * n;
            knee = nearer(k1, k2, reference);
        } else {
            error = TRUE;
            SbVec3f u1 = start + s1 * u;
            SbVec3f u2 = start - s1 * u;
            knee = nearer(u1, u2, reference);
        }
    }

    if (!error)
        lastSharedPoint = knee;
    sendOutVec3f(outSharedPoint, knee);
    sendOutBool(outError, error);
}
