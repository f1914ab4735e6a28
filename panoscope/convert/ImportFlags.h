#ifndef PANOSCOPE_CONVERT_IMPORT_FLAGS_H
#define PANOSCOPE_CONVERT_IMPORT_FLAGS_H

#include <assimp/postprocess.h>

// The converter's flags for every file: triangles for the face sets, one
// primitive kind per mesh, and the library's own checks of what it built.
// Vertices are not joined: that step takes longer than the whole import of
// a large OBJ, and the toolkit reads and draws the unjoined mesh faster
// than the join would save. The benchmark's baseline imports with the same.
const unsigned assimp2ivImportFlags =
    aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure;

#endif
