#ifndef PANOSCOPE_PROPERTY_INSERTION_H
#define PANOSCOPE_PROPERTY_INSERTION_H

// The material and the transform that govern a selected object, found or
// put in: inside a group in front of the first child they would affect,
// else right in front of the object, and an existing one reused only when
// nothing they affect stands between.

class SbViewportRegion;
class SoMaterial;
class SoNode;
class SoPath;

bool isAffectedByMaterial(SoNode *node);
bool isAffectedByTransform(SoNode *node);

// The material of the path's tail; a new one has all its fields ignored
// (the scene looks the same) with the values in force there as their
// first values. Null for an empty path.
SoMaterial *findMaterialForAttach(SoPath *path);

// A path (unreferenced) from the head to the transform of the path's tail;
// a new transform is centred on what it affects. Null for an empty path.
SoPath *findTransformForAttach(SoPath *path, const SbViewportRegion &viewport);

#endif
