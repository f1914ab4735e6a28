#ifndef COGBENCH_TESTS_LINK_PIECES_H
#define COGBENCH_TESTS_LINK_PIECES_H

// Reaching the axles and transforms of link pieces, and taking a scene
// through the writer and the reader.

#include "pieces/Axle.h"
#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"

#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <ostream>
#include <string>

inline std::ostream &operator<<(std::ostream &out, const SbVec3f &v) {
    return out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
}

// A public part by name or path ("strut1.endPointAxle"), not made.
inline Axle *axleAt(SoBaseKit *kit, const char *path) {
    SoNode *node = kit->getPart(path, FALSE);
    return node && node->isOfType(Axle::getClassTypeId()) ? static_cast<Axle *>(node) : nullptr;
}

inline SbVec3f positionOf(Axle *axle) {
    return axle->origin.getValue();
}

// What a link's engine has put into its transforms.
inline float barAngle(SoBaseKit *link) {
    return partOf<SoRotationXYZ>(link, "angleRotator")->angle.getValue();
}
inline float barLength(SoBaseKit *link) {
    return partOf<SoTranslation>(link, "endPointTranslator")->translation.getValue()[0];
}

// Writes the node and reads the text back; the result is held by `holder`.
inline SoSeparator *roundTrip(SoNode *node, std::string *text = nullptr) {
    std::string written = suitetest::writeScene(node);
    if (text)
        *text = written;
    return suitetest::readScene(written);
}

template <class T>
T *childOf(SoSeparator *scene, int index) {
    if (!scene || index >= scene->getNumChildren())
        return nullptr;
    SoNode *node = scene->getChild(index);
    return node->isOfType(T::getClassTypeId()) ? static_cast<T *>(node) : nullptr;
}

inline bool closeTo(const SbVec3f &a, const SbVec3f &b, float tolerance = 1e-5f) {
    return (a - b).length() <= tolerance;
}

#endif
