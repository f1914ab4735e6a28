/*
 * Turns the two direction vectors of a texture plane into version-1.0 planes.
 * makeTexCoordPlaneV1() splits a direction into normal and interval, and downgrade() decides
 * whether one plane serves both coordinates.
 */
#include "SoTextureCoordinatePlaneV1.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoTextureCoordinatePlane.h>

SO_NODE_SOURCE(SoTextureCoordinatePlaneV1);

void SoTextureCoordinatePlaneV1::initClass() {
    SO__NODE_INIT_CLASS(SoTextureCoordinatePlaneV1, "TextureCoordinatePlane", SoNode);
}

SoTextureCoordinatePlaneV1::SoTextureCoordinatePlaneV1() {
    SO_NODE_CONSTRUCTOR(SoTextureCoordinatePlaneV1);
    SO_NODE_ADD_FIELD(coord, (ALL));
    SO_NODE_ADD_FIELD(normal, (1, 0, 0));
    SO_NODE_ADD_FIELD(distanceFromOrigin, (0));
    SO_NODE_ADD_FIELD(repeatInterval, (1));
    SO_NODE_DEFINE_ENUM_VALUE(Coordinate, S);
    SO_NODE_DEFINE_ENUM_VALUE(Coordinate, T);
    SO_NODE_DEFINE_ENUM_VALUE(Coordinate, ALL);
    SO_NODE_SET_SF_ENUM_TYPE(coord, Coordinate);
    isBuiltIn = TRUE;
}

SoTextureCoordinatePlaneV1::~SoTextureCoordinatePlaneV1() {}

SoTextureCoordinatePlaneV1 *makeTexCoordPlaneV1(const SbVec3f &direction) {
    SoTextureCoordinatePlaneV1 *plane = new SoTextureCoordinatePlaneV1;
    SbVec3f unit = direction;
    // normalize() returns the length from before scaling: a direction of (0, 0, 4) gives the
    // normal (0, 0, 1) and an interval of 1 / 4 = 0.25.
    float length = unit.normalize();
    plane->repeatInterval = (float)(1.0 / (double)length);
    plane->normal = unit;
    return plane;
}

SoNode *SoTextureCoordinatePlaneV1::downgrade(SoTextureCoordinatePlane *source) {
    SbVec3f s = source->directionS.getValue();
    SbVec3f t = source->directionT.getValue();
    // The comparison is exact, so directions that differ even slightly get a plane each.
    if (s == t) {
        SoTextureCoordinatePlaneV1 *plane = makeTexCoordPlaneV1(s);
        plane->coord = ALL;
        return plane;
    }
    SoTextureCoordinatePlaneV1 *planeS = makeTexCoordPlaneV1(s);
    planeS->coord = S;
    SoTextureCoordinatePlaneV1 *planeT = makeTexCoordPlaneV1(t);
    planeT->coord = T;
    // A plain group does not restore state as a separator would, so both planes stay in effect for
    // the shapes that follow.
    SoGroup *group = new SoGroup;
    group->addChild(planeS);
    group->addChild(planeT);
    return group;
}
