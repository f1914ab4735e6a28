#ifndef COGBENCH_TESTS_SHAFT_DROP_H
#define COGBENCH_TESTS_SHAFT_DROP_H

// A drag of an axle's shaft that ends at one point, with the dragger's own
// callbacks and then the axle's, as the toolkit runs them.

#include "pieces/Axle.h"
#include "pieces/AxleShaft.h"
#include "tests/PartAccess.h"

inline void dropShaft(Axle *a, const SbVec3f &to) {
    AxleShaft *s = partOf<AxleShaft>(a, "shaft");
    s->isActive = TRUE;
    AxleShaft::startCB(nullptr, s);
    Axle::subDraggerStartCB(a, s);
    s->translation = to;
    AxleShaft::finishCB(nullptr, s);
    Axle::shaftFinishCB(a, s);
    s->isActive = FALSE;
}

#endif
