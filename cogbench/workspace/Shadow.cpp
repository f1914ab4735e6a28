#include "workspace/Shadow.h"

#include <Inventor/sensors/SoFieldSensor.h>

SO_NODE_SOURCE(Shadow);

void Shadow::initClass() {
    SO_NODE_INIT_CLASS(Shadow, SoMatrixTransform, "MatrixTransform");
}

Shadow::Shadow() {
    SO_NODE_CONSTRUCTOR(Shadow);
    SO_NODE_ADD_FIELD(direction, (-1, -1, -1));
    SO_NODE_ADD_FIELD(projectionPlane, (SbPlane(SbVec3f(0, 1, 0), 0)));

    directionSensor = new SoFieldSensor(Shadow::fieldSensorCB, this);
    directionSensor->setPriority(0);
    directionSensor->attach(&direction);
    planeSensor = new SoFieldSensor(Shadow::fieldSensorCB, this);
    planeSensor->setPriority(0);
    planeSensor->attach(&projectionPlane);

    calculateXform();
}

Shadow::~Shadow() {
    delete directionSensor;
    delete planeSensor;
}

void Shadow::fieldSensorCB(void *data, SoSensor *) {
    static_cast<Shadow *>(data)->calculateXform();
}

// A point p goes to p - ((N.p - h) / q) d, written as the homogeneous
// k p - (N.p - h) D with D = d / q and k = q / q.
void Shadow::calculateXform() {
    SbVec3f d = direction.getValue();
    const SbPlane &plane = projectionPlane.getValue();
    SbVec3f normal = plane.getNormal();
    float h = plane.getDistanceFromOrigin();

    float q = normal.dot(d);
    if (q < 0) {
        d = -d;
        q = -q;
    }

    SbMatrix m = SbMatrix::identity();
    if (double(q) < 0.03) {
        // The light runs almost along the plane: no sensible projection, so
        // the shadow shrinks to a tiny copy at the origin.
        m[0][0] = m[1][1] = m[2][2] = 0.01f;
        matrix.setValue(m);
        return;
    }

    float s = 1.0f / q;
    SbVec3f D = d * s;
    float k = q * s;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[i][j] = -(D[j] * normal[i]) + (i == j ? k : 0.0f);
    for (int j = 0; j < 3; j++) {
        m[3][j] = D[j] * h;
        m[j][3] = 0;
    }
    m[3][3] = k;
    matrix.setValue(m);
}
