#ifndef COGBENCH_TESTS_LINK_SCENE_H
#define COGBENCH_TESTS_LINK_SCENE_H

// A small mechanism of link pieces joined through their axles: a strut whose
// start axle (the driver) leads a rigid strut's start, and a double strut
// hanging from the rigid strut's end. Shared by the headless test and the
// window test, which drags the driver for real.

#include <Inventor/SbLinear.h>

#include <string>

namespace linkscene {

const SbVec3f driverStart(-1.5f, 1, 0);
const SbVec3f driverEnd(-1.5f, 1.5f, 0);
const SbVec3f doubleStrutEnd(1.5f, 1, 0);

inline std::string text() {
    return "#Inventor V2.0 ascii\n"
           "Separator {\n"
           "  Strut { origin -1.5 1 0 endPoint -0.5 2.2 0\n"
           "    originAxle DEF driver Axle { origin -1.5 1 0 }\n"
           "    endPointAxle Axle { origin -0.5 2.2 0 } }\n"
           "  RigidStrut { origin -1.5 1 0\n"
           "    originAxle Axle { origin -1.5 1 0 leadingAxle USE driver }\n"
           "    endPointAxle DEF rigidEnd Axle { origin -0.5 1 0 pinActivationDist -1 } }\n"
           "  DoubleStrut { origin -0.5 1 0 endPoint 1.5 1 0 size1 1.2 size2 1.2\n"
           "    strut1 Strut { origin -0.5 1 0 endPoint 0.5 1.6633 0\n"
           "      originAxle Axle { origin -0.5 1 0 leadingAxle USE rigidEnd }\n"
           "      endPointAxle Axle { origin 0.5 1.6633 0 pinActivationDist -1 } }\n"
           "    strut2 Strut { origin 0.5 1.6633 0 endPoint 1.5 1 0\n"
           "      originAxle Axle { origin 0.5 1.6633 0 }\n"
           "      endPointAxle Axle { origin 1.5 1 0 } } }\n"
           "}\n";
}

} // namespace linkscene

#endif
