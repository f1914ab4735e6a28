#ifndef DOWNGRADER_SO_TEXTURE_COORDINATE_PLANE_V1_H
#define DOWNGRADER_SO_TEXTURE_COORDINATE_PLANE_V1_H

// The version-1.0 form of TextureCoordinatePlane, for writing only: one
// plane per texture coordinate, given by a unit normal and a repeat interval.

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoSubNode.h>

class SoTextureCoordinatePlane;

class SoTextureCoordinatePlaneV1 : public SoNode {
    SO_NODE_HEADER(SoTextureCoordinatePlaneV1);

  public:
    enum Coordinate { S, T, ALL };

    SoSFEnum coord;
    SoSFVec3f normal;
    SoSFFloat distanceFromOrigin;
    SoSFFloat repeatInterval;

    SoTextureCoordinatePlaneV1();
    static void initClass();

    // One plane when S and T project alike, else a group of an S and a T plane.
    static SoNode *downgrade(SoTextureCoordinatePlane *source);

  protected:
    virtual ~SoTextureCoordinatePlaneV1();
};

SoTextureCoordinatePlaneV1 *makeTexCoordPlaneV1(const SbVec3f &direction);

#endif
